#!/bin/sh
# Start-up time to the first frame on the screen: the game against a bare SDL program that opens
# the same window and loads the same pictures (tools/bare_window.cpp), on a virtual display.
# Measured with an audio device that opens (SDL's silent driver), one that fails, and SDL's own
# choice (without a sound card, ALSA finds no device). Prints the median of RUNS starts of each,
# in milliseconds, and the ratio. Then the hitch: the game's longest frame interval in the two
# seconds after its first frame, for each audio set-up, over HITCH_RUNS starts, each start's
# figure on the line ("-": a start whose frames did not cover those two seconds, so nothing was
# measured). Each line ends with how busy the rest of the machine kept its processors meanwhile
# ("others", processors' worth): the two programs are timed in turns, not side by side, so a
# ratio of them holds only on an idle machine.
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
. "$here/lib/machine-load.sh"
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
# This shell's own time holds its waited-for children's: both programs and the tools it ran.
for audio in dummy failing default; do
	audio_setup "$audio"
	load_start $$ "$xvfb_pid"
	alternate first_frame "$runs"
	bare="$(median "$work/bare.times")"
	game="$(median "$work/game.times")"
	echo "  audio $audio: game $game, bare $bare, ratio $(awk -v g="$game" -v b="$bare" 'BEGIN { printf "%.2f", g / b }'), others $(load_others $$ "$xvfb_pid")"
done

# The longest interval between two frames in the two seconds after the first, in milliseconds,
# of "$@" run with COOPDASH_FRAME_TIMES, or "-" when its frames do not cover those two seconds (a
# start that showed no second frame has measured nothing). Once the program says its first frame
# is shown, the game runs 2.2 s more and is then stopped; the bare program draws its pictures
# for 2.2 s after its first frame and stops by itself.
longest_interval() {
	rm -f "$work/frames"
	: >"$work/err"
	COOPDASH_FRAME_TIMES="$work/frames" COOPDASH_LOOP_SECONDS=2.2 "$@" >/dev/null 2>"$work/err" &
	pid=$!
	until grep -q "first frame shown" "$work/err"; do
		kill -0 "$pid" 2>/dev/null || break
		sleep 0.05
	done
	case "$1" in
	*bare_window) ;;
	*)
		sleep 2.2
		kill "$pid" 2>/dev/null || true
		;;
	esac
	wait "$pid" 2>/dev/null || true
	if [ -e "$work/frames" ]; then awk -f "$here/lib/longest-interval.awk" "$work/frames"; else echo -; fi
}

echo "longest frame interval in the 2 s after the first frame, $hitch_runs starts (ms):"
for audio in dummy failing default; do
	audio_setup "$audio"
	load_start $$ "$xvfb_pid"
	alternate longest_interval "$hitch_runs"
	echo "  hitch audio $audio: game $(echo $(cat "$work/game.times")); bare $(echo $(cat "$work/bare.times")); others $(load_others $$ "$xvfb_pid")"
done
