#!/usr/bin/env bash
# The library's dynamic symbol table holds exactly the five exports.
set -euo pipefail
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
expected="_CompressPbo _DecompressPbo _GetInfoDll _PackPbo _RunPbo "
if [ "$actual" != "$expected" ]; then
    echo "exports: $actual (expected: $expected)" >&2
    exit 1
fi
echo "exports: $actual"
