#!/usr/bin/env bash
# Works the credits dialog of brannock-patch on a real display (run under xvfb-run) with
# key presses, as a person would: Tab and Space open it, its text scrolls green on black,
# Esc and Enter leave it open, Tab to the link and Space open the address once, Tab and
# Space on OK close it. Both windows are centred on the screen; under a window manager
# (with_openbox.sh) the main window may be minimized and the dialog, which belongs to it,
# may not, and neither may be maximized or resized. Saves a screenshot of the dialog in
# docs/.
#
#   credits_dialog.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -euo pipefail

bin=${1:?usage: credits_dialog.sh BIN_DIR SOURCE_DIR DOCS_DIR}
docs=${3:-}
program=$bin/brannock-patch
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
need convert
need compare
[ -x "$program" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }
need xwininfo
need xprop
screenshot=${docs:+$docs/credits-dialog$shot_suffix.png}
use_scratch_home
# The link starts no browser: the opener records its arguments, one run a line.
opener=$scratch/opener.sh
opened=$scratch/opened.txt
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$opened" >"$opener"
chmod +x "$opener"
export BRANNOCK_OPENER=$opener

fail() {
    echo "credits_dialog: $*" >&2
    exit 1
}

# The id of the visible window with exactly this caption, waiting up to 10 s for it, without
# the second look of find_window: the scrolling checks take their screenshots on time.
visible_window() {
    local caption=$1 id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# True while a visible window with this caption exists.
window_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# How many pixels of the image have exactly this colour.
count_colour() {
    convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

# A screenshot of the dialog, looked up afresh: the display may have given it a new window.
shoot() {
    local id
    id=$(visible_window "Change log & Credits") || fail "the dialog went away"
    import -window "$id" "$1" || fail "no screenshot of the dialog"
}

"$program" &
app=$!
main=$(visible_window "Brannock v1.01 Patch") || fail "the main window did not appear"
check_centred "$main" "main window"
check_actions "$main" "main window" +MOVE +CLOSE +MINIMIZE -MAXIMIZE_HORZ -MAXIMIZE_VERT -RESIZE
check_motif "$main" "main window" 18
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3

# Tab reaches "Change log & Credits", Space presses it.
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool key --clearmodifiers space
dialog=$(visible_window "Change log & Credits") || fail "Tab and Space did not open the dialog"
check_centred "$dialog" "credits dialog"
check_owned "$dialog" "$main" "the credits dialog"
check_actions "$dialog" "credits dialog" +MOVE +CLOSE -MAXIMIZE_HORZ -MAXIMIZE_VERT -RESIZE
check_motif "$dialog" "credits dialog" 26
check_not_minimizable "$dialog" "$main" "the credits dialog"

# The title line rises from the bottom edge: after a few seconds the text is in view.
sleep 3
shoot "$scratch/first.png"
sleep 0.7
shoot "$scratch/second.png"
green=$(count_colour "$scratch/second.png" "rgb(0,255,0)")
black=$(count_colour "$scratch/second.png" "rgb(0,0,0)")
[ "$green" -gt 20 ] || fail "no green text in the dialog ($green green pixels)"
[ "$black" -gt 10000 ] || fail "no black background in the dialog ($black black pixels)"
moved=$(compare -metric AE "$scratch/first.png" "$scratch/second.png" null: 2>&1 || true)
moved=${moved%% *}
[ "${moved%.*}" -gt 0 ] 2>/dev/null || fail "the text did not move between two screenshots"
# For docs/: a few seconds on, with the change log well in view.
if [ -n "$screenshot" ]; then
    sleep 4
    if [ -n "${BRANNOCK_TEST_WM:-}" ]; then
        shoot_framed "$(visible_window "Change log & Credits")" "$screenshot"
    else
        shoot "$screenshot"
    fi
fi

# Esc and Enter leave it open.
xdotool key --clearmodifiers Escape
sleep 0.3
xdotool key --clearmodifiers Return
sleep 0.5
window_shown "Change log & Credits" || fail "Esc or Enter closed the dialog"

# Tab to OK, Tab to the link: Space opens its address, once.
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool key --clearmodifiers space
for _ in $(seq 50); do
    [ -s "$opened" ] && break
    sleep 0.1
done
sleep 0.5
[ -s "$opened" ] || fail "Space on the link did not open it"
[ "$(cat "$opened")" = "http://www.example.com/brannock/" ] ||
    fail "the link opened: $(cat "$opened")"

# Tab to OK again, Space presses it.
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool key --clearmodifiers space
for _ in $(seq 50); do
    window_shown "Change log & Credits" || break
    sleep 0.1
done
window_shown "Change log & Credits" && fail "Tab and Space on OK did not close the dialog"
window_shown "Brannock v1.01 Patch" || fail "the main window went with the dialog"

# The program is still alive and ends normally with Alt+F4.
close_with_alt_f4 "$main" 5
echo "credits_dialog: ok"
