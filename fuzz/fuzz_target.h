#pragma once
// The entry point every fuzz target defines; libFuzzer or the replay driver calls it.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A broken promise: stop at once, so the fuzzer or the replay test reports the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) __builtin_trap();                                                        \
    } while (0)
