# shellcheck shell=sh
# Sourced by the bench scripts: how busy the rest of the machine kept its processors while they
# measured, so that a figure of time is judged only where nothing else competed with it.
#   load_start PID...   begin a span; PIDS are the measured side's own processes (their waited
#                       children count as theirs)
#   load_others PID...  the processors' worth of the rest of the machine's work since
#                       load_start, the same PIDS left out (0.5: half a processor busy all along)

# The processor time the whole machine has spent busy, in clock ticks (/proc/stat's first line).
machine_ticks() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9; exit }' /proc/stat; }
# The time processes PIDS and their waited-for children have spent, in clock ticks (utime, stime,
# cutime and cstime of /proc/PID/stat, read after its name); a process that is gone counts 0.
own_ticks() {
	total=0
	for p in "$@"; do
		t="$(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null | awk '{ print $12 + $13 + $14 + $15 }')" || t=0
		total=$((total + ${t:-0}))
	done
	echo "$total"
}
load_now_ms() { echo $(($(date +%s%N) / 1000000)); }

load_start() {
	load_machine="$(machine_ticks)"
	load_own="$(own_ticks "$@")"
	load_ms="$(load_now_ms)"
}
load_others() {
	awk -v all=$(($(machine_ticks) - load_machine)) -v own=$(($(own_ticks "$@") - load_own)) \
		-v tick="$(getconf CLK_TCK)" -v ms=$(($(load_now_ms) - load_ms)) 'BEGIN {
			busy = ms > 0 ? (all - own) / tick / (ms / 1000) : 0
			printf "%.2f", busy < 0 ? 0 : busy }'
}
