#!/bin/sh
# Prints the game's version, the one in CMakeLists.txt's project(... VERSION ...).
#   tools/version.sh [SOURCE_DIR]
set -eu
source="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
version="$(sed -n 's/^project(coopdash VERSION \([0-9][0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")"
[ -n "$version" ] || { echo "$0: no project(coopdash VERSION ...) in $source/CMakeLists.txt" >&2; exit 1; }
echo "$version"
