#pragma once
// Calls a ProgressHook at group ends whose count is an exact multiple of 1000, with one
// comparison per group in the common case.

#include "pbo/core/progress_hook.h"

#include <cstddef>
#include <cstdint>

namespace pbo {

struct ProgressMarks {
    int64_t base;
    ProgressHook hook;
    int64_t next; // the first multiple of 1000 not yet passed

    ProgressMarks(int64_t base, ProgressHook hook) : base(base), hook(hook), next(NextMark(base)) {}

    static int64_t NextMark(int64_t count) {
        const int64_t rest = ((count % 1000) + 1000) % 1000;
        return rest == 0 ? count : count - rest + 1000;
    }
    // Called at every group end with the bytes of this entry done so far.
    void GroupEnd(size_t done) {
        const int64_t count = base + static_cast<int64_t>(done);
        if (count < next) return;
        if (count == next && hook.step) hook.step(hook.context, count);
        next = NextMark(count + 1);
    }
};

} // namespace pbo
