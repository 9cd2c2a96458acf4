#!/usr/bin/env bash
# Runs window_host.exe under wine on a scratch destination.
#   window_host.sh WINDOW_HOST LIBRARY FOLDER
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine_lib.sh
source "$here/wine_lib.sh"
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
wine "$1" "$(windows_path "$2")" "$(windows_path "$3")" "$(windows_path "$work")"
