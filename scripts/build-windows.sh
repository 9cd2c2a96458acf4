#!/usr/bin/env bash
# Cross-builds the Windows programs into build-windows/ (or BUILD_DIR) with Debian's MinGW-w64
# toolchain: bin/brannock-patch.exe, bin/velkor.dll and bin/pbo.exe, x86-64. ARCH=i686 builds
# the 32-bit ones (into build-windows-i686/ unless BUILD_DIR says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${ARCH:-x86_64}
case $arch in
x86_64) package=g++-mingw-w64-x86-64-posix default_dir=build-windows ;;
i686) package=g++-mingw-w64-i686-posix default_dir=build-windows-i686 ;;
*) echo "ARCH must be x86_64 or i686" >&2; exit 2 ;;
esac
build=${BUILD_DIR:-$default_dir}
wanted=("$package" binutils-mingw-w64-"${arch/_/-}" cmake ninja-build g++)
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
    -DBRANNOCK_WERROR=ON "$@"
cmake --build "$build"
