# shellcheck shell=sh
# Sourced by the window tests. The game, given COOPDASH_WINDOW_READY=FILE, writes FILE once its
# first frame is on the screen, naming its X11 window: the tests wait for that instead of
# searching the display (a search fails when a window it lists goes away meanwhile).
#   next_ready_file: sets `ready_file`, a new name for the next start, to pass to the game
#   wait_for_window PID WHAT: waits while process PID runs (at most 5 minutes: a very busy
#   machine starts the window slowly) until its window is up; sets `window`, or says that WHAT
#   has no window, with the game's standard error from $work/game.err when it has one, and
#   exits 1.
ready_count=0
next_ready_file() {
	ready_count=$((ready_count + 1))
	ready_file="$work/window-ready-$ready_count"
}
wait_for_window() {
	waited=0
	while ! grep -q '^first-frame$' "$ready_file" 2>/dev/null; do
		if ! kill -0 "$1" 2>/dev/null || [ $waited -ge 3000 ]; then
			echo "no window for $2 (the game $(kill -0 "$1" 2>/dev/null && echo "showed none in 5 minutes" || echo ended))"
			[ -f "$work/game.err" ] && cat "$work/game.err"
			exit 1
		fi
		waited=$((waited + 1))
		sleep 0.1
	done
	window="$(sed -n 's/^window //p' "$ready_file")"
	[ -n "$window" ] || { echo "the game named no X11 window for $2"; exit 1; }
}
