#!/bin/sh
# Without a display the game says why it cannot open its window, first and alone (not what the
# display libraries print while SDL tries them), points to `coopdash --help`, which describes the
# headless mode, leaves the settings file alone, and exits with status 1. With --verbose the
# libraries' lines are in the debug log.
#   no_display_test.sh COOPDASH_BINARY
set -u
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
	echo "$1"
	exit 1
}
# Without XDG_RUNTIME_DIR the Wayland library prints its own error while SDL tries it.
nodisplay() {
	env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
		"$game" --settings "$work/settings.json" "$@" 2>&1
}
out="$(nodisplay)"
status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "expected status 1, got $status"
echo "$out" | head -n 1 | grep -q '^coopdash: no display' || fail "the first line is not the game's own message"
echo "$out" | head -n 1 | grep -q 'no X11 or Wayland display answered\.$' ||
	fail "the first line does not say in plain words why there is no window"
echo "$out" | grep -v -q -e '^coopdash: ' -e '^To run the game without a window' \
	-e '^  coopdash --headless --script FILE$' -e "^'coopdash --help' describes" &&
	fail "lines that are not the game's own message"
[ "$(echo "$out" | wc -l)" -eq 4 ] || fail "the message is not its four lines alone"
echo "$out" | grep -q -- "coopdash --help" || fail "the message does not point to coopdash --help"
echo "$out" | grep -q "docs/" && fail "the message points to a source-tree document"
[ -e "$work/settings.json" ] && fail "a run that cannot play made the settings file"

help="$("$game" --help)" || fail "--help failed"
for part in "--headless --script FILE" "launch" "tap X Y" "dump" "screenshot PATH"; do
	echo "$help" | grep -q -- "$part" || fail "--help does not describe the headless mode: no '$part'"
done

verbose="$(nodisplay --verbose)"
echo "$verbose" | grep -q "XDG_RUNTIME_DIR" ||
	echo "  (no display library printed anything here; the debug log has nothing to keep)"
echo "$verbose" | grep "XDG_RUNTIME_DIR" | grep -q -v "debug" &&
	fail "with --verbose the display library's line is not in the debug log"
echo "no-display test passed"
