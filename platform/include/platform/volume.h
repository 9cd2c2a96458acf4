// What only this layer tells of a volume: how many more files and folders it can hold. The
// platform's own file systems set no such limit apart from their room.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The files and folders that can still be made on the volume that holds the folder; nothing
// where the volume sets no limit of its own or cannot tell.
std::optional<uint64_t> FreeFileSlots(const char* folder);

} // namespace platform
