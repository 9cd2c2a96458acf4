#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with g++, then the Windows build
# (MinGW-w64) and its tests under wine (SKIP_WINDOWS=1 skips them), then every test again in a
# clang build under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (so both
# compilers build the tree with warnings as errors), then the tests of the library's worker
# threads in a clang build under ThreadSanitizer, then every fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ "${SKIP_WINDOWS:-0}" != 1 ]; then
    # The Windows programs, 64-bit and 32-bit, each with its tests under wine (beside the
    # Linux tool just built).
    scripts/build-windows.sh -DBRANNOCK_LINUX_BIN="$PWD/build/bin"
    ctest --test-dir build-windows --output-on-failure -j "$(nproc)"
    ARCH=i686 scripts/build-windows.sh -DBRANNOCK_LINUX_BIN="$PWD/build/bin"
    ctest --test-dir build-windows-i686 --output-on-failure -j "$(nproc)"
fi
if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
    CC=clang CXX=clang++ BUILD_DIR=build-asan scripts/build.sh -DBRANNOCK_SANITIZE=ON -DBRANNOCK_BENCH=OFF
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
        ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
fi
if [ "${SKIP_TSAN:-0}" != 1 ]; then
    cmake -S . -B build-tsan -G Ninja -DBRANNOCK_WERROR=ON -DBRANNOCK_TSAN=ON -DBRANNOCK_BENCH=OFF \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build-tsan --target pbo_library_tests
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^(ParallelTest|RoundTrip|RaceTest)\.'
fi
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
    scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
