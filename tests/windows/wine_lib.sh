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

# system_folder_for EXE: the prefix's folder that the program sees as its system folder:
# system32, or syswow64 for a 32-bit program (its machine field in the PE header is 0x14c).
system_folder_for() {
    local pe machine
    pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')
    if [ "$machine" = 014c ]; then
        echo "$WINEPREFIX/drive_c/windows/syswow64"
    else
        echo "$WINEPREFIX/drive_c/windows/system32"
    fi
}

# Ends the prefix's wine server and its programs, so that the next test starts its own.
stop_wine() { wineserver -k 2>/dev/null || true; }
