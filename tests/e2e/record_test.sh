#!/bin/sh
# A session played in the real window on a virtual display with xdotool (clicks, held arrow
# keys, flaps, the pause scene's slider dragged) and recorded with --record, then replayed
# headless: the replay's final dump must be the state the window ended in, byte for byte.
#   record_test.sh COOPDASH_BINARY
set -eu
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
game_pid=""
finish() {
	[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
. "$here/../../tools/virtual-display.sh"
. "$here/window-leaks.sh"
. "$here/window-ready.sh"
trap finish EXIT

for tool in Xvfb xdotool; do
	command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh test installs it)"; exit 1; }
done
start_virtual_display 1024x1024x24 || exit 1

# Settings from an earlier run: level 2 open, a sensitivity of its own.
printf '{"isLevel2Lock": false, "response": 52.5, "levelSelect": 2}\n' >"$work/settings.json"
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
next_ready_file
env LSAN_OPTIONS="$leak_lsan" ASAN_OPTIONS="$leak_asan" LD_PRELOAD="$leak_preload" \
	COOPDASH_WINDOW_READY="$ready_file" "$game" --settings "$work/settings.json" --scale 1 \
	--record "$work/session.scenario" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
wait_for_window "$game_pid" "the recorded session"

# Scale 1: a point (x, y) of the game is the window's pixel (x, 480 - y).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
hold() { # key, seconds
	xdotool keydown --window "$window" "$1"
	sleep "$2"
	xdotool keyup --window "$window" "$1"
}
click 136 190 # START
sleep 1.5
# Level 1's key; once the level runs, these clicks are flaps.
for _ in 1 2 3; do
	click 56 120
	sleep 1.2
done
hold Right 1
for _ in 1 2 3; do
	xdotool key --window "$window" space
	sleep 0.3
done
hold Left 0.6
xdotool key --window "$window" Escape # pause
sleep 0.5
# Drag the sensitivity slider (136, 210 in points), then continue (161, 270).
xdotool mousemove --window "$window" 136 270 mousedown 1 mousemove --window "$window" 170 268 \
	mouseup 1
sleep 0.3
click 161 210
sleep 0.3
hold Right 0.5
click 200 300
sleep 1
# SDL turns the signal into a quit, as closing the window does.
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { echo "the game ended with status $status"; cat "$work/game.err"; exit 1; }

recorded="$(sed -n 's/^# recorded: //p' "$work/session.scenario")"
[ -n "$recorded" ] || { echo "the recording holds no final state"; cat "$work/session.scenario"; exit 1; }
for line in 'store bool isLevel2Lock false' 'store float response 52.5' 'key back' 'down ' 'move ' 'tilt 0.5 0 -1'; do
	grep -q "^$line" "$work/session.scenario" || { echo "the recording has no '$line' line"; exit 1; }
done
! grep '^# not exact' "$work/session.scenario" || { echo "the session should replay exactly"; exit 1; }
case "$recorded" in
*'"scenes":["GameScene"]'*'"class":"GameLayer1"'*) ;;
*) echo "the session did not end in level 1, unpaused: $(echo "$recorded" | cut -c1-300)"; exit 1 ;;
esac

"$game" --headless --script "$work/session.scenario" >"$work/replay.out" 2>"$work/replay.err" || {
	echo "the replay failed"
	cat "$work/replay.err"
	exit 1
}
replayed="$(tail -n 1 "$work/replay.out")"
if [ "$recorded" != "$replayed" ]; then
	echo "the replay ends elsewhere than the window did; first differences:"
	echo "$recorded" | tr ',' '\n' >"$work/recorded.txt"
	echo "$replayed" | tr ',' '\n' >"$work/replayed.txt"
	diff "$work/recorded.txt" "$work/replayed.txt" | head -n 20
	exit 1
fi
echo "record test: $(grep -c . "$work/session.scenario") lines replayed to the same state"

# Sessions that end abnormally: started, START clicked, two seconds of play, then the signal.
#   cut_session SIGNAL FILE
cut_session() {
	next_ready_file
	env LSAN_OPTIONS="$leak_lsan" ASAN_OPTIONS="$leak_asan" LD_PRELOAD="$leak_preload" \
		COOPDASH_WINDOW_READY="$ready_file" "$game" --settings "$work/settings.json" --scale 1 \
		--record "$2" >/dev/null 2>"$work/game.err" &
	game_pid=$!
	wait_for_window "$game_pid" "the $1 session"
	click 136 190
	sleep 2.5
	kill -s "$1" "$game_pid"
	status=0
	wait "$game_pid" || status=$?
	game_pid=""
}

# A closed terminal (SIGHUP) ends the game as closing its window does: the recording is whole.
cut_session HUP "$work/hangup.scenario"
[ "$status" -eq 0 ] || { echo "after SIGHUP the game ended with status $status"; cat "$work/game.err"; exit 1; }
grep -q '^# recorded: ' "$work/hangup.scenario" || { echo "SIGHUP left the recording unfinished"; exit 1; }

# Killed outright: every whole second of play before it is on disk, and it replays with a warning.
cut_session KILL "$work/killed.scenario"
[ "$(tail -c 1 "$work/killed.scenario" | od -An -c | tr -d ' ')" = '\n' ] || {
	echo "the killed session's file does not end with a whole line"
	exit 1
}
frames="$(awk '/^frames /{n += $2} END {print n + 0}' "$work/killed.scenario")"
[ "$frames" -ge 120 ] || { echo "the killed session kept $frames frames of about 210"; exit 1; }
"$game" --headless --script "$work/killed.scenario" >"$work/killed.out" 2>"$work/killed.err" || {
	echo "the killed session's replay failed"
	cat "$work/killed.err"
	exit 1
}
grep -q "the recording ends early, at frame $frames: the session did not finish" "$work/killed.err" || {
	echo "the killed session's replay did not warn: $(cat "$work/killed.err")"
	exit 1
}
grep -q '"recording":"unfinished"' "$work/killed.out" || { echo "the replay's dump is not marked"; exit 1; }

# The settings file is the game's: a recording never replaces it.
status=0
"$game" --settings "$work/settings.json" --record "$work/settings.json" >/dev/null 2>"$work/same.err" || status=$?
[ "$status" -eq 1 ] && grep -q "the game keeps its settings there" "$work/same.err" || {
	echo "--record on the settings file was not refused (status $status)"
	cat "$work/same.err"
	exit 1
}
json_ok="$(head -c 1 "$work/settings.json")"
[ "$json_ok" = '{' ] || { echo "the settings file was replaced"; exit 1; }
echo "record test passed: SIGHUP finishes a recording, SIGKILL loses at most its last second"
