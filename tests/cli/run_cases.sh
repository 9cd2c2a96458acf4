#!/usr/bin/env bash
# Exact-output cases for the pbo tool. Each cases/NAME.sh runs in a fresh scratch folder
# with $PBO naming the tool; its standard output, standard error and exit status must
# equal NAME.stdout, NAME.stderr and NAME.exit (a missing file means empty, or 0).
# Usage: run_cases.sh PBO [NAME...]
set -uo pipefail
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
