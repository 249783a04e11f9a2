#!/bin/sh
# Replays one fixed script in the Debug, RelWithDebInfo and sanitizer builds of the game and
# checks that all three print the very same dumps: the optimiser, the sanitizers' checks and
# the build type must change nothing in a run (floating point, order of contacts, draws of the
# random generator). Not part of `make test`: it builds the game twice more.
#   tools/determinism-check.sh [SCRIPT]   (default: tests/scenarios/long-play.scenario)
# BUILD_ROOT (default build/determinism) holds the three builds; JOBS limits the compile.
set -eu
cd "$(dirname "$0")/.."
script="${1:-tests/scenarios/long-play.scenario}"
root="${BUILD_ROOT:-build/determinism}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ -r "$script" ] || { echo "cannot read the script $script" >&2; exit 1; }

mkdir -p "$root"
first=""
for config in Debug RelWithDebInfo sanitizer; do
	case "$config" in
	sanitizer) flags="-DCMAKE_BUILD_TYPE=Debug -DCOOPDASH_SANITIZE=ON" ;;
	*) flags="-DCMAKE_BUILD_TYPE=$config" ;;
	esac
	dir="$root/$config"
	# shellcheck disable=SC2086
	cmake -S . -B "$dir" $flags -DCOOPDASH_TESTS=OFF -DCOOPDASH_BENCH=OFF >"$root/$config.log" 2>&1 &&
		cmake --build "$dir" -j "$jobs" --target coopdash >>"$root/$config.log" 2>&1 || {
		echo "the $config build failed; see $root/$config.log" >&2
		exit 1
	}
	out="$root/$config.dumps"
	"$dir/coopdash" --headless --script "$script" >"$out" 2>"$root/$config.err" || {
		echo "the $config build did not run $script to its end:" >&2
		cat "$root/$config.err" >&2
		exit 1
	}
	echo "$config: $(wc -l <"$out") dumps"
	if [ -z "$first" ]; then
		first="$out"
	elif ! cmp -s "$first" "$out"; then
		echo "the $config build's dumps differ from the $(basename "$first" .dumps) build's:" >&2
		tr ',' '\n' <"$first" >"$first.lines"
		tr ',' '\n' <"$out" >"$out.lines"
		diff "$first.lines" "$out.lines" | head -n 20 >&2
		exit 1
	fi
done
echo "the same dumps in every build"
