#!/usr/bin/env bash
# Hosts without windows: the C program and the Python script pack the same folder into the
# same bytes, unpack it again, and show error boxes as lines on standard error.
# Usage: windowless_hosts.sh LIBRARY C_HOST PYTHON_HOST
# PYTHON_HOST "-" leaves the script out. A C host for another system runs under HOST_RUNNER
# (a Windows one: "wine"), and HOST_PATH_PREFIX goes before every path it is given ("Z:",
# the drive that holds the whole file system).
# A library built with AddressSanitizer needs its runtime in the Python process: the build
# passes it in SANITIZER_RUNTIME, and Python's own leaks are not reported.
set -euo pipefail
library=$1 c_host=$2 py_host=$3
at=${HOST_PATH_PREFIX:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/hosts-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC0
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/src"
printf abc > "$work/src/a.txt"
touch -d '2005-07-07 12:00:00 UTC' "$work/src/a.txt"
# a.txt, its fields and time stamp 1120737600, the end record, then the data.
stored='612e747874000000000000000000000000004019cd4203000000000000000000000000000000000000000000000000616263'
compressed='612e747874007372704303000000000000004019cd42080000000000000000000000000000000000000000000000000761626326010000'

python_host() {
    if [ -n "${SANITIZER_RUNTIME:-}" ]; then
        LD_PRELOAD=$SANITIZER_RUNTIME ASAN_OPTIONS=detect_leaks=0 python3 "$py_host" "$library" "$@"
    else
        python3 "$py_host" "$library" "$@"
    fi
}
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }

hosts="c py"
[ "$py_host" = - ] && hosts=c
for host in $hosts; do
    run() {
        if [ "$host" = c ]; then ${HOST_RUNNER:-} "$c_host" "$at$library" "$@"; else python_host "$@"; fi
    }
    for kind in pack compress; do
        dest="$work/$host-$kind"
        mkdir -p "$dest"
        [ "$(run "$kind" "$at$work/src" "$at$dest" 2>"$work/err")" = 1 ] || fail "$host $kind result"
        [ ! -s "$work/err" ] || fail "$host $kind wrote to stderr: $(cat "$work/err")"
        want=$stored
        [ "$kind" = compress ] && want=$compressed
        [ "$(hex "$dest/src.pbo")" = "$want" ] || fail "$host $kind bytes: $(hex "$dest/src.pbo")"
        [ "$(run unpack "$at$dest/src.pbo" "$at$dest/out" 2>"$work/err")" = 1 ] || fail "$host unpack"
        [ "$(cat "$dest/out/src/a.txt")" = abc ] || fail "$host $kind unpacked content"
    done
    [ "$(run unpack "$at$work/none.pbo" "$at$work/out" 2>"$work/err")" = 0 ] || fail "$host missing result"
    expected="Error has occured: File does not exists:  $at$work/none.pbo Process abortred."
    [ "$(cat "$work/err")" = "$expected" ] || fail "$host box: $(cat "$work/err")"
    [ "$(wc -l < "$work/err")" = 1 ] || fail "$host box is not one line"
done
if [ "$py_host" != - ]; then
    banner=$(python_host info x y | tr -d '\r')
    [ "$(printf '%s' "$banner" | head -1)" = "Velkor Dynamic-link library" ] || fail "banner: $banner"
fi

[ "$failures" = 0 ] && echo "all windowless host checks passed"
exit "$failures"
