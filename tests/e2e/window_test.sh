#!/bin/sh
# The real game in a real window on a virtual display: click the start button with xdotool and
# check from a screenshot that the level-select scene shows.
#   window_test.sh COOPDASH_BINARY
set -eu
game="$1"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
finish() {
	[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
trap finish EXIT

for tool in Xvfb xdotool import compare convert; do
	command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh test installs it)"; exit 1; }
done

# A display number nobody uses.
display=77
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
	display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
tries=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
	tries=$((tries + 1))
	[ $tries -lt 100 ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
	sleep 0.1
done

# The software renderer: the same pixels as the headless one, and no GL driver.
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
# The X11 client libraries that SDL loads at run time keep a few allocations to the end and are
# unloaded before the leak checker reports, so it cannot tell whose they are. The windowed run
# goes without it; the same engine and game code is leak-checked in every headless test.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
	"$game" --settings "$work/settings.json" --scale 2 >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
window="$(timeout 30 xdotool search --sync --name '^Coopdash$' | head -n 1)"
[ -n "$window" ] || { echo "no window titled Coopdash"; cat "$work/game.err"; exit 1; }

# Reference pictures of both scenes from the headless backend, at the window's size.
cat >"$work/reference.scenario" <<SCRIPT
screen 544 960
launch
frames 5
screenshot $work/welcome-reference.png
tap 136 290
wait 1.5
screenshot $work/select-reference.png
SCRIPT
"$game" --headless --script "$work/reference.scenario" 2>"$work/reference.err" || {
	echo "the reference run failed"
	cat "$work/reference.err"
	exit 1
}

shot() {
	import -window root "$work/screen.png"
	# Where the window's picture lies on the screen (it opens centred).
	eval "$(xdotool getwindowgeometry --shell "$window")"
	convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png"
}
distance() {
	compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
closer() { # is $1 nearer to $2 than to $3?
	a="$(distance "$1" "$2")"
	b="$(distance "$1" "$3")"
	echo "  $(basename "$1"): $a to $(basename "$2"), $b to $(basename "$3")"
	awk -v a="$a" -v b="$b" 'BEGIN { exit !(a < b && a < 0.08) }'
}

# Waits (up to 15 s: a loaded machine runs the window slowly) until the window shows $1.
until_shows() {
	for _ in $(seq 30); do
		shot "$1"
		closer "$work/$1.png" "$work/$1-reference.png" "$work/$2-reference.png" && return 0
		sleep 0.5
	done
	return 1
}

until_shows welcome select || {
	echo "the window does not show the welcome scene"
	exit 1
}

# The start button's centre: (136, 290) points, at scale 2 from the window's top-left corner.
xdotool mousemove --window "$window" 272 380 click 1
sleep 1
until_shows select welcome || {
	echo "after the click the window does not show the level-select scene"
	exit 1
}

# Back to the welcome scene, where the back key ends the game. Keys are not heard during the
# fade in between, so press until the game has ended (a slow machine needs more presses).
presses=0
while kill -0 "$game_pid" 2>/dev/null; do
	presses=$((presses + 1))
	[ $presses -le 40 ] || { echo "the back key did not end the game"; exit 1; }
	xdotool key --window "$window" Escape 2>/dev/null || true
	sleep 0.5
done
status=0
wait "$game_pid" || status=$?
game_pid=""
if [ "$status" -ne 0 ]; then
	echo "the game ended with status $status"
	cat "$work/game.err"
	exit 1
fi
echo "window test passed"
