#!/bin/sh
# Runs a command while the machine is kept busy: twice as many spinning processes as it has
# cores (BUSY_SPINNERS says otherwise), started before the command and stopped after it, however
# it ends. Each spinner also stops by itself once this script is gone, killed outright too.
# The command's exit status is this script's.
#   tools/busy-machine.sh COMMAND [ARGUMENT...]
set -eu
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
cores=$(nproc 2>/dev/null || echo 2)
spinners=${BUSY_SPINNERS:-$((2 * cores))}
me=$$
pids=""
stop() {
	# shellcheck disable=SC2086
	[ -z "$pids" ] || kill $pids 2>/dev/null || true
	pids=""
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM
trap 'stop; exit 129' HUP
i=0
while [ $i -lt "$spinners" ]; do
	# A shell builtin each turn: no process is started, the core stays busy.
	sh -c 'while kill -0 "$1" 2>/dev/null; do :; done' spinner "$me" &
	pids="$pids $!"
	i=$((i + 1))
done
echo "The machine is kept busy: $spinners spinning processes on $cores cores, while: $*"
status=0
"$@" || status=$?
stop
exit $status
