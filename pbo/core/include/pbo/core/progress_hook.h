#pragma once
// A light, non-owning progress callback for the codec's hot loops.

#include <cstdint>

namespace pbo {

// The decoder and the encoder call `step` at the end of a group, and only when the running
// count (bytes counted before this entry + bytes of this entry done so far) is an exact
// multiple of 1000. The count is passed as it stands. A null `step` is never called.
struct ProgressHook {
    void (*step)(void* context, int64_t count) = nullptr;
    void* context = nullptr;
};

} // namespace pbo
