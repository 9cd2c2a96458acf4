#!/usr/bin/env bash
# brannock-patch at a desktop scale of 2 (GDK_SCALE=2) on a real display (run under
# xvfb-run): the main window takes twice the pixels each way that it takes at scale 1, its
# picture is the same one enlarged, and it is centred on the screen. Without GDK_SCALE the
# X resource Xft.dpi sets the scale: 192 gives 2, 150 gives 1 (rounded down). The window
# icon comes in 16, 32, 48, 64, 128 and 256 pixels. Saves a screenshot in docs/.
#
#   desktop_scale.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 docs=$3

fail() { echo "desktop_scale: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need import
need convert
need compare
need xwininfo
need xprop
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }

use_scratch_home

# run SCALE FILE: starts the program at that scale, prints the main window's client size and
# saves its client area in FILE, then ends the program with Alt+F4. A failure ends the script.
run() {
    local id
    if [ "${dpi:-}" ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi" ||
            fail "cannot set Xft.dpi"
        env -u GDK_SCALE "$bin/brannock-patch" >"$scratch/out" 2>&1 &
    else
        GDK_SCALE=$1 "$bin/brannock-patch" >"$scratch/out" 2>&1 &
    fi
    app=$!
    id=$(find_window "Brannock v1.01 Patch") || fail "no main window at scale $1: $(cat "$scratch/out")"
    settled_geometry "$id" >/dev/null
    [ "$1" -gt 1 ] && check_centred "$id" "main window at scale $1" >&2
    sleep 0.5
    import -window "$id" "$2" || fail "no screenshot at scale $1"
    [ "$1" -gt 1 ] && [ -n "$docs" ] && shoot_framed "$id" "$docs/installer-scale-2$shot_suffix.png"
    # The window icon comes in every size a desktop shows.
    sizes=$(xprop -len 1000000 -id "$id" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x .*/\1/p' |
        tr '\n' ' ')
    [ "$sizes" = "16 32 48 64 128 256 " ] ||
        fail "the window icon comes in the sizes: $sizes"
    xwininfo -id "$id" | sed -n 's/^ *\(Width\|Height\): *//p' | tr '\n' ' '
    close_with_alt_f4 "$id" 10 "at scale $1"
}

run 1 "$scratch/one.png" >"$scratch/size-1"
run 2 "$scratch/two.png" >"$scratch/size-2"
read -r w1 h1 <"$scratch/size-1"
read -r w2 h2 <"$scratch/size-2"
echo "client area: ${w1} x ${h1} at scale 1, ${w2} x ${h2} at scale 2"
[ "$w2" -eq $((2 * w1)) ] && [ "$h2" -eq $((2 * h1)) ] || fail "scale 2 is not twice the size"
# The picture at scale 2 is the one at scale 1 with each pixel doubled.
convert "$scratch/one.png" -filter point -resize 200% "$scratch/one-doubled.png"
differ=$(compare -metric AE "$scratch/one-doubled.png" "$scratch/two.png" null: 2>&1 || true)
differ=${differ%% *}
echo "pixels that differ from the doubled picture: $differ of $((w2 * h2))"
# The status and banner are the same; the caret of a focused control may blink in one only.
[ "${differ%.*}" -lt $((w2 * h2 / 100)) ] 2>/dev/null || fail "the enlarged picture differs"

# Xft.dpi without GDK_SCALE: 192 doubles the window, 150 leaves it as it is.
dpi=192 run 2 "$scratch/dpi-192.png" >"$scratch/size-192"
dpi=150 run 1 "$scratch/dpi-150.png" >"$scratch/size-150"
xprop -root -remove RESOURCE_MANAGER
read -r w h <"$scratch/size-192"
[ "$w" -eq "$w2" ] && [ "$h" -eq "$h2" ] || fail "Xft.dpi 192 gives $w x $h, not $w2 x $h2"
read -r w h <"$scratch/size-150"
[ "$w" -eq "$w1" ] && [ "$h" -eq "$h1" ] || fail "Xft.dpi 150 gives $w x $h, not $w1 x $h1"
echo "Xft.dpi: 192 gives ${w2} x ${h2}, 150 gives ${w1} x ${h1}"
echo "desktop_scale: ok"
