#!/usr/bin/env bash
# brannock-patch.exe under wine patches a sample archive through its windows, with key
# presses only, as the desktop test does with the Linux program: finds the main window,
# checks its size, presses Install, types the archive's path into the open-file dialog,
# waits, checks the disk (the patched archive, its .bak, velkor.dll in the system folder),
# opens the credits dialog and closes it with OK, shows the error boxes of an Install on a
# file that is no archive, and closes the window with Alt+F4 (exit status 0).
# Saves screenshots in DOCS_DIR with the suffix "-wine", beside the Linux ones.
#
#   install_patch.sh WINDOWS_BIN LINUX_BIN SOURCE_DIR DOCS_DIR    (under xvfb-run)
#
# The keys differ from the Linux test's Tab, Tab, Space where the system's dialog manager
# differs from the layer: it gives the first tab stop ("Change log & Credits") the focus when
# the dialog is activated, so one Tab reaches Install; and the "& " in that button's text
# makes Space its mnemonic, so Space would open the credits from any button. Enter presses
# the button that has the focus.
set -uo pipefail
windows=$1 linux=$2 source=$3 docs=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../desktop/desktop_lib.sh
source "$here/../desktop/desktop_lib.sh"
# shellcheck source=wine_lib.sh
source "$here/wine_lib.sh"
need xdotool
need import
need xwininfo
[ -x "$linux/pbo" ] || { echo "skipped: no Linux pbo in $linux to make the sample" >&2; exit 77; }

scratch=$(mktemp -d)
app=""
trap 'stop_wine; rm -rf "$scratch"' EXIT
pack_sample "$linux/pbo"
system_folder=$(system_folder_for "$windows/brannock-patch.exe")
rm -f "$system_folder/velkor.dll"
users=$WINEPREFIX/drive_c/users

wine "$windows/brannock-patch.exe" >"$scratch/out" 2>&1 &
app=$!
main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window: ${WIDTH} x ${HEIGHT} at ($X, $Y)"
[ "$WIDTH" -ge 330 ] && [ "$WIDTH" -le 460 ] || fail "width $WIDTH"
[ "$HEIGHT" -ge 200 ] && [ "$HEIGHT" -le 320 ] || fail "height $HEIGHT"
xdotool windowfocus --sync "$main"
sleep 0.5
shoot_framed "$main" "$docs/installer-main-window-wine.png"

# Esc does nothing.
xdotool key Escape
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "Esc closed the program"

xdotool key Tab
xdotool key Return
open=$(find_window "Open") || fail "no open-file dialog"
sleep 0.5
xdotool type --delay 5 "$(windows_path "$archive")"
sleep 0.3
shoot_framed "$open" "$docs/installer-open-file-wine.png"
xdotool key Return

wait_for_patch "$archive" "$users"
sleep 1
shoot_framed "$main" "$docs/installer-finished-wine.png"

check_patched_sample "$linux/pbo" "$archive"
cmp -s "$system_folder/velkor.dll" "$windows/velkor.dll" ||
    fail "velkor.dll in the system folder is not the built one"
[ -z "$(find "$users" -name unpack -o -name extract 2>/dev/null)" ] || fail "the work area is left"

# Shift+Tab goes back to "Change log & Credits", and Enter opens the dialog.
xdotool key shift+Tab
xdotool key Return
credits=$(find_window "Change log & Credits") || fail "no credits dialog"
sleep 2
shoot_framed "$credits" "$docs/credits-dialog-wine.png"
# A click on OK closes it: its centre lies at (125, 140) of the template's 250 x 150 units.
eval "$(xdotool getwindowgeometry --shell "$credits")"
xdotool mousemove --window "$credits" $((WIDTH * 125 / 250)) $((HEIGHT * 140 / 150)) click 1
window_gone "Change log & Credits" || fail "OK did not close the credits dialog"

# Install again on a file that is no archive: the library's error box, then the installer's
# numbered one, each closed by Enter. The focus is back on "Change log & Credits".
printf 'not an archive at all' >"$scratch/Brannock_Scripts.pbo"
xdotool windowfocus --sync "$main"
xdotool key Tab
xdotool key Return
open=$(find_window "Open") || fail "no open-file dialog the second time"
sleep 0.5
xdotool type --delay 5 "$(windows_path "$scratch/Brannock_Scripts.pbo")"
xdotool key Return
box=$(find_window "Error has occured") || fail "no error box"
shoot_framed "$box" "$docs/message-box-wine.png"
xdotool windowfocus --sync "$box"
xdotool key Return
numbered=$(find_window "Error") || fail "no numbered error box"
sleep 0.5
shoot_framed "$numbered" "$docs/message-box-numbered-wine.png"
xdotool windowfocus --sync "$numbered"
xdotool key Return
window_gone "Error" || fail "Enter did not close the numbered error box"

close_with_alt_f4 "$main" 10
echo "wine install: passed"
