#!/bin/sh
# Takes the README's screenshots with the scenario driver, at the desktop window's 2x scale.
#   tools/take-screenshots.sh [COOPDASH_BINARY]   (default: build/release/coopdash)
set -eu
repo="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$repo/build/release/coopdash}"
out="$repo/docs/screenshots"
mkdir -p "$out"

# The menus.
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

# Level 5 in the rain, a few seconds in, then paused.
"$game" --headless --script - <<SCRIPT
screen 544 960
clock 1000
store bool isLevel5Lock false
launch
tap 136 290
wait 1.5
tap 136 260
wait 3
tap 200 200
frames 12
tilt -0.4
frames 10
screenshot $out/level-in-play.png
key
frames 1
screenshot $out/pause.png
SCRIPT

# Level 1 won: the chicken is dropped onto each bird in turn.
drop_on_bird="place NormalBird 136 100
velocity NormalBird 0 0
place Chicken 136 150
velocity Chicken 0 -300
frames 20"
"$game" --headless --script - <<SCRIPT
screen 544 960
clock 1000
launch
tap 136 290
wait 1.5
tap 56 360
wait 1.5
$drop_on_bird
wait 3.5
$drop_on_bird
wait 3.5
$drop_on_bird
wait 1
screenshot $out/victory.png
SCRIPT

# Level 1 lost: the bird is put onto the chicken once each shield has gone.
bird_on_chicken="place Chicken 136 71
velocity Chicken 0 0
place NormalBird 136 91
velocity NormalBird 0 -100
frames 20"
"$game" --headless --script - <<SCRIPT
screen 544 960
clock 1000
launch
tap 136 290
wait 1.5
tap 56 360
wait 6
$bird_on_chicken
wait 9.5
$bird_on_chicken
wait 9.5
$bird_on_chicken
wait 2
screenshot $out/game-over.png
SCRIPT
echo "screenshots written to $out"
