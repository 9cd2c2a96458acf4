// Opening a target with the desktop's opener.
//
// The opener is started with the argument vector {opener, target}, never through a shell,
// so no character of the target can change what runs. BRANNOCK_OPENER names another opener.
#include "internal.h"

#include "win32/shell.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// The platform's answers: above 32 is success, 2 a program that cannot be started, 31 a
// verb this layer does not know.
constexpr uintptr_t kStarted = 42;
constexpr uintptr_t kFileNotFound = 2;
constexpr uintptr_t kNoAssociation = 31;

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
