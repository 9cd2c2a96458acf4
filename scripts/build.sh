#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given by BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
cmake --build "$build"
