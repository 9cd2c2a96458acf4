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

// Ends the process by the signal's own default action.
void EndBy(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

extern "C" void OnOwnedInterrupt(int signal) {
    RemoveOwned();
    EndBy(signal);
}

// Takes the temporary archive over from the packing, when one stands, removes it if it is
// still the file the packing made, and ends the process by the signal's own default action;
// otherwise holds the signal back. Only async-signal-safe calls.
void EndOrHold(int signal) {
    int expected = temporary;
    if (!g_state.compare_exchange_strong(expected, idle)) {
        int none = 0;
        g_pending.compare_exchange_strong(none, signal);
        return;
    }
    struct stat status;
    if (::lstat(g_path, &status) == 0 && status.st_dev == g_device && status.st_ino == g_inode)
        ::unlink(g_path);
    RemoveOwned();
    EndBy(signal);
}

extern "C" void OnInterrupt(int signal) {
    EndOrHold(signal);
}

} // namespace

InterruptGuard::InterruptGuard() {
    g_pending = 0;
    g_state = holding;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // A signal the tool was started to ignore stays ignored.
        g_installed[i] = ::sigaction(kSignals[i], nullptr, &g_previous[i]) == 0 &&
                         g_previous[i].sa_handler != SIG_IGN &&
                         ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

InterruptGuard::~InterruptGuard() {
    g_state = idle;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    if (int signal = g_pending.exchange(0)) ::raise(signal);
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
        return;
    }
    if (std::strlen(file) >= sizeof g_ownedFile || std::strlen(folder) >= sizeof g_ownedFolder)
        return;
    std::memcpy(g_ownedFile, file, std::strlen(file) + 1);
    std::memcpy(g_ownedFolder, folder, std::strlen(folder) + 1);
    g_owned = true;
    for (std::size_t i = 0; i < std::size(kOwnedSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnOwnedInterrupt;
        sigemptyset(&action.sa_mask);
        g_ownedInstalled[i] = ::sigaction(kOwnedSignals[i], nullptr, &g_beforeOwned[i]) == 0 &&
                              g_beforeOwned[i].sa_handler != SIG_IGN &&
                              ::sigaction(kOwnedSignals[i], &action, nullptr) == 0;
    }
}

} // namespace cli
