#!/bin/sh
# Takes the README's screenshots with the scenario driver, at the desktop window's 2x scale.
#   tools/take-screenshots.sh [COOPDASH_BINARY]   (default: build/release/coopdash)
set -eu
repo="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$repo/build/release/coopdash}"
out="$repo/docs/screenshots"
mkdir -p "$out"

# A script's start: the screen at 2x, a fixed clock, levels 1 to 5 open and 1 to 3 won (level 1
# in 0:07, with three, two and one stars), the first-play hint seen (unless HINT is "hint"), START, then the level key at (X, Y).
#   opening X Y [HINT]
opening() {
    printf 'screen 544 960\nclock 1000\n'
    for level in 2 3 4 5; do printf 'store bool isLevel%sLock false\n' "$level"; done
    printf 'store int level1BestFrames 420\nstore int level2BestFrames 2100\n'
    printf 'store int level3BestFrames 3000\n'
    printf 'store int level1Stars 3\nstore int level2Stars 2\n'
    if [ "${3:-}" != hint ]; then printf 'store bool firstPlayHintShown true\n'; fi
    printf 'launch\n'
    printf 'frames 5\nscreenshot %s/welcome.png\ntap 136 290\nwait 1.5\n' "$out"
    printf 'screenshot %s/level-select.png\ntap %s %s\n' "$out" "$1" "$2"
}

# Level 5 in the rain, a few seconds in, then paused.
{
    opening 136 260
    printf 'wait 3\ntap 200 200\nframes 12\ntilt -0.4\nframes 10\n'
    printf 'screenshot %s/level-in-play.png\nkey\nframes 1\nscreenshot %s/pause.png\n' "$out" "$out"
} | "$game" --headless --script - --output "$out"

# The first start of level 1, with its hint.
{
    opening 56 360 hint
    printf 'wait 1\nscreenshot %s/first-play.png\n' "$out"
} | "$game" --headless --script - --output "$out"

# The settings from the title's gear, a game controller's focus ring on the volume's minus.
{
    printf 'screen 544 960\nclock 1000\nlaunch\nframes 5\ntap 244 452\npad down\nframes 1\n'
    printf 'screenshot %s/settings.png\n' "$out"
} | "$game" --headless --script - --output "$out"

# Level 1 to its end: after FIRST seconds, MOVE three times, GAP seconds apart, then a picture
# once the panel has shown its buttons.
#   level_one_ending FIRST GAP SHOT MOVE
level_one_ending() {
    {
        opening 56 360
        printf "wait %s\n$4 wait %s\n$4 wait %s\n$4 wait 2\n" "$1" "$2" "$2"
        printf 'screenshot %s/%s\n' "$out" "$3"
    } | "$game" --headless --script - --output "$out"
}

# Won: the chicken is dropped onto each bird in turn (a new bird comes 3 s after each defeat).
level_one_ending 1.5 3.5 victory.png 'place NormalBird 136 100\nvelocity NormalBird 0 0
place Chicken 136 150\nvelocity Chicken 0 -300\nframes 20\n'
# Lost: the bird is put onto the chicken once each shield has gone (3 s down, 6 s shielded).
level_one_ending 6 9.5 game-over.png 'place Chicken 136 71\nvelocity Chicken 0 0
place NormalBird 136 91\nvelocity NormalBird 0 -100\nframes 20\n'
# The finale: levels 1 to 8 won before, level 9 won here (the driver drops the chicken onto a bird
# ten times), then its right arrow.
{
    printf 'screen 544 960\nclock 1700000000\nstore bool firstPlayHintShown true\n'
    for level in 1 2 3 4 5 6 7 8; do
        printf 'store bool isLevel%sLock false\nstore int level%sBestFrames 1500\n' "$((level + 1))" "$level"
        printf 'store int level%sStars %s\n' "$level" "$((level % 3 + 1))"
    done
    printf 'launch\ntap 136 290\nwait 1\ntap 216 160\nwait 1.5\n'
    for bird in 1 2 3 4 5 6 7 8 9 10; do
        printf 'place tag=2 136 100\nvelocity tag=2 0 0\nplace Chicken 136 150\n'
        printf 'velocity Chicken 0 -300\nframes 20\nwait 3.5\n'
    done
    printf 'tap 186 140\nwait 1.5\nscreenshot %s/finale.png\n' "$out"
} | "$game" --headless --script - --output "$out"
echo "screenshots written to $out"
