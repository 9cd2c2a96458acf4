# Helpers the desktop test scripts share (sourced). Geometry comes from the X server
# (xwininfo, xprop): the client window's place and size, and the frame the window manager
# says it draws around it (_NET_FRAME_EXTENTS; none without a window manager).

# need COMMAND: skips the test (exit status 77) when a command it needs is missing.
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is missing" >&2; exit 77; }; }

# use_scratch_home: makes $scratch, a folder removed at exit, and points the program's home,
# temporary and XDG folders into it; the program started as $app is ended at exit too.
use_scratch_home() {
    scratch=$(mktemp -d)
    app=""
    trap 'if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi; rm -rf "$scratch"' EXIT
    export HOME=$scratch/home TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/run \
        XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
    mkdir -p "$HOME" "$TMPDIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    unset BRANNOCK_BACKEND
}

# A window's id by its exact caption, waiting up to 30 s (a loaded machine starts slowly).
# A window just opened can be briefly stood in for by another of the same caption, so the
# id is read again once it has been there for half a second.
find_window() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1)
        if [ -n "$id" ]; then
            sleep 0.5
            id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1)
            [ -n "$id" ] && { echo "$id"; return 0; }
        fi
        sleep 0.2
    done
    return 1
}

# window_gone CAPTION: true once no visible window has this exact caption, waiting up to 5 s.
window_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# close_with_alt_f4 ID SECONDS [WHAT]: Alt+F4 on the window ends the program started as $app
# within SECONDS and with status 0; else the test fails (WHAT says when, in the message).
close_with_alt_f4() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers alt+F4
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then fail "Alt+F4 did not close the program${3:+ $3}"; fi
    local status=0
    wait "$app" || status=$?
    app=""
    # The program's own output, where the script keeps it in $scratch/out, says why.
    [ "$status" -eq 0 ] || fail "exit status $status${3:+ $3}$(printf '\n'; tail -n 60 "$scratch/out" 2>/dev/null)"
}

# Under a window manager (with_openbox.sh sets BRANNOCK_TEST_WM), screenshots get this suffix.
shot_suffix=${BRANNOCK_TEST_WM:+-$BRANNOCK_TEST_WM}

# frame_geometry ID: prints "X Y W H" of the window with its frame, in screen pixels.
frame_geometry() {
    local info x y w h l=0 r=0 t=0 b=0 extents
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
    [ -n "$extents" ] && IFS=', ' read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# settled_geometry ID: the frame geometry once two looks 0.2 s apart agree (a window just
# shown may still be placed, and a window manager may still be framing it).
settled_geometry() {
    local before="" now
    for _ in $(seq 25); do
        now=$(frame_geometry "$1") || return 1
        if [ -n "${BRANNOCK_TEST_WM:-}" ] && ! xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
            grep -q =; then
            now=""
        fi
        [ -n "$now" ] && [ "$now" = "$before" ] && break
        before=$now
        sleep 0.2
    done
    echo "$now"
}

# check_centred ID NAME: the frame's centre lies within 2 px of the screen's.
check_centred() {
    local x y w h sw sh
    read -r x y w h <<<"$(settled_geometry "$1")"
    [ -n "$h" ] || fail "$2: no geometry"
    sw=$(xwininfo -root | sed -n 's/^ *Width: *//p')
    sh=$(xwininfo -root | sed -n 's/^ *Height: *//p')
    local dx=$((2 * x + w - sw)) dy=$((2 * y + h - sh)) # twice the offset, in whole pixels
    echo "$2: frame ${w} x ${h} at ($x, $y), centre off by ($((dx / 2)), $((dy / 2)))"
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "$2 is not centred on the screen"
}

# shoot_framed ID FILE: the window with its frame, as a person sees it on the screen.
shoot_framed() {
    local x y w h
    read -r x y w h <<<"$(settled_geometry "$1")"
    [ -n "$h" ] || fail "no geometry for a screenshot"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2" || fail "no screenshot $2"
}

# Under a window manager only: check_actions ID NAME WORD...: each +ACTION is among the
# window's _NET_WM_ALLOWED_ACTIONS, each -ACTION is not.
check_actions() {
    [ -n "${BRANNOCK_TEST_WM:-}" ] || return 0
    local id=$1 name=$2 allowed word
    shift 2
    for _ in $(seq 25); do
        allowed=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= *//p')
        [ -n "$allowed" ] && break
        sleep 0.2
    done
    echo "$name: allows ${allowed//_NET_WM_ACTION_/}"
    for word in "$@"; do
        case $word in
        +*) grep -qw "_NET_WM_ACTION_${word#+}" <<<"$allowed" || fail "$name does not allow ${word#+}" ;;
        -*) grep -qw "_NET_WM_ACTION_${word#-}" <<<"$allowed" && fail "$name allows ${word#-}" ;;
        esac
    done
    return 0
}

# check_owned ID OWNER NAME: the window is transient for its owner (it stays above it and
# goes with it).
check_owned() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# *//p')
    [ -n "$owner" ] && [ "$((owner))" -eq "$2" ] || fail "$3 does not belong to the main window"
}

# check_motif ID NAME MASK: the motif functions hint leaves out every bit of MASK (8 minimize,
# 16 maximize, 2 resize), as a window manager that reads them shows no such buttons.
check_motif() {
    local flags functions
    IFS=', ' read -r flags functions _ <<<"$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null |
        sed -n 's/.*= *//p')"
    [ -n "$functions" ] || fail "$2 has no motif hints"
    # Without the functions flag (1) the window offers every function.
    [ $((flags & 1)) -eq 1 ] || fail "$2 names no motif functions"
    [ $((functions & $3)) -eq 0 ] || fail "$2 offers functions $functions to the window manager"
}

# viewable ID: the window is mapped and shown (not minimized).
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}

# Under a window manager only: check_not_minimizable ID OWNER NAME: minimizing the window
# through the window manager never leaves it minimized alone. It comes back at once; or,
# where the window manager minimizes the owner with it (openbox minimizes a window's whole
# family), both stay minimized and come back together when the owner is brought back.
check_not_minimizable() {
    [ -n "${BRANNOCK_TEST_WM:-}" ] || return 0
    xdotool windowminimize "$1" 2>/dev/null || true
    sleep 0.3
    for _ in $(seq 50); do
        viewable "$1" && viewable "$2" && return 0
        if ! viewable "$1" && ! viewable "$2"; then
            sleep 0.5
            ! viewable "$1" || fail "$3 came back without its owner"
            xdotool windowactivate "$2" 2>/dev/null || true
            for _ in $(seq 50); do
                viewable "$1" && viewable "$2" && return 0
                sleep 0.1
            done
            fail "$3 did not come back with its owner"
        fi
        sleep 0.1
    done
    fail "$3 stayed minimized alone"
}

# wait_for_patch ARCHIVE FOLDER...: waits (60 s at most) until a run of the installer is done:
# the archive's backup is there and no work area (unpack or extract) is left in the folders.
wait_for_patch() {
    local archive=$1
    shift
    for _ in $(seq 300); do
        [ -f "$archive.bak" ] && [ -z "$(find "$@" -name unpack -o -name extract 2>/dev/null)" ] &&
            return 0
        sleep 0.2
    done
}

# pack_sample PBO: packs the sample add-on of $source/examples with the pbo tool PBO into
# $scratch/addons, sets $archive to it, and keeps a copy as $scratch/original.pbo.
pack_sample() {
    mkdir -p "$scratch/addons"
    "$1" pack -q "$source/examples/Brannock_Scripts" "$scratch/addons" ||
        fail "cannot pack the sample"
    archive=$scratch/addons/Brannock_Scripts.pbo
    cp "$archive" "$scratch/original.pbo"
}

# check_patched_sample PBO ARCHIVE: ARCHIVE, the sample add-on of $source/examples packed and
# copied to $scratch/original.pbo, was patched: the backup is the original, and the archive
# unpacks (with the pbo tool PBO) to every file of the sample, config.cpp the new one.
check_patched_sample() {
    local pbo=$1 archive=$2 check=$scratch/check
    cmp -s "$archive.bak" "$scratch/original.pbo" || fail "the backup is not the original archive"
    [ -f "$archive" ] || fail "no patched archive"
    rm -rf "$check" && mkdir -p "$check"
    "$pbo" unpack -q "$archive" "$check" || fail "the patched archive does not unpack"
    cmp -s "$check/Brannock_Scripts/config.cpp" "$source/resources/data/config.cpp" ||
        fail "config.cpp was not replaced"
    for f in scripts/init.sqf scripts/patrol.sqf scripts/ai/medic_loop.sqf data/crate_co.paa \
        sound/radio_contact.wss; do
        cmp -s "$check/Brannock_Scripts/$f" "$source/examples/Brannock_Scripts/$f" ||
            fail "$f changed or went missing"
    done
}
