#!/bin/sh
# Runs each fuzz target for a set time on a copy of its seed corpus, and says how many inputs
# each ran. A crash or sanitizer report stops with the failing input kept in the work folder:
# copy it into tests/fuzz/corpus/NAME/ so the ordinary tests replay it, and mend the code.
#   tests/fuzz/run.sh BUILD_DIR SECONDS
set -eu
build="$1"
seconds="$2"
source="$(cd "$(dirname "$0")" && pwd)"
work="$build/fuzz-work"
status=0
for name in font settings script; do
	mkdir -p "$work/$name/corpus" "$work/$name/found"
	cp "$source/corpus/$name/"* "$work/$name/corpus/"
	log="$work/$name/log.txt"
	if "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
		-rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/$name/found/" \
		"$work/$name/corpus" >"$log" 2>&1; then
		result="no fault"
	else
		result="FAULT: see $log and $work/$name/found/"
		status=1
	fi
	runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
	echo "$name: ${runs:-?} inputs in $seconds s, $result"
done
exit "$status"
