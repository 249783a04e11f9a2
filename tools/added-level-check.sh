#!/bin/sh
# Adds a level after the last one exactly as docs/levels.md says, in a clone of the committed
# HEAD, and runs make test there: the proof that the page lists every file a new level touches.
# The new level is the last one's row again under the next number, so its scenario file is the
# last one's with the level's key, class and stored number changed. Prints the files whose own
# determinism hash changed, which the page says are only the new one and those that end on
# level selection.
#   tools/added-level-check.sh   (JOBS=N for the build; the clone is removed afterwards)
set -eu
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q --no-hardlinks . "$work/coopdash"
cd "$work/coopdash"

fail() {
	echo "added-level-check: $1; docs/levels.md no longer matches the tree" >&2
	exit 1
}
# Replaces file with what the filter command makes of it; fails when nothing changed.
edit() {
	file="$1"
	shift
	"$@" <"$file" >"$file.new"
	cmp -s "$file" "$file.new" && fail "step for $file changed nothing"
	mv "$file.new" "$file"
}

last="$(sed -n 's/.*kLevelCount = \([0-9][0-9]*\) + COOPDASH_SCRATCH_LEVEL.*/\1/p' src/level/LevelTable.h)"
[ -n "$last" ] || fail "no 'kLevelCount = N + COOPDASH_SCRATCH_LEVEL' in src/level/LevelTable.h"
new=$((last + 1))
echo "added-level-check: level $new after level $last, as docs/levels.md says, in $work/coopdash"

# 1. The row, after the last one and before the scratch row.
edit src/level/LevelTable.cpp awk -v last="$last" -v new="$new" '
	$0 ~ "^ *\\{\\.number = " last "," { copying = 1 }
	copying && /^#if COOPDASH_SCRATCH_LEVEL/ { copying = 0; printf "%s", row }
	copying {
		line = $0
		if (!renumbered) { sub("\\.number = " last ",", ".number = " new ",", line); renumbered = 1 }
		row = row line "\n"
	}
	{ print }'
# 2. The class, a copy of GameLayer1.h.
sed -e "s/GameLayer1\\b/GameLayer$new/g" -e "s/, 1>/, $new>/" -e "s/Level 1\\b/Level $new/g" \
	src/level/GameLayer1.h >"src/level/GameLayer$new.h"
# 3. The factory entry.
edit src/level/LevelLayerFactory.cpp sed \
	-e "s|^#include \"level/GameLayer$last.h\"|&\\n#include \"level/GameLayer$new.h\"|" \
	-e "s|&create<GameLayer$last>,|& \\&create<GameLayer$new>,|"
# 4. The count.
edit src/level/LevelTable.h sed "s/kLevelCount = $last + /kLevelCount = $new + /"

# 5. The scenario file: the last level's, reaching the new level's key instead.
cell() { # level selection's key of level $1 on the 272 x 480 screen
	echo "$((136 + 80 * (($1 - 1) % 3 - 1))) $((360 - 100 * (($1 - 1) / 3)))"
}
sed -e "s/isLevel${last}Lock/isLevel${new}Lock/" -e "s/^tap $(cell "$last")\$/tap $(cell "$new")/" \
	-e "s/GameLayer$last\\b/GameLayer$new/g" -e "s|/settings/levelSelect $last\$|/settings/levelSelect $new|" \
	"tests/scenarios/level$last.scenario" >"tests/scenarios/level$new.scenario"
cmp -s "tests/scenarios/level$last.scenario" "tests/scenarios/level$new.scenario" &&
	fail "the scenario file is the last one's unchanged"
# 5b. The finale's scenario file: the new last level played to its win, and the finale's counts.
edit tests/scenarios/finale.scenario sed -e "s/isLevel${new}Lock/isLevel$((new + 1))Lock/" \
	-e "s/isLevel${last}Lock/isLevel${new}Lock/" -e "s/^tap $(cell "$last")\$/tap $(cell "$new")/" \
	-e "s/GameLayer$last\\b/GameLayer$new/g" -e "s/level${last}\(BestFrames\|Stars\)/level${new}\1/g" \
	-e "s/won \[$last\]/won [$new]/" -e "s/ of $last levels/ of $new levels/" \
	-e "s/ of $((3 * last))\"/ of $((3 * new))\"/"
# 6. The expected row, the last one's again under the new number.
edit tests/game/level/ExpectedLevels.h awk -v last="$last" -v new="$new" '
	$0 ~ "^ *\\{" last ",$" { copying = 1 }
	copying && /^    };/ { copying = 0; printf "%s", row }
	copying {
		line = $0
		if (!renumbered) { sub("\\{" last ",", "{" new ",", line); renumbered = 1 }
		row = row line "\n"
	}
	{ print }'

# 7. The pinned hash, stored again from the test build; then every test.
before="$(cat tests/scenarios/determinism.sha256)"
make test-build JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}" >"$work/build.log" 2>&1 || {
	tail -40 "$work/build.log" >&2
	fail "the build with level $new failed"
}
tools/determinism-hash.sh --update build/test/coopdash
echo "$before" | diff - tests/scenarios/determinism.sha256 | sed -n 's/^> [0-9a-f]* \(.*\.scenario\)$/  own hash changed: \1/p'
(cd build/test && ctest --output-on-failure -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}") ||
	fail "make test fails with level $new added"
echo "added-level-check: make test passes with level $new added as docs/levels.md says"
