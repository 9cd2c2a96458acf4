#!/usr/bin/env bash
# Runs a desktop test script with openbox managing the windows, as on a user's desktop:
#
#   with_openbox.sh SCRIPT ARGS...    (under xvfb-run)
#
# The script sees BRANNOCK_TEST_WM=openbox. Exits 77 (skipped) without openbox or xprop.
set -uo pipefail
for tool in openbox xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing" >&2; exit 77; }
done
home=$(mktemp -d)
HOME=$home XDG_CONFIG_HOME=$home/config openbox --sm-disable >"$home/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; rm -rf "$home"' EXIT
# Ready once it announces what it supports and names its check window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS &&
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "openbox did not start: $(cat "$home/openbox.log")" >&2; exit 1; }
BRANNOCK_TEST_WM=openbox bash "$@"
