#!/bin/sh
# Start-up time to the first frame on the screen: the game against a bare SDL program that opens
# the same window and loads the same pictures (tools/bare_window.cpp), on a virtual display.
# Measured twice: with an audio device that opens (SDL's silent driver) and with one that fails
# (no sound card). Prints the median of RUNS starts of each, in milliseconds, and the ratio.
#   tools/startup-bench.sh BUILD_DIR [RUNS]     (make bench-startup builds and runs it)
set -eu
build="$1"
runs="${2:-15}"
here="$(cd "$(dirname "$0")" && pwd)"
assets="$here/../assets"
for program in "$build/coopdash" "$build/bare_window"; do
	[ -x "$program" ] || { echo "missing $program (make bench-startup builds it)"; exit 1; }
done
work="$(mktemp -d)"
finish() {
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
. "$here/virtual-display.sh"
trap finish EXIT
start_virtual_display

# Microseconds from starting "$@" until it says its first frame is shown; the program is then
# stopped.
first_frame() {
	rm -f "$work/fifo"
	mkfifo "$work/fifo"
	begin="$(date +%s%N)"
	"$@" >/dev/null 2>"$work/fifo" &
	pid=$!
	shown=""
	while IFS= read -r line; do
		case "$line" in
		*"first frame shown"*)
			shown="$(date +%s%N)"
			break
			;;
		esac
	done <"$work/fifo"
	kill "$pid" 2>/dev/null || true
	wait "$pid" 2>/dev/null || true
	[ -n "$shown" ] || { echo "$1 never showed a frame" >&2; exit 1; }
	echo $(((shown - begin) / 1000))
}

median() { # of the numbers in file $1, in milliseconds
	sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'
}

# Nothing on the display yet pays for what the first client of a server pays.
first_frame "$build/bare_window" "$assets" 2 >/dev/null
export SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}"
settings="$work/settings.json"
echo "start-up to the first frame, median of $runs (ms), renderer $SDL_RENDER_DRIVER:"
# dummy: a device that opens. failing: a driver that cannot open on any machine ("disk" writing
# into a folder that does not exist). default: SDL's own choice on this machine (without a sound
# card, ALSA finds no device).
for audio in dummy failing default; do
	unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
	case "$audio" in
	dummy) export SDL_AUDIODRIVER=dummy ;;
	failing) export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/audio ;;
	esac
	: >"$work/bare.times"
	: >"$work/game.times"
	# Alternating, so that a machine busy with something else slows both alike.
	for _ in $(seq "$runs"); do
		first_frame "$build/bare_window" "$assets" 2 >>"$work/bare.times"
		first_frame "$build/coopdash" --verbose --scale 2 --settings "$settings" >>"$work/game.times"
	done
	bare="$(median "$work/bare.times")"
	game="$(median "$work/game.times")"
	echo "  audio $audio: game $game, bare $bare, ratio $(awk -v g="$game" -v b="$bare" 'BEGIN { printf "%.2f", g / b }')"
done
