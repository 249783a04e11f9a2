#!/bin/sh
# The window as it is played: level 9 in the real window on a virtual display for SECONDS,
# opened through the menus by xdotool clicks (a settings file with every level unlocked) and
# played by xdotool key presses (flaps and tilts in a fixed pattern), beside the bare SDL program
# (tools/bare_window.cpp) in the same window size replaying DRAW_LIST, level 9's frame recorded
# by the bench (coopdash-bench writes BUILD_DIR/level9-draw-list.txt, the default), paced
# alike, for as long. For each SCALE it prints the frame-time distribution (from
# COOPDASH_FRAME_TIMES), the heap allocations a frame (counted by liballocation_count.so
# through LD_PRELOAD, over the play only), the peak resident memory (VmHWM) and how busy the
# rest of the machine was meanwhile (processors' worth) for both programs:
#   "  play scale 2 game: frames 10800, median 16.7, p99 17.9, p999 21.0, max 24.1, missed 0,
#    allocations 0.05, peak 112.3, others 0.02, renderer opengl"
#   "  play scale 2 bare: ..."
# A missed frame is an interval longer than 1.5 frames (25 ms): a picture that stayed on the
# screen for two refreshes or more.
#   tools/window-play-bench.sh BUILD_DIR [SECONDS [SCALES [DRAW_LIST]]]
# (default 180 s, scales "2 3")
# SHOT=PREFIX also saves the window's picture at the play's end as PREFIX-SCALE.png (ImageMagick's
# import), to see that it was level 9 that was played.
set -eu
build="$1"
seconds="${2:-180}"
scales="${3:-2 3}"
list="${4:-$build/level9-draw-list.txt}"
here="$(cd "$(dirname "$0")" && pwd)"
assets="$here/../assets"
counter="$build/liballocation_count.so"
for program in "$build/coopdash" "$build/bare_window" "$counter"; do
	[ -e "$program" ] || { echo "missing $program (make bench builds it)"; exit 1; }
done
[ -e "$list" ] || { echo "missing $list (coopdash-bench writes it, --short too)"; exit 1; }
for tool in Xvfb xdotool; do
	command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh test installs it)"; exit 1; }
done
work="$(mktemp -d)"
pid=""
finish() {
	[ -n "$pid" ] && kill "$pid" 2>/dev/null || true
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
. "$here/virtual-display.sh"
trap finish EXIT
start_virtual_display 2048x2048x24
export SDL_AUDIODRIVER=dummy

# How busy the rest of the machine was while a program played: every process's processor time
# but the program's (pid) and the display server's (xvfb_pid). A missed frame can only be blamed
# on the program when this is near 0.
. "$here/lib/machine-load.sh"

# Peak resident memory of process $1 in MB, read while it runs.
peak_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# The distribution of the frame intervals in $1 over the last $2 ms before the program stopped
# (the play), and the allocations a frame over it from the counter's file $3.
summary() { # $1 frame times, $2 span in ms, $3 the counter's file
	read -r noted total <"$3" || { noted=-1; total=0; }
	awk -v span="$2" -v noted="$noted" -v total="$total" '
		NR > 1 { t[++n] = $1 }
		END {
			m = 0; s = 0
			for (i = n; i >= 1 && s + t[i] <= span; --i) { s += t[i]; v[++m] = t[i] }
			for (i = 2; i <= m; ++i) { x = v[i]; j = i - 1
				while (j >= 1 && v[j] > x) { v[j + 1] = v[j]; --j } v[j + 1] = x }
			missed = 0
			for (i = 1; i <= m; ++i) if (v[i] > 25) ++missed
			printf "frames %d, median %.1f, p99 %.1f, p999 %.1f, max %.1f, missed %d, ", m,
				v[int((m + 1) / 2)], v[int(m * 0.99 + 0.5)], v[int(m * 0.999 + 0.5)], v[m], missed
			printf "allocations %.2f", noted < 0 || m == 0 ? -1 : (total - noted) / m
		}' "$1"
}

# Key presses that play: a flap (Space) about every 0.3 s, the tilt held left or right for a
# second or two in turn, for $1 seconds.
play_keys() {
	end=$(($(load_now_ms) + $1 * 1000))
	turn=0
	while [ "$(load_now_ms)" -lt "$end" ]; do
		turn=$((turn + 1))
		case $((turn % 3)) in
		0) side=Left ;;
		1) side=Right ;;
		*) side="" ;;
		esac
		if [ -n "$side" ]; then xdotool keydown --window "$window" "$side"; fi
		for _ in 1 2 3 4 5; do
			xdotool key --window "$window" space
			sleep 0.3
		done
		if [ -n "$side" ]; then xdotool keyup --window "$window" "$side"; fi
	done
}

for scale in $scales; do
	# The game: every level unlocked, level 9 chosen; START, then level 9's button.
	settings="$work/settings.json"
	cat >"$settings" <<JSON
{"levelSelect": 9, "firstPlayHintShown": true, "isLevel2Lock": false, "isLevel3Lock": false,
 "isLevel4Lock": false, "isLevel5Lock": false, "isLevel6Lock": false, "isLevel7Lock": false,
 "isLevel8Lock": false, "isLevel9Lock": false}
JSON
	rm -f "$work/frames" "$work/count"
	COOPDASH_FRAME_TIMES="$work/frames" COOPDASH_ALLOCATION_COUNT="$work/count" \
		LD_PRELOAD="$counter" "$build/coopdash" --verbose --scale "$scale" --settings "$settings" \
		>/dev/null 2>"$work/game.err" &
	pid=$!
	window="$(timeout 30 xdotool search --sync --name '^Coopdash$' | head -n 1)"
	[ -n "$window" ] || { echo "no window titled Coopdash"; cat "$work/game.err"; exit 1; }
	sleep 2
	# START at (136, 290) points and level 9 at (216, 160), from the bottom left.
	xdotool mousemove --window "$window" $((136 * scale)) $(((480 - 290) * scale)) click 1
	sleep 2.5
	xdotool mousemove --window "$window" $((216 * scale)) $(((480 - 160) * scale)) click 1
	sleep 2
	kill -USR1 "$pid"
	begin="$(load_now_ms)"
	load_start "$pid" "$xvfb_pid"
	play_keys "$seconds"
	if [ -n "${SHOT:-}" ]; then import -window "$window" "$SHOT-$scale.png"; fi
	peak="$(peak_mb "$pid")"
	others="$(load_others "$pid" "$xvfb_pid")"
	span=$(($(load_now_ms) - begin))
	kill "$pid"
	wait "$pid" 2>/dev/null || true
	pid=""
	renderer="$(sed -n 's/.* \([a-z0-9_]*\) renderer on .*/\1/p' "$work/game.err" | head -n 1)"
	echo "  play scale $scale game: $(summary "$work/frames" "$span" "$work/count"), peak $peak, others $others, renderer ${renderer:-unknown}"

	# The floor: the bare program, level 9's recorded frame replayed for as long.
	rm -f "$work/frames" "$work/count"
	COOPDASH_FRAME_TIMES="$work/frames" COOPDASH_ALLOCATION_COUNT="$work/count" \
		COOPDASH_LOOP_SECONDS=$((seconds + 3)) LD_PRELOAD="$counter" \
		"$build/bare_window" "$assets" "$scale" "$list" >/dev/null 2>"$work/bare.err" &
	pid=$!
	sleep 3
	peak=""
	if kill -USR1 "$pid" 2>/dev/null; then
		begin="$(load_now_ms)"
		load_start "$pid" "$xvfb_pid"
		sleep "$seconds"
		peak="$(peak_mb "$pid" 2>/dev/null)" || peak=""
		others="$(load_others "$pid" "$xvfb_pid")"
	fi
	status=0
	wait "$pid" 2>/dev/null || status=$?
	pid=""
	if [ "$status" -ne 0 ] || [ -z "$peak" ]; then
		echo "the bare program ended before its play was measured (status $status):"
		cat "$work/bare.err"
		exit 1
	fi
	echo "  play scale $scale bare: $(summary "$work/frames" "$(($(load_now_ms) - begin))" "$work/count"), peak $peak, others $others"
done
