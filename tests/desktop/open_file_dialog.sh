#!/usr/bin/env bash
# The open-file dialog of brannock-patch on a real display (run under xvfb-run), worked from
# the keyboard only: in the folder list "b" twice goes past "backup" to "bin" by type-ahead
# and Enter opens it; Tab to the file list, "b" picks Brannock_Scripts.pbo there, and Enter
# opens it, which brings up the library's error box (it is no archive). The hidden folder
# beside them is not listed (see the screenshot saved in docs/).
#
#   open_file_dialog.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 docs=$3

fail() { echo "open_file_dialog: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
need xwininfo
need xprop
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }

use_scratch_home
game=$scratch/game
mkdir -p "$game/addons" "$game/backup" "$game/bin" "$game/.hidden"
printf 'not an archive at all' >"$game/bin/Brannock_Scripts.pbo"

cd "$game" || fail "no game folder"
"$bin/brannock-patch" >"$scratch/out" 2>&1 &
app=$!
main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key Tab Tab space
open=$(find_window "Open") || fail "no open-file dialog"
sleep 0.3
# The name box has the focus; two Tabs reach the folder list.
xdotool key Tab Tab
sleep 0.2
xdotool key b
sleep 0.2
xdotool key b
sleep 0.3
[ -n "$docs" ] && shoot_framed "$open" "$docs/type-ahead-open-file$shot_suffix.png"
xdotool key Return
sleep 0.3
xdotool key Tab
sleep 0.2
xdotool key b
sleep 0.2
xdotool key Return
box=$(find_window "Error has occured") ||
    fail "type-ahead did not reach bin/Brannock_Scripts.pbo: no error box"
xdotool key Return
numbered=$(find_window "Error") || fail "no numbered error box"
xdotool key Return
sleep 0.3
close_with_alt_f4 "$main" 10
echo "open_file_dialog: ok"
