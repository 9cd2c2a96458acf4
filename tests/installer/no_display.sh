#!/usr/bin/env bash
# Without a display the installer prints one line to standard error and exits with 1.
#   no_display.sh PROGRAM
set -u
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY BRANNOCK_BACKEND=sdl HOME="$scratch" TMPDIR="$scratch" \
    "$1" >"$scratch/out" 2>"$scratch/err" </dev/null
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1" >&2; exit 1; }
[ ! -s "$scratch/out" ] || { echo "FAIL: wrote to standard output" >&2; exit 1; }
lines=$(wc -l <"$scratch/err")
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on standard error:" >&2; cat "$scratch/err" >&2; exit 1; }
grep -q "display" "$scratch/err" || { echo "FAIL: the line does not name the display" >&2; exit 1; }
