#!/usr/bin/env bash
# Sets up, builds and starts the patch installer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -x build/bin/brannock-patch ]; then
    exec build/bin/brannock-patch
fi
echo "Built into build/bin. The installer is not part of this build yet; try:"
echo "  build/bin/pbo --help"
