#!/bin/sh
# The pinned determinism hash: every dump that the level scenario files (level<N>*.scenario) and
# long-play.scenario print, run headless by one build of the game, hashed (SHA-256) and compared
# with the hash stored in tests/scenarios/determinism.sha256. Any compiler, flag, library or
# code change that alters play changes it.
#   tools/determinism-hash.sh BINARY            check; exit 1 with the reason on a mismatch
#   tools/determinism-hash.sh --update BINARY   store BINARY's hash (a deliberate step: give the
#                                               reason in the commit that changes the file)
set -eu
cd "$(dirname "$0")/.."
update=false
if [ "${1:-}" = "--update" ]; then
	update=true
	shift
fi
binary="${1:-}"
[ -x "$binary" ] || { echo "determinism-hash: give the game's executable (not found: '$binary')" >&2; exit 2; }
pinned=tests/scenarios/determinism.sha256
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for script in tests/scenarios/level[0-9]*.scenario tests/scenarios/long-play.scenario; do
	name=$(basename "$script")
	if ! "$binary" --headless --script "$script" >"$work/$name.dumps" 2>"$work/$name.err"; then
		echo "determinism-hash: $script did not run to its end:" >&2
		cat "$work/$name.err" >&2
		exit 1
	fi
	# The file's name, then its dumps: a dump moving from one file to another changes the hash.
	printf '%s\n' "$name" >>"$work/all"
	cat "$work/$name.dumps" >>"$work/all"
	printf '%s %s\n' "$(sha256sum <"$work/$name.dumps" | cut -d' ' -f1)" "$name" >>"$work/each"
done
hash=$(sha256sum <"$work/all" | cut -d' ' -f1)

if $update; then
	{
		echo "# The pinned determinism hash (tools/determinism-hash.sh); then each file's own."
		echo "$hash all"
		cat "$work/each"
	} >"$pinned"
	echo "determinism-hash: stored $hash in $pinned"
	exit 0
fi

expected=$(grep -v '^#' "$pinned" | awk '$2 == "all" { print $1 }')
if [ "$hash" = "$expected" ]; then
	echo "determinism-hash: $hash, as pinned"
	exit 0
fi
echo "determinism-hash: the scenario files play differently from the pinned run" >&2
echo "  pinned $expected, this build $hash ($binary)" >&2
grep -v '^#' "$pinned" | awk '$2 != "all"' | while read -r want name; do
	got=$(awk -v n="$name" '$2 == n { print $1 }' "$work/each")
	[ "$got" = "$want" ] || echo "  $name differs" >&2
done
echo "  If the change of play is meant (a rule, a table, a compiler or library update), store" >&2
echo "  the new hash with: tools/determinism-hash.sh --update $binary" >&2
echo "  and say why in the commit that changes $pinned." >&2
exit 1
