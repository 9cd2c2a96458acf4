#include "interrupts.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum State : int { idle, holding, temporary };

// Read by the handler, which may run on any thread: only lock-free atomics and plain data
// written before the state says it is there.
std::atomic<int> g_state{idle};
std::atomic<int> g_pending{0};
char g_path[4096];
dev_t g_device;
ino_t g_inode;
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed[sizeof kSignals / sizeof kSignals[0]];
std::atomic<bool> g_lineDrawn{false};
bool g_lineHandled = false; // the handler stays in place for the progress line

// The tool's own file and its folder, removed by an interrupt while g_owned is set, and by
// a reader of standard output that goes away.
constexpr int kOwnedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
std::atomic<bool> g_owned{false};
char g_ownedFile[4096];
char g_ownedFolder[4096];
struct sigaction g_beforeOwned[std::size(kOwnedSignals)];
bool g_ownedInstalled[std::size(kOwnedSignals)];

void RemoveOwned() {
    if (!g_owned.exchange(false)) return;
    ::unlink(g_ownedFile);
    ::rmdir(g_ownedFolder);
}

// Erases the progress line, when it is drawn: one write, safe in a signal handler.
void EraseLine() {
    static constexpr char kErase[] = "\r\x1b[K";
    if (g_lineDrawn.exchange(false)) {
        const ssize_t written = ::write(STDERR_FILENO, kErase, sizeof kErase - 1);
        (void)written;
    }
}

// Erases the progress line and ends the process by the signal's own default action.
void EndBy(int signal) {
    EraseLine();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

extern "C" void OnOwnedInterrupt(int signal) {
    RemoveOwned();
    EndBy(signal);
}

// While a pack must not be cut, holds the signal back. Otherwise takes the temporary archive
// over from the packing, when one stands, and removes it if it is still the file the packing
// made, removes the tool's own file, and ends the process as the signal's default action
// does, the progress line erased. Only async-signal-safe calls.
void EndOrHold(int signal) {
    int expected = temporary;
    if (g_state.compare_exchange_strong(expected, idle)) {
        struct stat status;
        if (::lstat(g_path, &status) == 0 && status.st_dev == g_device && status.st_ino == g_inode)
            ::unlink(g_path);
    } else if (expected == holding) {
        int none = 0;
        g_pending.compare_exchange_strong(none, signal);
        return;
    }
    RemoveOwned();
    EndBy(signal);
}

extern "C" void OnInterrupt(int signal) {
    EndOrHold(signal);
}

// Once the progress line has been drawn, the handler stands in for the default action (a
// signal ignored stays ignored; one another handler takes keeps it).
void KeepLineHandler() {
    if (!g_lineHandled) return;
    for (int signal : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// Puts `handler` in place for `signal`, unless the tool was started to ignore it (that stays
// ignored), keeping what stood before in `previous`; true when it is in place.
bool Install(int signal, void (*handler)(int), struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return ::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN &&
           ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

InterruptGuard::InterruptGuard() {
    g_pending = 0;
    g_state = holding;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        g_installed[i] = Install(kSignals[i], OnInterrupt, g_previous[i]);
}

InterruptGuard::~InterruptGuard() {
    g_state = idle;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    KeepLineHandler();
    if (int signal = g_pending.exchange(0)) {
        EraseLine();
        ::raise(signal);
    }
}

void InterruptGuard::Temporary(const char* path) {
    if (path == nullptr) {
        g_state = holding;
        return;
    }
    struct stat status {};
    if (std::strlen(path) >= sizeof g_path || ::lstat(path, &status) != 0) return;
    std::memcpy(g_path, path, std::strlen(path) + 1);
    g_device = status.st_dev;
    g_inode = status.st_ino;
    g_state = temporary;
    if (int signal = g_pending.exchange(0)) EndOrHold(signal);
}

void RemovedByInterrupt(const char* file, const char* folder) {
    if (file == nullptr || folder == nullptr) {
        g_owned = false;
        for (std::size_t i = 0; i < std::size(kOwnedSignals); ++i)
            if (g_ownedInstalled[i]) ::sigaction(kOwnedSignals[i], &g_beforeOwned[i], nullptr);
        KeepLineHandler();
        return;
    }
    if (std::strlen(file) >= sizeof g_ownedFile || std::strlen(folder) >= sizeof g_ownedFolder)
        return;
    std::memcpy(g_ownedFile, file, std::strlen(file) + 1);
    std::memcpy(g_ownedFolder, folder, std::strlen(folder) + 1);
    g_owned = true;
    for (std::size_t i = 0; i < std::size(kOwnedSignals); ++i)
        g_ownedInstalled[i] = Install(kOwnedSignals[i], OnOwnedInterrupt, g_beforeOwned[i]);
}

void ProgressLineDrawn(bool drawn) {
    g_lineDrawn = drawn;
    if (!drawn || g_lineHandled) return;
    g_lineHandled = true;
    KeepLineHandler();
}

} // namespace cli
