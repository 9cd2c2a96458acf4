#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or BUILD_DIR) and runs every target at
# once for SECONDS seconds each (default 600), each on a copy of its saved inputs, so the
# checkout is not changed. Fails when a target finds an input that breaks it; the input and
# the target's log are kept and named. FUZZ_FORKS=N runs N processes per target; FUZZ_KEEP=1
# keeps the working folder (with the new inputs found) after a clean run too.
#   scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${BUILD_DIR:-build-fuzz}
targets=(decode encode table unpack)
fuzzers=()
for t in "${targets[@]}"; do fuzzers+=("pbo_${t}_fuzzer"); done

cmake -S . -B "$build" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBRANNOCK_FUZZ=ON -DBRANNOCK_TESTS=OFF -DBRANNOCK_BENCH=OFF
cmake --build "$build" --target "${fuzzers[@]}"

# The unpack target writes files at every run: a memory file system keeps it fast.
base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/brannock-fuzz.XXXXXX")

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t/tmp" "$work/$t/found"
    cp -r "fuzz/corpus/$t" "$work/$t/corpus"
    # Inputs are small (a few hundred KB at most): a slow one or a large allocation is a
    # finding too.
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64
             -artifact_prefix="$work/$t/found/")
    # The library's error lines would fill the log; the target keeps its own reports.
    [ "$t" = unpack ] && options+=(-close_fd_mask=2)
    [ "${FUZZ_FORKS:-1}" -gt 1 ] && options+=(-fork="$FUZZ_FORKS")
    TMPDIR="$work/$t/tmp" timeout $((seconds + 120)) "$build/bin/pbo_${t}_fuzzer" \
        "${options[@]}" "$work/$t/corpus" >"$work/$t/log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -Eo '^#[0-9]+' "$work/$t/log" | tail -1 | tr -d '#')
        echo "fuzz $t: ${runs:-?} runs in ${seconds} s, corpus $(ls "$work/$t/corpus" | wc -l) inputs"
    else
        failed=1
        echo "fuzz $t FAILED; log $work/$t/log, inputs found:" >&2
        ls "$work/$t/found" >&2 || true
        tail -n 40 "$work/$t/log" >&2
    fi
done

if [ "$failed" = 0 ] && [ "${FUZZ_KEEP:-0}" != 1 ]; then
    rm -rf "$work"
else
    echo "working folder kept: $work" >&2
fi
exit "$failed"
