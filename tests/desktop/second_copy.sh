#!/usr/bin/env bash
# Two copies of brannock-patch on one display (run under xvfb-run): the first presses Install
# and waits in its open-file dialog; the second's Install then shows the numbered error box
# at once (code 1: its files cannot be written while the first works), opens no dialog and
# leaves the library the first wrote as it is. The second is closed, and the first goes on
# to patch the sample archive whole. Saves a screenshot of the second's box.
#
#   second_copy.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 source=$2 docs=$3

fail() { echo "second_copy: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
need xwininfo
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }
[ -x "$bin/pbo" ] || { echo "skipped: no pbo tool to make the sample" >&2; exit 77; }

use_scratch_home
second=""
trap 'kill $app $second 2>/dev/null; rm -rf "$scratch"' EXIT

pack_sample "$bin/pbo"

# The main window of the copy with this process id, waiting up to 30 s.
main_of() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Brannock v1.01 Patch$' 2>/dev/null |
            tail -n1)
        [ -n "$id" ] && { sleep 0.5; echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
press_install() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    sleep 0.3
    xdotool key Tab Tab space
}
count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

"$bin/brannock-patch" >"$scratch/out1" 2>&1 &
app=$!
first=$(main_of "$app") || fail "no main window of the first copy: $(cat "$scratch/out1")"
press_install "$first"
open=$(find_window "Open") || fail "no open-file dialog in the first copy"
library=$(find "$XDG_DATA_HOME" -name velkor.dll)
[ -n "$library" ] || fail "the first copy wrote no velkor.dll"
before=$(stat -c '%i %Y %s' "$library")

"$bin/brannock-patch" >"$scratch/out2" 2>&1 &
second=$!
other=$(main_of "$second") || fail "no main window of the second copy: $(cat "$scratch/out2")"
# Out from under the first copy's dialog, so that it takes the keys.
xdotool windowmove --sync "$other" 0 0 2>/dev/null || xdotool windowmove "$other" 0 0
xdotool windowraise "$other"
press_install "$other"
box=$(find_window "Error") || fail "no error box in the second copy"
[ "$(count Open)" -eq 1 ] || fail "the second copy opened a dialog of its own"
[ "$(stat -c '%i %Y %s' "$library")" = "$before" ] || fail "the second copy wrote velkor.dll"
[ -n "$docs" ] && shoot_framed "$box" "$docs/installer-second-copy$shot_suffix.png"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "the first copy ended"
app_first=$app
app=$second
close_with_alt_f4 "$other" 10 "(the second copy)"
second=""
app=$app_first

# The first copy finishes its run whole.
xdotool windowactivate --sync "$open" 2>/dev/null || xdotool windowfocus --sync "$open"
sleep 0.3
xdotool type --delay 5 "$archive"
xdotool key Return
wait_for_patch "$archive" "$XDG_RUNTIME_DIR" "$TMPDIR"
check_patched_sample "$bin/pbo" "$archive"
close_with_alt_f4 "$first" 10 "(the first copy)"
echo "second copy: passed"
