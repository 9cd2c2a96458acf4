#!/usr/bin/env bash
# Sets up, builds, makes a sample add-on archive to patch, and starts the patch installer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

# A fresh Brannock_Scripts.pbo packed from examples/, with no backup beside it.
sample=${BRANNOCK_SAMPLE_DIR:-$PWD/build/sample}
mkdir -p "$sample"
rm -f "$sample/Brannock_Scripts.pbo" "$sample/Brannock_Scripts.pbo.bak"
build/bin/pbo pack examples/Brannock_Scripts "$sample" >/dev/null
echo "Sample archive to patch: $sample/Brannock_Scripts.pbo"
echo "Press Install, type that path into the file name box, and press Enter."
exec build/bin/brannock-patch
