#!/usr/bin/env bash
# The link of the credits dialog of brannock-patch when the desktop cannot open it (run under
# xvfb-run): once with no xdg-open at all, once with an xdg-open that finds no program for
# the address. Space on the link brings up a box that belongs to the dialog and names the
# address, which Ctrl+C copies; Enter closes it and the dialog stays. Saves a screenshot in
# docs/.
#
#   link_without_opener.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 docs=$3

fail() { echo "link_without_opener: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
need xwininfo
need xprop
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }

use_scratch_home
unset BRANNOCK_OPENER
mkdir -p "$scratch/none" "$scratch/failing"
printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' \
    >"$scratch/failing/xdg-open"
chmod +x "$scratch/failing/xdg-open"

for opener in none failing; do
    PATH=$scratch/$opener "$bin/brannock-patch" >"$scratch/out" 2>&1 &
    app=$!
    main=$(find_window "Brannock v1.01 Patch") || fail "no main window: $(cat "$scratch/out")"
    xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
    sleep 0.3
    xdotool key --clearmodifiers Tab
    sleep 0.2
    xdotool key --clearmodifiers space
    dialog=$(find_window "Change log & Credits") || fail "Tab and Space did not open the dialog"
    sleep 0.3
    xdotool key --clearmodifiers Tab
    sleep 0.2
    xdotool key --clearmodifiers Tab
    sleep 0.2
    xdotool key --clearmodifiers space
    box=$(find_window "Error") || fail "no box when the link could not be opened ($opener)"
    check_owned "$box" "$dialog" "the box of the link"
    # Ctrl+C copies the box, address included, as the platform's boxes do.
    if command -v xclip >/dev/null; then
        xdotool key --clearmodifiers ctrl+c
        sleep 0.3
        copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
        grep -q "^http://www.example.com/brannock/" <<<"$copied" ||
            fail "Ctrl+C did not copy the address: $copied"
    fi
    [ -n "$docs" ] && [ "$opener" = none ] &&
        shoot_framed "$box" "$docs/link-not-opened$shot_suffix.png"
    xdotool key Return
    window_gone "Error" || fail "Enter left the box"
    xdotool search --onlyvisible --name "^Change log & Credits\$" >/dev/null 2>&1 ||
        fail "the dialog went with the box"
    echo "link_without_opener: $opener: the box named the address and went with Enter"
    xdotool key --clearmodifiers Tab
    sleep 0.2
    xdotool key --clearmodifiers space
    sleep 0.5
    close_with_alt_f4 "$main" 10 "($opener)"
done
echo "link_without_opener: ok"
