#!/usr/bin/env bash
# A message box of brannock-patch on a real display (run under xvfb-run): Install on an
# archive that is not one brings up the library's error box. It is centred on the screen
# (as its owner, the main window, is), belongs to the main window, and under a window
# manager (with_openbox.sh) cannot be maximized, resized or minimized. Enter closes it and
# the installer's own error box; Alt+F4 ends the program with status 0. Saves a screenshot
# in docs/.
#
#   message_box.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 docs=$3

fail() { echo "message_box: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
need xwininfo
need xprop
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }

use_scratch_home
archive=$scratch/Brannock_Scripts.pbo
printf 'not an archive at all' >"$archive"

"$bin/brannock-patch" >"$scratch/out" 2>&1 &
app=$!
main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
# Tab, Tab reach Install; Space presses it; the archive's path goes into the open-file dialog.
xdotool key Tab Tab space
open=$(find_window "Open") || fail "no open-file dialog"
sleep 0.3
xdotool type --delay 5 "$archive"
xdotool key Return

box=$(find_window "Error has occured") || fail "no error box: $(cat "$scratch/out")"
check_centred "$box" "error box"
check_owned "$box" "$main" "the error box"
check_actions "$box" "error box" +MOVE +CLOSE -MAXIMIZE_HORZ -MAXIMIZE_VERT -RESIZE
check_motif "$box" "error box" 26
check_not_minimizable "$box" "$main" "the error box"
[ -n "$docs" ] && shoot_framed "$box" "$docs/message-box$shot_suffix.png"

# Enter closes it; the installer's numbered error follows, and Enter closes that too.
xdotool key Return
window_gone "Error has occured" || fail "Enter did not close the error box"
numbered=$(find_window "Error") || fail "no numbered error box"
check_owned "$numbered" "$main" "the numbered error box"
xdotool key Return
window_gone "Error" || fail "Enter did not close the numbered error box"

close_with_alt_f4 "$main" 10
echo "message_box: ok"
