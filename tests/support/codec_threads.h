// The number of codec threads the library's calls use, set for one test through
// VELKOR_THREADS and put back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

struct CodecThreadsFor {
    explicit CodecThreadsFor(int threads) {
        if (const char* old = std::getenv("VELKOR_THREADS")) previous = old;
        ::setenv("VELKOR_THREADS", std::to_string(threads).c_str(), 1);
    }
    ~CodecThreadsFor() {
        if (previous)
            ::setenv("VELKOR_THREADS", previous->c_str(), 1);
        else
            ::unsetenv("VELKOR_THREADS");
    }
    CodecThreadsFor(const CodecThreadsFor&) = delete;
    CodecThreadsFor& operator=(const CodecThreadsFor&) = delete;

    std::optional<std::string> previous;
};
