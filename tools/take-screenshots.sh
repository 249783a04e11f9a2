#!/bin/sh
# Takes the README's screenshots with the scenario driver, at the desktop window's 2x scale.
#   tools/take-screenshots.sh [COOPDASH_BINARY]   (default: build/release/coopdash)
set -eu
repo="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$repo/build/release/coopdash}"
out="$repo/docs/screenshots"
mkdir -p "$out"
"$game" --headless --script - <<SCRIPT
screen 544 960
store bool isLevel2Lock false
store bool isLevel3Lock false
launch
frames 5
screenshot $out/welcome.png
tap 136 290
wait 1.5
screenshot $out/level-select.png
SCRIPT
echo "screenshots written to $out"
