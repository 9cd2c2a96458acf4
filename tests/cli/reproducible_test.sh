#!/usr/bin/env bash
# The same tree packs into the same bytes wherever and whenever it is made: on two file
# systems (the build's scratch folder and a tmpfs, /dev/shm, when there is one), in two
# creation orders and two time zones (one with daylight saving time for half the year),
# with a touch in between, stored and compressed, with SOURCE_DATE_EPOCH and with --mtime.
# Without either, the touch changes the bytes.
#   reproducible_test.sh PBO
set -uo pipefail
pbo=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pbo-reproducible-XXXXXX")
places=("$scratch")
if shm=$(mktemp -d /dev/shm/pbo-reproducible-XXXXXX 2>/dev/null); then
    places+=("$shm")
else
    echo "no tmpfs at /dev/shm: one file system only"
    shm=""
fi
trap 'rm -rf "$scratch" ${shm:+"$shm"}' EXIT
export TZ=UTC0 LC_ALL=C
unset SOURCE_DATE_EPOCH

# Names that differ only by case, or sort apart by case, a folder among files, an empty
# file, text that compresses and bytes that do not, the header files.
files=(Readme.txt README.txt readme.txt B.txt a _x 'sub/Z.sqf' 'sub/y.sqf' 'sub/deep/e'
       'Sub2/n.bin' '$PBOPREFIX$' '$PBOHEADER$')
content() { # NAME
    case $1 in
    sub/deep/e) : ;;
    Sub2/n.bin) for i in $(seq 0 255); do printf "%b" "\\x$(printf %02x "$((i * 7 % 256))")"; done ;;
    '$PBOPREFIX$') echo 'x\mod\main' ;;
    '$PBOHEADER$') echo 'product=Test' ;;
    *.sqf) seq 1 300 | sed "s|^|$1 |" ;;
    *) printf '%s' "$1 abcdefghijklmnopqrstuvwxyz" ;;
    esac
}
make_tree() { # FOLDER ORDER(forward|reverse)
    local list=("${files[@]}") name
    if [ "$2" = reverse ]; then
        list=()
        for ((i = ${#files[@]} - 1; i >= 0; i--)); do list+=("${files[i]}"); done
    fi
    mkdir -p "$1"
    for name in "${list[@]}"; do
        mkdir -p "$1/$(dirname "$name")"
        content "$name" >"$1/$name"
    done
}

# Every place, both orders (the second in another machine's time zone), a touch before the
# second pack of each: one set of bytes per kind and time option.
check() { # WHAT ENV_ASSIGNMENT PACK_OPTIONS...
    local what=$1 assign=$2 first="" place order tree archive zone
    shift 2
    for place in "${places[@]}"; do
        for order in forward reverse; do
            tree="$place/$what-$order/mod"
            make_tree "$tree" "$order"
            zone=UTC0
            [ $order = reverse ] && zone='AEST-10AEDT,M10.1.0,M4.1.0/3'
            for pass in 1 2; do
                archive="$place/$what-$order-$pass.pbo"
                env TZ="$zone" ${assign:+"$assign"} "$pbo" pack -q "$@" "$tree" -o "$archive" ||
                    fail "$what: pack"
                [ -n "$first" ] || first=$archive
                cmp "$first" "$archive" || fail "$what: $archive differs from $first"
                find "$tree" -exec touch -d '2030-01-01 00:00:01' {} +
            done
        done
    done
    "$pbo" test "$first" || fail "$what: the archive does not test sound"
    echo "$what: the same $(stat -c %s "$first") bytes: ${#places[@]} file system(s), 2 orders and zones, 2 times"
}
check stored-epoch SOURCE_DATE_EPOCH=1000000000
check compressed-epoch SOURCE_DATE_EPOCH=1000000000 --compress
check stored-mtime "" --mtime 2024-05-01T12:00:00Z
check compressed-mtime SOURCE_DATE_EPOCH=1 --compress --mtime @1714564800
"$pbo" list "$scratch/compressed-epoch-forward-1.pbo" | grep -q '^compressed .*sub\\Z.sqf$' ||
    fail "the compressed archive holds no compressed entry"
"$pbo" list "$scratch/compressed-epoch-forward-1.pbo" | grep -q '^stored .*  a$' ||
    fail "the compressed archive stores no entry"

# Without either, the file times are the entries' and a touch changes the bytes.
tree=$scratch/plain/mod
make_tree "$tree" forward
find "$tree" -exec touch -d '2020-01-01 00:00:00' {} +
"$pbo" pack -q "$tree" -o "$scratch/plain-1.pbo" || fail "plain pack"
find "$tree" -exec touch -d '2021-01-01 00:00:00' {} +
"$pbo" pack -q "$tree" -o "$scratch/plain-2.pbo" || fail "plain pack"
cmp -s "$scratch/plain-1.pbo" "$scratch/plain-2.pbo" && fail "a touch did not change the bytes"
echo "without SOURCE_DATE_EPOCH or --mtime a touch changes the bytes"
