// Opening a target with the desktop's opener.
//
// The opener is started with the argument vector {opener, target}, never through a shell,
// so no character of the target can change what runs. BRANNOCK_OPENER names another opener.
// An opener that cannot be started gives 2; one that exits with a failure within a second
// (no program for the target) gives 31.
#include "internal.h"

#include "win32/shell.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The platform's answers: above 32 is success, 2 a program that cannot be started, 31 a
// verb this layer does not know.
constexpr uintptr_t kStarted = 42;
constexpr uintptr_t kFileNotFound = 2;
constexpr uintptr_t kNoAssociation = 31;
// How long the opener is watched for an exit that says it failed.
constexpr int kOpenerWaitMs = 1000, kOpenerPollMs = 5;

HINSTANCE Answer(uintptr_t value) {
    return reinterpret_cast<HINSTANCE>(value);
}

} // namespace

HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                               LPCSTR folder, int show) {
    return sys::Guarded<HINSTANCE>(Answer(kFileNotFound), [&]() -> HINSTANCE {
        if (verb && ::strcasecmp(verb, "open") != 0) return Answer(kNoAssociation);
        if (!file || !*file) return Answer(kFileNotFound);
        const char* chosen = std::getenv("BRANNOCK_OPENER");
        std::string opener = chosen && *chosen ? chosen : "xdg-open";
        std::string target = file;
        char* argv[] = {opener.data(), target.data(), nullptr};
        pid_t child = 0;
        if (::posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ) != 0)
            return Answer(kFileNotFound);
        // An opener that fails (xdg-open finds no program for the target) does so at once;
        // one still running after this long is taken as started.
        for (int waited = 0; waited < kOpenerWaitMs; waited += kOpenerPollMs) {
            int status = 0;
            pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done < 0 && errno == EINTR) continue;
            if (done == child)
                return Answer(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kStarted
                                                                            : kNoAssociation);
            if (done < 0) return Answer(kStarted);
            ::usleep(kOpenerPollMs * 1000);
        }
        // Not waited for; a watcher collects its exit so that it leaves no zombie.
        try {
            std::thread([child] {
                int status;
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (...) {
            // No thread to spare: the child is collected when the program ends.
        }
        return Answer(kStarted);
    });
}
