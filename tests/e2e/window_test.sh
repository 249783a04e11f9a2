#!/bin/sh
# The real game in a real window on a virtual display: click the start button with xdotool and
# check from screenshots that the level-select scene shows; resize the window wide and tall and
# check that the letterbox bars stay black while the game's screen shows; with a window manager
# (openbox), check that F11 fills the display with the game centred.
#   window_test.sh COOPDASH_BINARY
set -eu
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
game_pid=""
wm_pid=""
finish() {
	[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
	[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
. "$here/../../tools/virtual-display.sh"
. "$here/window-leaks.sh"
. "$here/window-ready.sh"
trap finish EXIT

for tool in Xvfb xdotool import compare convert identify; do
	command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh test installs it)"; exit 1; }
done
start_virtual_display 1024x1024x24 || exit 1

# The software renderer: the same pixels as the headless one, and no GL driver.
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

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

shot() { # the window's picture, as $work/$1.png
	import -window "$window" "$work/$1.png"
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

# A busy machine runs the window slowly: each wait below polls every half second for up to
# two minutes, and ends as soon as the window shows what it waits for.
polls=240

# Waits until the window shows $1.
until_shows() {
	for _ in $(seq $polls); do
		shot "$1"
		closer "$work/$1.png" "$work/$1-reference.png" "$work/$2-reference.png" && return 0
		sleep 0.5
	done
	return 1
}

# Starts the game in a window, leak-checked (window-leaks.sh); sets game_pid and window.
start_game() {
	next_ready_file
	env LSAN_OPTIONS="$leak_lsan" ASAN_OPTIONS="$leak_asan" LD_PRELOAD="$leak_preload" \
		COOPDASH_WINDOW_READY="$ready_file" \
		"$game" --settings "$work/settings.json" --scale 2 >"$work/game.out" 2>"$work/game.err" &
	game_pid=$!
	wait_for_window "$game_pid" "the game"
}

# Without a window manager X11 grants no full screen: F11 must leave the picture fitting the
# window as it really is (SDL alone believes the window has the display's size), and so must a
# second F11.
start_game
until_shows welcome select || {
	echo "the window does not show the welcome scene"
	exit 1
}
for press in 1 2; do
	xdotool key --window "$window" F11
	sleep 1.5
	until_shows welcome select || {
		echo "after F11 number $press without a window manager the picture does not fit the window"
		exit 1
	}
done
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# Full screen on X11 is the window manager's to grant.
if command -v openbox >/dev/null; then
	openbox --sm-disable >"$work/openbox.log" 2>&1 &
	wm_pid=$!
	tries=0
	until xdotool get_num_desktops >/dev/null 2>&1; do
		tries=$((tries + 1))
		[ $tries -lt 100 ] || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }
		sleep 0.1
	done
fi

start_game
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

max_of() { # the brightest channel value in a part (WxH+X+Y) of picture $1; 0 is black
	convert "$1" -crop "$2" +repage -format '%[max]' info:
}
# Does picture $1 show the 272 × 480 screen letterboxed in it: every pixel of the bars black
# (their one pixel next to the screen is left out, for the rounding of its edges), and the
# screen itself lit? Says how in $seen.
letterboxed() {
	eval "$(identify -format 'w=%w h=%h' "$1")"
	eval "$(awk -v w="$w" -v h="$h" 'BEGIN {
		s = w / 272 < h / 480 ? w / 272 : h / 480
		printf "gw=%d gh=%d\n", 272 * s + 0.5, 480 * s + 0.5
	}')"
	gx=$(((w - gw) / 2))
	gy=$(((h - gh) / 2))
	bars=""
	if [ $gx -gt 1 ]; then
		bars="$((gx - 1))x$h+0+0 $((w - gx - gw - 1))x$h+$((gx + gw + 1))+0"
	fi
	if [ $gy -gt 1 ]; then
		bars="$bars ${w}x$((gy - 1))+0+0 ${w}x$((h - gy - gh - 1))+0+$((gy + gh + 1))"
	fi
	seen="${w}x$h has no bars"
	[ -n "$bars" ] || return 1
	for bar in $bars; do
		lit="$(max_of "$1" "$bar")"
		seen="${w}x$h: the bar $bar is not black"
		[ "$lit" = 0 ] || return 1
	done
	mean="$(convert "$1" -crop "${gw}x$gh+$gx+$gy" +repage -format '%[fx:mean]' info:)"
	seen="${w}x$h: the screen ${gw}x$gh+$gx+$gy is dark"
	awk -v m="$mean" 'BEGIN { exit !(m > 0.2) }' || return 1
	seen="${w}x$h: the screen ${gw}x$gh+$gx+$gy shows, the bars are black"
}

# Waits until picture $1 of the window (of the root window with a third argument)
# is $2 pixels large and letterboxed.
until_letterboxed() {
	for _ in $(seq $polls); do
		if [ $# -gt 2 ]; then
			import -window root "$work/$1.png"
		else
			shot "$1"
		fi
		seen="the picture is not $2 pixels large"
		if [ "$(identify -format '%wx%h' "$work/$1.png")" = "$2" ] && letterboxed "$work/$1.png"; then
			echo "  $seen"
			return 0
		fi
		sleep 0.5
	done
	echo "  $seen"
	return 1
}

# The level select's background is larger than the screen on every side: it must stop at the
# screen's edge.
xdotool windowmove "$window" 0 0
for size in 900x500 400x900; do
	xdotool windowsize "$window" "${size%x*}" "${size#*x}"
	until_letterboxed "resized" "$size" || {
		echo "resized to $size, the window does not keep its bars black"
		exit 1
	}
done

if [ -n "$wm_pid" ]; then
	xdotool key --window "$window" F11
	display_size="$(xdotool getdisplaygeometry | tr ' ' x)"
	for _ in $(seq $polls); do
		eval "$(xdotool getwindowgeometry --shell "$window")"
		[ "${WIDTH}x$HEIGHT" = "$display_size" ] && break
		sleep 0.5
	done
	[ "${WIDTH}x$HEIGHT" = "$display_size" ] || {
		echo "F11 did not fill the $display_size display (the window is ${WIDTH}x$HEIGHT)"
		exit 1
	}
	until_letterboxed "fullscreen" "$display_size" root || {
		echo "in full screen the game is not centred with black bars"
		exit 1
	}
else
	echo "  no window manager (openbox): X11 grants no full screen without one; F11 not checked"
fi

# Back to the welcome scene, where the back key ends the game. Keys are not heard during the
# fade in between, so press until the game has ended (a slow machine needs more presses).
presses=0
while kill -0 "$game_pid" 2>/dev/null; do
	presses=$((presses + 1))
	[ $presses -le $polls ] || { echo "the back key did not end the game"; exit 1; }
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
