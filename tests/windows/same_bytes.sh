#!/usr/bin/env bash
# pbo.exe under wine and the Linux pbo pack the sample add-on into the same bytes, stored
# and compressed, and pbo.exe unpacks the archive (in the real form, with its prefix and
# hash) into the same files with the same times as the Linux tool. Also the chosen entries
# ("unpack ARCHIVE DEST PATTERN") and "cat", whose output must stay byte for byte, and the
# warning for a damaged archive.
#   same_bytes.sh WINDOWS_BIN LINUX_BIN SOURCE_DIR
set -uo pipefail
windows=$1 linux=$2 source=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine_lib.sh
source "$here/wine_lib.sh"
[ -x "$linux/pbo" ] || { echo "skipped: no Linux pbo in $linux" >&2; exit 77; }
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
pbo_exe() { wine "$windows/pbo.exe" "$@"; }

cp -a "$source/examples/Brannock_Scripts" "$work/"
# Times as whole seconds, which the archive keeps exactly.
find "$work/Brannock_Scripts" -exec touch -d '2005-07-07 12:00:00 UTC' {} +
cd "$work" || fail "no work folder"
for kind in stored compressed; do
    option=""
    [ "$kind" = compressed ] && option=--compress
    "$linux/pbo" pack -q $option Brannock_Scripts -o "linux-$kind.pbo" || fail "Linux pack"
    pbo_exe pack -q $option Brannock_Scripts -o "windows-$kind.pbo" || fail "pbo.exe pack $kind"
    cmp "linux-$kind.pbo" "windows-$kind.pbo" || fail "$kind archives differ"
    echo "$kind: the same $(stat -c %s "linux-$kind.pbo") bytes"
done

# Each folder's entries go in name order whatever order the system lists them in: the
# sample made again file by file in the other order (on a tmpfs, which lists in creation
# order, when there is one) packs into the same bytes.
other=$(mktemp -d /dev/shm/pbo-same-bytes-XXXXXX 2>/dev/null || mktemp -d "$work/other-XXXXXX")
(cd Brannock_Scripts && find . -type f | sort -r) | while read -r name; do
    mkdir -p "$other/Brannock_Scripts/$(dirname "$name")"
    cp -p "Brannock_Scripts/$name" "$other/Brannock_Scripts/$name"
done
pbo_exe pack -q --compress "$(windows_path "$other/Brannock_Scripts")" -o other.pbo ||
    fail "pbo.exe pack of the other order"
rm -rf "$other"
cmp linux-compressed.pbo other.pbo || fail "made in the other order, the tree packs otherwise"

# Paths as Windows spells them, into folders that are not there yet.
pbo_exe pack -q "$(windows_path Brannock_Scripts)" "$(windows_path new/addons)" ||
    fail "pbo.exe pack with Windows paths"
cmp linux-stored.pbo new/addons/Brannock_Scripts.pbo || fail "packed with Windows paths, it differs"

# Each file's path, size, time and content, as the two tools unpacked them.
listing() { (cd "$1" && find . -type f ! -name '$PBO*' -printf '%P %s %T@\n' | sort); }
"$linux/pbo" unpack -q linux-compressed.pbo linux-out || fail "Linux unpack"
pbo_exe unpack -q linux-compressed.pbo windows-out || fail "pbo.exe unpack"
diff -r linux-out windows-out || fail "unpacked files differ"
diff <(listing linux-out) <(listing windows-out) || fail "unpacked sizes or times differ"
[ "$(cat 'windows-out/linux-compressed/$PBOPREFIX$')" = 'x\brannock\addons\scripts' ] ||
    fail "the prefix file: $(cat 'windows-out/linux-compressed/$PBOPREFIX$')"
echo "unpack: the same $(listing linux-out | wc -l) files with the same times"

"$linux/pbo" unpack -q linux-stored.pbo linux-chosen 'scripts/*' || fail "Linux unpack of chosen"
pbo_exe unpack -q linux-stored.pbo windows-chosen 'scripts/*' || fail "pbo.exe unpack of chosen"
diff -r linux-chosen windows-chosen || fail "chosen entries differ"
diff <(listing linux-chosen) <(listing windows-chosen) || fail "chosen entries' times differ"

pbo_exe cat linux-compressed.pbo data/crate_co.paa >cat.out || fail "pbo.exe cat"
cmp cat.out Brannock_Scripts/data/crate_co.paa || fail "cat changed the bytes"
pbo_exe test linux-compressed.pbo >/dev/null || fail "pbo.exe test"
# A checksum that does not match (the last compressed block's, before the stored sound file
# and the hash): the library's box reaches the tool's own MessageBoxA, which counts it; both
# tools end with status 2 and say the same.
cp linux-compressed.pbo damaged.pbo
sound=$(stat -c %s Brannock_Scripts/sound/radio_contact.wss)
printf '\x55' | dd of=damaged.pbo bs=1 seek=$(($(stat -c %s damaged.pbo) - 22 - sound)) conv=notrunc 2>/dev/null
"$linux/pbo" unpack -q damaged.pbo linux-damaged 2>linux.err
linux_status=$?
pbo_exe unpack -q damaged.pbo windows-damaged 2>windows.err
windows_status=$?
[ "$linux_status" = 2 ] && [ "$windows_status" = 2 ] ||
    fail "a damaged archive: status $linux_status (Linux), $windows_status (pbo.exe)"
diff linux.err <(tr -d '\r' <windows.err) || fail "the tools' messages differ"
grep -q "CRC is not matched" linux.err || fail "no checksum message: $(cat linux.err)"

echo "wine pbo.exe: passed"
