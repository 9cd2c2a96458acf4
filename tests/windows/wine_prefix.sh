#!/usr/bin/env bash
# The private wine prefix one test run shares among its wine tests.
#   wine_prefix.sh create DIR   makes DIR a new prefix (once per run: it takes some seconds)
#   wine_prefix.sh remove DIR   ends its wine server and deletes it
set -euo pipefail
command -v wine >/dev/null || { echo "skipped: wine is missing" >&2; exit 77; }
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $1 in
create)
    rm -rf "$WINEPREFIX"
    # No display: the prefix is made without windows.
    env -u DISPLAY wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    [ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "wineboot made no prefix" >&2; exit 1; }
    echo "wine prefix: $WINEPREFIX ($(wine --version))"
    ;;
remove)
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
esac
