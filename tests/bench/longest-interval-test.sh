#!/bin/sh
# The start-up script's longest interval after the first frame: a start whose frames cover the
# two seconds gives its longest interval within them, one that does not gives "-" (nothing
# measured), never 0.
set -eu
awk_file="$1/tools/lib/longest-interval.awk"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
check() { # $1 what, $2 expected, frame times on standard input
	cat >"$work/frames"
	got="$(awk -f "$awk_file" "$work/frames")"
	if [ "$got" != "$2" ]; then
		echo "FAIL: $1: got '$got', expected '$2'"
		failed=1
	fi
}
# 120 frames of 16.7 ms with one of 24 ms among them, and one of 40 ms after the two seconds.
{ echo 300; for i in $(seq 120); do if [ "$i" = 50 ]; then echo 24; else echo 16.7; fi; done; echo 40; } |
	check "two seconds of frames" 24.0
echo 300 | check "no frame after the first" -
{ echo 300; for _ in $(seq 60); do echo 16.7; done; } | check "one second of frames" -
: | check "an empty file" -
exit "$failed"
