// Windows volumes set no count of files apart from their room in bytes.
#include "platform/volume.h"

std::optional<uint64_t> platform::FreeFileSlots(const char*) {
    return std::nullopt;
}
