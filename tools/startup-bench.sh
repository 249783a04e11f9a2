#!/bin/sh
# Start-up time to the first frame on the screen: the game against a bare SDL program that opens
# the same window and loads the same pictures (tools/bare_window.cpp), on a virtual display.
# Measured with an audio device that opens (SDL's silent driver), one that fails, and SDL's own
# choice (without a sound card, ALSA finds no device). Prints the median of RUNS starts of each,
# in milliseconds, and the ratio. Then the hitch: the game's longest frame interval in the two
# seconds after its first frame, for each audio set-up, over HITCH_RUNS starts.
#   tools/startup-bench.sh BUILD_DIR [RUNS [HITCH_RUNS]]   (make bench-startup runs it)
# SDL_RENDER_DRIVER=software measures the software renderer; by default both programs take
# the accelerated one where there is one, as a player's window does.
set -eu
build="$1"
runs="${2:-15}"
hitch_runs="${3:-5}"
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

# The middle one of the numbers in file $1; median: of microseconds, in milliseconds.
middle() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
median() { awk -v us="$(middle "$1")" 'BEGIN { printf "%.1f", us / 1000 }'; }

# Nothing on the display yet pays for what the first client of a server pays.
first_frame "$build/bare_window" "$assets" 2 >/dev/null
settings="$work/settings.json"
echo "start-up to the first frame, median of $runs (ms), renderer ${SDL_RENDER_DRIVER:-SDL's choice}:"
# dummy: a device that opens. failing: a driver that cannot open on any machine ("disk" writing
# into a folder that does not exist). default: SDL's own choice on this machine (without a sound
# card, ALSA finds no device).
audio_setup() {
	unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
	case "$1" in
	dummy) export SDL_AUDIODRIVER=dummy ;;
	failing) export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/audio ;;
	esac
}
# Runs MEASURE ($1: first_frame or longest_interval) on the bare program and on the game in
# turns, $2 times each, into $work/bare.times and $work/game.times. Alternating, so that a
# machine busy with something else slows both alike.
alternate() {
	: >"$work/bare.times"
	: >"$work/game.times"
	for _ in $(seq "$2"); do
		"$1" "$build/bare_window" "$assets" 2 >>"$work/bare.times"
		"$1" "$build/coopdash" --verbose --scale 2 --settings "$settings" >>"$work/game.times"
	done
}
for audio in dummy failing default; do
	audio_setup "$audio"
	alternate first_frame "$runs"
	bare="$(median "$work/bare.times")"
	game="$(median "$work/game.times")"
	echo "  audio $audio: game $game, bare $bare, ratio $(awk -v g="$game" -v b="$bare" 'BEGIN { printf "%.2f", g / b }')"
done

# The longest interval between two frames in the two seconds after the first, in milliseconds,
# of "$@" run with COOPDASH_FRAME_TIMES: the game runs 2.5 s writing its frame times and is then
# stopped; the bare program draws its pictures for 2.5 s the same way and stops by itself.
longest_interval() {
	rm -f "$work/frames"
	COOPDASH_FRAME_TIMES="$work/frames" "$@" >/dev/null 2>&1 &
	pid=$!
	sleep 2.7
	kill "$pid" 2>/dev/null || true
	wait "$pid" 2>/dev/null || true
	awk 'NR > 1 { t += $1; if (t <= 2000 && $1 > m) m = $1 } END { printf "%.1f\n", m }' \
		"$work/frames"
}

echo "longest frame interval in the 2 s after the first frame, $hitch_runs starts (ms):"
for audio in dummy failing default; do
	audio_setup "$audio"
	alternate longest_interval "$hitch_runs"
	echo "  hitch audio $audio: median $(middle "$work/game.times"), worst $(sort -n "$work/game.times" | tail -1), bare $(middle "$work/bare.times")"
done
