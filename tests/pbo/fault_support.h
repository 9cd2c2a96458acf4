// Fixtures for the fault and hostile-archive tests: an unpack run in a child process whose
// peak memory and running time are measured (tree snapshots come from tree_snapshot.h).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pbo/operations.h"
#include "support.h"
#include "support/small_disk.h"
#include "support/tree_snapshot.h"

// Ends the process with SIGALRM should the test still run after that many seconds.
struct HangGuard {
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// An unpack run in a child process: whether it ended by itself in time, its result, its
// boxes and its peak resident memory.
struct ChildUnpack {
    bool finished = false;
    bool result = false;
    std::vector<std::string> boxes;
    long peakKilobytes = 0;
};

inline ChildUnpack UnpackInChild(const std::string& archive, const std::string& destination,
                                 unsigned secondsAllowed = 20) {
    ChildUnpack run;
    int channel[2];
    if (::pipe(channel) != 0) return run;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(secondsAllowed); // a hang ends in SIGALRM
        pbo::Report report = RecordingReport();
        bool ok = pbo::UnpackArchive(report, archive, destination);
        for (const std::string& text : BoxTexts()) {
            std::string record = text + '\0';
            if (::write(channel[1], record.data(), record.size()) < 0) break;
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(channel[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, std::size_t(got));
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return run;
    run.finished = WIFEXITED(status);
    run.result = run.finished && WEXITSTATUS(status) == 0;
    run.peakKilobytes = usage.ru_maxrss;
    for (std::size_t at = 0; at < received.size();) {
        std::size_t end = received.find('\0', at);
        run.boxes.push_back(received.substr(at, end - at));
        at = end + 1;
    }
    return run;
}

// Memory figures mean nothing under the address sanitizer, which keeps its own shadow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif
#else
constexpr bool kMeasuresMemory = true;
#endif
