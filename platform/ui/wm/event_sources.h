// Event sources beside the display: a module with descriptors of its own (a D-Bus connection,
// a GLib main context) has them watched by the GUI thread's message loop, which then sleeps
// on the display, the queue and those descriptors at once. Internal to platform/ui.
//
// The two calls follow the shape of a GLib main context's prepare/query and check/dispatch:
// `prepare` runs before every look at the descriptors, `dispatch` after it with the same
// entries and their results, always in pairs, on the thread that started the backend.
#pragma once

#include <poll.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace platform::wm {

struct EventSource {
    // Appends the descriptors to watch to `fds` and may lower `*timeoutMs` (-1: no limit) to
    // when it next needs to run. True when it has work already: the loop does not sleep.
    std::function<bool(std::vector<pollfd>* fds, int* timeoutMs)> prepare;
    // `fds` are the `count` entries `prepare` appended, with their `revents` filled in.
    std::function<void(const pollfd* fds, size_t count)> dispatch;
};

// Adds a source; the returned id removes it. Safe from any thread, and from the calls
// themselves (a source removed during a look is not called again).
int AddEventSource(EventSource source);
void RemoveEventSource(int id);

} // namespace platform::wm
