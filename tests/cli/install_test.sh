#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed tool from there, where it
# must find its library on its own; checks that the man page, the completion and the desktop
# entry are where Linux looks for them; then makes the .deb, has lintian check it where lintian
# is installed, and runs the tool from its files.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pbo-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/pbo bin/brannock-patch lib/brannock/velkor.dll share/man/man1/pbo.1.gz \
    share/man/man1/brannock-patch.1.gz share/doc/brannock/copyright share/doc/brannock/changelog.gz \
    share/bash-completion/completions/pbo share/applications/brannock-patch.desktop \
    share/icons/hicolor/scalable/apps/brannock-patch.svg; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/brannock-patch.png" ] ||
        fail "not installed: the ${size}x${size} icon"
done
[ -x "$prefix/bin/brannock-patch" ] || fail "brannock-patch is not executable"

# A round trip with the installed tool alone, from a folder away from the build.
round_trip() { # PBO
    local work=$scratch/work
    rm -rf "$work" && mkdir -p "$work/tree/sub" && cd "$work"
    printf 'installed' >tree/sub/a.txt
    env -i PATH=/usr/bin:/bin "$1" --version | grep -qx 'velkor.dll version 1.7 (build 07.07.2005)' ||
        fail "$1 --version"
    "$1" pack --compress --prefix 'x\y' -q tree || fail "$1 pack"
    "$1" test tree.pbo || fail "$1 test"
    "$1" list tree.pbo | grep -qx 'prefix = x\\y' || fail "$1 list"
    "$1" unpack -q tree.pbo out || fail "$1 unpack"
    cmp -s tree/sub/a.txt out/tree/sub/a.txt || fail "$1: unpacked file differs"
    cd "$scratch"
}
round_trip "$prefix/bin/pbo"

# The library it used was the installed one: without it the tool says where it looked.
mv "$prefix/lib/brannock/velkor.dll" "$scratch/velkor.dll"
"$prefix/bin/pbo" info 2>"$scratch/err" && fail "pbo info ran without its library"
grep -q "^pbo: cannot find velkor.dll in $prefix/bin/velkor.dll or" "$scratch/err" ||
    fail "pbo without its library: $(cat "$scratch/err")"
mv "$scratch/velkor.dll" "$prefix/lib/brannock/velkor.dll"

if command -v groff >/dev/null; then
    for page in pbo brannock-patch; do
        warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    done
fi
bash -c "source '$prefix/share/bash-completion/completions/pbo' && complete -p pbo" |
    grep -q -- '-F _pbo pbo' || fail "the completion does not complete pbo"
entry=$prefix/share/applications/brannock-patch.desktop
grep -qx 'Exec=brannock-patch' "$entry" && grep -qx 'Icon=brannock-patch' "$entry" ||
    fail "the desktop entry does not start brannock-patch with its icon"

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    (cd "$build" && cpack -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) ||
        fail "cpack -G DEB: $(cat "$scratch/cpack.log")"
    deb=$(ls "$scratch"/deb/*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 \
        libnettle8; do
        [[ $depends == *"$package"* ]] || fail "the .deb does not depend on $package: $depends"
    done
    if command -v lintian >/dev/null; then
        # Root is told that lintian should not run as root; that line alone is no finding.
        lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
            fail "lintian: $(grep -v 'running with root privileges' "$scratch/lintian.log")"
    fi
    dpkg-deb -x "$deb" "$scratch/root"
    for file in usr/bin/pbo usr/bin/brannock-patch usr/lib/brannock/velkor.dll \
        usr/share/man/man1/pbo.1.gz usr/share/man/man1/brannock-patch.1.gz \
        usr/share/doc/brannock/copyright usr/share/doc/brannock/changelog.gz \
        usr/share/bash-completion/completions/pbo \
        usr/share/applications/brannock-patch.desktop \
        usr/share/icons/hicolor/scalable/apps/brannock-patch.svg \
        usr/share/icons/hicolor/48x48/apps/brannock-patch.png; do
        [ -f "$scratch/root/$file" ] || fail "not in the .deb: $file"
    done
    round_trip "$scratch/root/usr/bin/pbo"
fi
echo "ok: installed into $prefix and ran from there"
