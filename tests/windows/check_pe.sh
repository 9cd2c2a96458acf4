#!/usr/bin/env bash
# A Windows program file's export table holds exactly the names given, and it imports only
# system DLLs, so that it runs on a bare Windows.
# Usage: check_pe.sh OBJDUMP FILE SUBSYSTEM [EXPORT...]   (SUBSYSTEM: gui, console or dll)
set -euo pipefail
objdump=$1 file=$2 subsystem=$3
shift 3
headers=$("$objdump" -p "$file")
failures=0
fail() { echo "FAIL: $file: $*" >&2; failures=$((failures + 1)); }

exports=$(printf '%s\n' "$headers" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')
[ "$exports" = "$expected" ] || fail "exports: '$exports' (expected: '$expected')"

system="KERNEL32 USER32 GDI32 COMCTL32 COMDLG32 SHELL32 ADVAPI32 BCRYPT MSVCRT"
imports=$(printf '%s\n' "$headers" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
for dll in $imports; do
    case " $system " in
    *" ${dll%.DLL} "*) ;;
    *) fail "imports $dll, which is not a system DLL" ;;
    esac
done

case $subsystem in
gui) want="(Windows GUI)" ;;
console | dll) want="(Windows CUI)" ;;
esac
grep -q "^Subsystem.*$want" <<<"$headers" || fail "subsystem is not $want"
if [ "$subsystem" = dll ]; then
    grep -q "^\s*DLL$" <<<"$headers" || fail "is not a DLL"
fi
[ "$failures" = 0 ] && echo "$file: exports: ${exports:-none}; imports: $(tr "\n" " " <<<"$imports")"
exit "$failures"
