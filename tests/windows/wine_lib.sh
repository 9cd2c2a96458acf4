# shellcheck shell=bash
# Helpers the wine tests share (sourced): the private prefix the test run made, running a
# Windows program, and Windows spellings of paths (drive Z: is the whole file system).
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is missing" >&2; exit 77; }; }
need wine
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] ||
    { echo "skipped: no wine prefix (WINEPREFIX)" >&2; exit 77; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TZ=UTC

# windows_path PATH: the path as a Windows program names it.
windows_path() {
    local full
    full=$(realpath -m "$1")
    echo "Z:${full//\//\\}"
}

# The prefix's system folder, where the installer writes velkor.dll.
# shellcheck disable=SC2034 # read by the scripts that source this one
system_folder=$WINEPREFIX/drive_c/windows/system32

# Ends the prefix's wine server and its programs, so that the next test starts its own.
stop_wine() { wineserver -k 2>/dev/null || true; }
