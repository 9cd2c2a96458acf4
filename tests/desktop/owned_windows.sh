#!/usr/bin/env bash
# Owned windows and the keyboard focus in brannock-patch on a real display (run under
# xvfb-run). Under a window manager (with_openbox.sh): minimizing the main window with the
# credits dialog open takes the dialog with it, both stay minimized, and bringing the main
# window back brings both. On both: a message box the library raises during a run, while
# another program has the keyboard, leaves the keyboard there and asks for attention (the
# urgency hint, and _NET_WM_STATE_DEMANDS_ATTENTION); once the user comes to it, it has the
# keyboard and asks no more. The box shows the stored and computed checksums after tabs
# (screenshot in docs/).
#
#   owned_windows.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 docs=$3

fail() { echo "owned_windows: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need xmessage
need xwininfo
need xprop
need import
[ -x "$bin/brannock-patch" ] && [ -x "$bin/pbo" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }

use_scratch_home
holder=""
trap 'if [ -n "$app" ]; then kill -CONT "$app"; kill "$app"; fi 2>/dev/null;
      if [ -n "$holder" ]; then kill "$holder" 2>/dev/null; fi; rm -rf "$scratch"' EXIT

# An archive whose only entry's checksum (its last four bytes) does not match its data.
mkdir -p "$scratch/Brannock_Scripts"
for i in $(seq 200); do echo "class Item$i { scope = 2; model = \"item$i.p3d\"; };"; done \
    >"$scratch/Brannock_Scripts/config.cpp"
"$bin/pbo" pack -q --compress "$scratch/Brannock_Scripts" -o "$scratch/Brannock_Scripts.pbo" ||
    fail "cannot make the archive"
size=$(stat -c %s "$scratch/Brannock_Scripts.pbo")
printf '\x55' | dd of="$scratch/Brannock_Scripts.pbo" bs=1 seek=$((size - 1)) conv=notrunc \
    status=none

"$bin/brannock-patch" >"$scratch/out" 2>&1 &
app=$!
main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3

if [ -n "${BRANNOCK_TEST_WM:-}" ]; then
    xdotool key --clearmodifiers Tab
    sleep 0.2
    xdotool key --clearmodifiers space
    dialog=$(find_window "Change log & Credits") || fail "Tab and Space did not open the dialog"
    xdotool windowminimize "$main"
    sleep 1
    viewable "$main" && fail "the main window did not stay minimized"
    viewable "$dialog" && fail "the credits dialog stayed when its owner was minimized"
    xdotool windowactivate "$main" 2>/dev/null
    for _ in $(seq 50); do
        viewable "$main" && viewable "$dialog" && break
        sleep 0.1
    done
    viewable "$main" && viewable "$dialog" || fail "the two did not come back together"
    echo "owned_windows: the credits dialog went and came back with the main window"
    sleep 0.3
    xdotool key --clearmodifiers Tab Tab Tab space
    window_gone "Change log & Credits" || true
    xdotool windowactivate --sync "$main" 2>/dev/null
    sleep 0.3
fi

# Install, and the path; the Enter that starts the run waits while another program takes
# the keyboard (the installer is stopped meanwhile, so the run starts only after).
xdotool key Tab Tab space
open=$(find_window "Open") || fail "no open-file dialog"
sleep 0.3
xdotool type --delay 5 "$scratch/Brannock_Scripts.pbo"
sleep 0.3
kill -STOP "$app"
xdotool key Return
xmessage -name holder -title "Typing here" "Another program has the keyboard" &
holder=$!
other=$(find_window "Typing here") || fail "no second program"
xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
sleep 0.3
kill -CONT "$app"

box=$(find_window "Error has occured") || fail "no checksum box: $(cat "$scratch/out")"
sleep 0.5
focus=$(xdotool getwindowfocus)
[ "$focus" -eq "$other" ] || fail "the box took the keyboard (focus on $focus, not $other)"
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION ||
    fail "the box does not ask for attention: $(xprop -id "$box" _NET_WM_STATE)"
xprop -id "$box" WM_HINTS | grep -qi "urgen" ||
    fail "the box has no urgency hint: $(xprop -id "$box" WM_HINTS)"
echo "owned_windows: the box left the keyboard with the other program and asks for attention"
[ -n "$docs" ] && shoot_framed "$box" "$docs/message-box-tabs-attention$shot_suffix.png"

# The user comes to it.
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
sleep 0.5
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION &&
    fail "the box still asks for attention once the user came to it"
xdotool key Return
window_gone "Error has occured" || true
sleep 1
# Whatever the installer says at the end of the run is answered.
for _ in 1 2 3; do
    id=$(xdotool search --onlyvisible --name "." 2>/dev/null | while read -r w; do
        [ "$w" != "$main" ] && [ "$w" != "$other" ] && xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null |
            grep -q "window id" && echo "$w"
    done | head -n1)
    [ -n "$id" ] || break
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key Return
    sleep 0.5
done
close_with_alt_f4 "$main" 10
echo "owned_windows: ok"
