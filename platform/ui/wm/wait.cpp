// The GUI thread's sleep: poll(2) on the display's connection, the queue's wake-up descriptor
// and those of the event sources, until one of them is ready or the next deadline comes.
#include "backend/backend.h"
#include "wm/event_sources.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform::wm {

namespace {

namespace backend = platform::backend;

// Without a descriptor for the display's events, the loop looks at the display this often.
constexpr int kBlindPollMs = 8;

// The id tells whether a copied entry is still registered; the shared pointer keeps its source
// alive until the copy is gone.
struct Registered {
    int id = 0;
    std::shared_ptr<EventSource> source;
};

// Guards the list and the next id. It is held only for short looks, not while a source's functions
// run, so these may add or remove sources.
std::mutex g_sourcesMutex;
std::vector<Registered> g_sources;
int g_nextSource = 1;

std::vector<Registered> SourcesNow() {
    std::lock_guard<std::mutex> guard(g_sourcesMutex);
    return g_sources;
}

bool StillRegistered(int id) {
    std::lock_guard<std::mutex> guard(g_sourcesMutex);
    return std::any_of(g_sources.begin(), g_sources.end(),
                       [&](const Registered& r) { return r.id == id; });
}

// A negative time means no limit, so -1 and 8 give 8, while 0 and 8 give 0.
int Earliest(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

void Drain(int fd) {
    uint64_t count = 0;
    // Ends only because the descriptor is non-blocking: once the count is taken, the next read
    // fails instead of sleeping.
    while (read(fd, &count, sizeof count) > 0) {
    }
}

} // namespace

ThreadQueue::~ThreadQueue() {
    if (wakeFd >= 0) close(wakeFd);
}

void WakeLocked(ThreadQueue& queue) {
    // The count moves before the notice, since a woken waiter compares it with the value it saw
    // and would otherwise sleep on.
    ++queue.events;
    queue.wake.notify_all();
    // A thread asleep in poll(2) hears only its descriptor; one write wakes it.
    if (queue.polling && queue.wakeFd >= 0) {
        uint64_t one = 1;
        // Clearing the flag spares further writes until the next sleep; after a failed write it
        // stays set and the next wake tries again.
        if (write(queue.wakeFd, &one, sizeof one) == sizeof one) queue.polling = false;
    }
}

bool HaveEventSources() {
    std::lock_guard<std::mutex> guard(g_sourcesMutex);
    return !g_sources.empty();
}

// Call without the lock, which it takes for short stretches. A timeout of 0 only looks, as
// PeekOnce does to serve the sources.
void WaitForEvents(ThreadQueue& queue, unsigned long seen, int timeoutMs) {
    State& state = GetState();
    backend::Backend* b = backend::Current();
    std::vector<pollfd> fds;
    {
        Lock lock(state.mutex);
        if (queue.wakeFd < 0) queue.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (queue.wakeFd >= 0) fds.push_back(pollfd{queue.wakeFd, POLLIN, 0});
    }
    if (b && !b->Headless()) {
        int displayFd = b->EventFd();
        if (displayFd >= 0)
            fds.push_back(pollfd{displayFd, POLLIN, 0});
        else
            timeoutMs = Earliest(timeoutMs, kBlindPollMs);
        if (b->EventsPending()) timeoutMs = 0;
    }
    // Each source's entries: where they start in `fds` and how many.
    std::vector<Registered> sources = SourcesNow();
    // Offsets, not pointers: `fds` may move in memory as later sources add entries.
    std::vector<std::pair<size_t, size_t>> spans;
    for (const Registered& r : sources) {
        size_t start = fds.size();
        int wanted = -1;
        // A source that says it is ready turns the sleep into a look; otherwise the time it wants
        // can only shorten the wait.
        if (r.source->prepare && r.source->prepare(&fds, &wanted)) wanted = 0;
        timeoutMs = Earliest(timeoutMs, wanted);
        spans.emplace_back(start, fds.size() - start);
    }
    {
        Lock lock(state.mutex);
        // The count is checked and `polling` set under one lock. A wake before this shows in the
        // count, and a later one finds the flag and writes to the descriptor, so none is slept
        // through.
        if (queue.events != seen || queue.wakeFd < 0) timeoutMs = 0;
        queue.polling = timeoutMs != 0;
    }
    if (poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0 && errno != EINTR)
        for (pollfd& p : fds)
            p.revents = 0;
    {
        Lock lock(state.mutex);
        queue.polling = false;
    }
    // With `polling` off nobody writes any more, so the descriptor stays empty for the next sleep.
    if (queue.wakeFd >= 0) Drain(queue.wakeFd);
    for (size_t i = 0; i < sources.size(); ++i) {
        const EventSource& source = *sources[i].source;
        // Asked anew for each source, since an earlier dispatch may have removed this one.
        // Dispatch runs even when none of the source's descriptors is ready, so it has to look at
        // `revents`.
        if (source.dispatch && StillRegistered(sources[i].id))
            source.dispatch(fds.data() + spans[i].first, spans[i].second);
    }
}

} // namespace platform::wm

// A source added during a dispatch joins at the next WaitForEvents, as the current round works on
// its copy.
int platform::wm::AddEventSource(EventSource source) {
    std::lock_guard<std::mutex> guard(g_sourcesMutex);
    int id = g_nextSource++;
    g_sources.push_back(Registered{id, std::make_shared<EventSource>(std::move(source))});
    return id;
}

// An unknown id changes nothing.
void platform::wm::RemoveEventSource(int id) {
    std::lock_guard<std::mutex> guard(g_sourcesMutex);
    g_sources.erase(std::remove_if(g_sources.begin(), g_sources.end(),
                                   [&](const Registered& r) { return r.id == id; }),
                    g_sources.end());
}
