#!/usr/bin/env bash
# Patches a sample archive and reads the credits dialog through the accessibility bus alone
# (screen_reader.py), in a D-Bus session of its own with the accessibility bus it starts,
# then checks the disk.
#
#   screen_reader.sh BIN_DIR SOURCE_DIR DOCS_DIR    (under xvfb-run)
set -uo pipefail
bin=$1 source=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=desktop_lib.sh
source "$here/desktop_lib.sh"
need xdotool
need dbus-run-session
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: at-spi2-core is missing" >&2; exit 77; }
/usr/bin/python3 -c "import pyatspi" 2>/dev/null ||
    { echo "skipped: python3-pyatspi is missing" >&2; exit 77; }
[ -x "$bin/brannock-patch" ] || { echo "skipped: no brannock-patch" >&2; exit 77; }
[ -x "$bin/pbo" ] || { echo "skipped: no pbo tool to make the sample" >&2; exit 77; }

# The session, the accessibility bus and the registry live in the scratch folders, so no
# other session on the machine is touched.
use_scratch_home
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
pack_sample "$bin/pbo"
mkdir -p "$scratch/bad"
printf 'no archive\n' >"$scratch/bad/Brannock_Scripts.pbo"

dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$bin/brannock-patch" "$archive" \
    "$source/resources/data/changelog.txt" "$scratch/bad/Brannock_Scripts.pbo" 2> >(grep -v "fd limit" >&2) ||
    fail "the screen reader's run failed"

check_patched_sample "$bin/pbo" "$archive"
echo "desktop screen reader: passed"
