#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing when all are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build clang clang-format
    libsdl2-dev libx11-dev libfreetype-dev libfontconfig1-dev libpng-dev
    libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev
    nettle-dev pkg-config libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth xdotool x11-apps x11-utils openbox imagemagick pigz strace xclip
    at-spi2-core python3-pyatspi dbus dbus-x11
    python3 tzdata lintian groff-base
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# wine's 32-bit side, for the 32-bit Windows build's tests, comes from the i386 packages.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
