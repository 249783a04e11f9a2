#!/bin/sh
# Without a display the game says why it cannot open its window, points to the headless mode,
# and exits with status 1.
set -u
game="$1"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$game" --settings /dev/null/none 2>&1)"
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "expected status 1, got $status"; exit 1; }
echo "$out" | grep -q -- "--headless" || { echo "the message does not mention --headless"; exit 1; }
echo "no-display test passed"
