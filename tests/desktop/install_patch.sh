#!/usr/bin/env bash
# Patches a sample archive through the real window, with key presses only: finds the main
# window by its caption, checks its size, presses Enter and Esc (it stays), Tab, Tab, Space
# to press Install, types the archive's path into the open-file dialog, waits, checks the
# disk, and closes the window with Alt+F4 (exit status 0). Saves three screenshots in docs/,
# with their frames when a window manager draws them (with_openbox.sh).
#
#   install_patch.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 source=$2 docs=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }
[ -x "$bin/pbo" ] || { echo "skipped: no pbo tool to make the sample" >&2; exit 77; }
need xwininfo
need xprop

use_scratch_home

pack_sample "$bin/pbo"

alive() { kill -0 "$app" 2>/dev/null; }

"$bin/brannock-patch" >"$scratch/out" 2>&1 &
app=$!
main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window: ${WIDTH} x ${HEIGHT} at ($X, $Y)"
# 260 x 155 dialog units in an 8-point sans-serif face come to about 390 x 250 pixels.
[ "$WIDTH" -ge 330 ] && [ "$WIDTH" -le 460 ] || fail "width $WIDTH"
[ "$HEIGHT" -ge 200 ] && [ "$HEIGHT" -le 320 ] || fail "height $HEIGHT"
sleep 0.5
shoot_framed "$main" "$docs/installer-main-window$shot_suffix.png"

# Enter and Esc do nothing.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --window "$main" Return
xdotool key --window "$main" Escape
sleep 0.5
alive || fail "Enter or Esc closed the program"
[ -n "$(xdotool search --onlyvisible --name '^Brannock v1.01 Patch$')" ] || fail "window gone"

# Tab, Tab reach Install; Space presses it.
xdotool key Tab
xdotool key Tab
xdotool key space
open=$(find_window "Open") || fail "no open-file dialog"
sleep 0.5
xdotool type --delay 5 "$archive"
sleep 0.3
shoot_framed "$open" "$docs/installer-open-file$shot_suffix.png"
xdotool key Return

wait_for_patch "$archive" "$XDG_RUNTIME_DIR" "$TMPDIR"
sleep 1
shoot_framed "$main" "$docs/installer-finished$shot_suffix.png"

check_patched_sample "$bin/pbo" "$archive"
find "$XDG_DATA_HOME" -name velkor.dll | grep -q . || fail "velkor.dll is not in the system folder"

# Alt+F4 closes the window, and the program ends with status 0.
close_with_alt_f4 "$main" 10
echo "desktop install: passed"
