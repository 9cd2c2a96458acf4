#!/usr/bin/env bash
# Exact-output cases for the pbo tool. Each cases/NAME.sh runs in a fresh scratch folder
# with $PBO naming the tool; its standard output, standard error and exit status must
# equal NAME.stdout, NAME.stderr and NAME.exit (a missing file means empty, or 0).
# Usage: run_cases.sh [--update] PBO [NAME...]
# --update writes what the cases now give into their expected files (to be read over before
# committing).
set -uo pipefail
update=0
if [ "${1:-}" = --update ]; then
    update=1
    shift
fi
pbo=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pbo-cli-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export PBO=$pbo TZ=UTC0 LC_ALL=C

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for script in "$here"/cases/*.sh; do names+=("$(basename "$script" .sh)"); done
fi

failed=0
for name in "${names[@]}"; do
    work="$scratch/$name"
    mkdir -p "$work"
    (cd "$work" && bash "$here/cases/$name.sh" >"$scratch/$name.out" 2>"$scratch/$name.err")
    status=$?
    if [ $update = 1 ]; then
        for part in stdout:out stderr:err; do
            expected="$here/cases/$name.${part%%:*}"
            got="$scratch/$name.${part#*:}"
            if [ -s "$got" ]; then cp "$got" "$expected"; else rm -f "$expected"; fi
        done
        if [ $status = 0 ]; then rm -f "$here/cases/$name.exit"; else echo $status >"$here/cases/$name.exit"; fi
    fi
    ok=1
    expect() { if [ -f "$1" ]; then cat "$1"; fi; }
    if ! diff -u <(expect "$here/cases/$name.stdout") "$scratch/$name.out"; then ok=0; fi
    if ! diff -u <(expect "$here/cases/$name.stderr") "$scratch/$name.err"; then ok=0; fi
    want=$(expect "$here/cases/$name.exit")
    if [ "${want:-0}" != "$status" ]; then
        echo "$name: exit status $status, expected ${want:-0}"
        ok=0
    fi
    if [ $ok = 1 ]; then echo "ok   $name"; else echo "FAIL $name"; failed=$((failed + 1)); fi
done
exit $failed
