#!/usr/bin/env bash
# The message loop of brannock-patch sleeps while there is nothing to do (run under
# xvfb-run): strace watches the idle main window for 5 s and sees none of its threads wake;
# with the credits dialog open, the window's thread wakes about once for each step of the
# scrolling text (75 ms apart) and not more, and the text still moves.
#
#   idle_loop.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1

fail() { echo "idle_loop: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need strace
need import
need compare
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }

use_scratch_home
"$bin/brannock-patch" >"$scratch/out" 2>&1 &
app=$!
main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
sleep 1

# trace SECONDS FILE: every system call of every thread of the program for that long.
trace() {
    timeout -s INT "$1" strace -f -qq -p "$app" -o "$2" 2>"$scratch/strace.err"
    if grep -qi "operation not permitted" "$scratch/strace.err"; then
        echo "skipped: strace may not attach here" >&2
        exit 77
    fi
    return 0
}
# woken FILE: the system calls that returned, in any thread.
woken() {
    grep -vE 'unfinished \.\.\.>$|^[0-9]+ +(\+\+\+|---)' "$1" | grep -c ' = '
}

trace 5 "$scratch/idle.trace"
idle=$(woken "$scratch/idle.trace")
echo "idle_loop: idle for 5 s, $idle system calls returned"
[ "$idle" -le 2 ] || fail "the idle program woke $idle times in 5 s: $(head -20 "$scratch/idle.trace")"

xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool key --clearmodifiers space
dialog=$(find_window "Change log & Credits") || fail "Tab and Space did not open the dialog"
sleep 1
import -window "$dialog" "$scratch/first.png" || fail "no screenshot of the dialog"
trace 5 "$scratch/credits.trace"
import -window "$dialog" "$scratch/second.png" || fail "no screenshot of the dialog"
# The loop sleeps in poll(2) on two descriptors or more (its queue's and the display's);
# Xlib's own polls, while it shows a picture, watch the display alone.
polls=$(grep -cE "^$app +poll\(\[\{fd=[0-9]+, events=POLLIN\}, \{" "$scratch/credits.trace")
steps=$((5000 / 75))
echo "idle_loop: credits open for 5 s, the window's thread woke $polls times ($steps steps)"
[ "$polls" -ge $((steps / 4)) ] || fail "the scrolling text woke the window only $polls times"
[ "$polls" -le $((2 * steps + 20)) ] || fail "the window's thread woke $polls times in 5 s"
moved=$(compare -metric AE "$scratch/first.png" "$scratch/second.png" null: 2>&1 || true)
[ "${moved%%[ .]*}" -gt 0 ] 2>/dev/null || fail "the text did not move"

xdotool key --clearmodifiers Tab Tab Tab space
sleep 0.5
close_with_alt_f4 "$main" 10
echo "idle_loop: ok"
