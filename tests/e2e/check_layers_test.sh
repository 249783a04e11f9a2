#!/bin/sh
# tools/check-layers.sh on a small tree of its own: the includes a layer may make pass, and each
# way of including a layer above (a folder path, an angle-bracket path, a path that climbs with
# "..", a folder in no layer) is caught and named by file and line; then the real tree.
#   check_layers_test.sh SOURCE_DIR
set -u
source_dir="$1"
script="$source_dir/tools/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
	echo "FAIL: $1"
	sed 's/^/  | /' "$work/out"
	failures=$((failures + 1))
}

# A tree whose every include is allowed: own folder, lower layers, libraries, paths inside the
# folder, and ".." paths that stay inside it or lead down.
fixture() {
	rm -rf "$work/src"
	mkdir -p "$work/src/platform/physics" "$work/src/vocabulary" "$work/src/level/parts" \
		"$work/src/hud"
	cat >"$work/src/level/Level.cpp" <<'EOF'
#include "level/Level.h"
#include "Level.h"
#include "parts/Part.h"
#include "vocabulary/Keys.h"
#include <platform/Node.h>
#include "../platform/Node.h"
#  include   "actors/Chicken.h"
#include <nlohmann/json.hpp>
#include <SDL2/SDL.h>
// #include "hud/Status.h" in a comment is not an include
EOF
	printf '#include "../Level.h"\n#include "../../vocabulary/Keys.h"\n' >"$work/src/level/parts/Part.h"
	printf '#include "../Node.h"\n#include "../level/Thing.h"\n' >"$work/src/platform/physics/Body.h"
	printf '#include "level/Level.h"\n' >"$work/src/hud/Status.h"
	printf '#include "hud/Status.h"\n' >"$work/src/main.cpp"
}

run() {
	sh "$script" "$work/src" >"$work/out" 2>&1
}

fixture
run || fail "a tree of allowed includes is refused"
grep -q "every folder of .* includes only its own layer" "$work/out" || fail "no word that all is well"

# file | include line | what the report must name
while IFS='|' read -r file include named; do
	fixture
	printf '%s\n' "$include" >>"$work/src/$file"
	line=$(wc -l <"$work/src/$file" | tr -d ' ')
	if run; then
		fail "$include in src/$file is let through"
	elif ! grep -qF "src/$file:$line:" "$work/out" || ! grep -qF "$named" "$work/out"; then
		fail "$include in src/$file is refused without naming src/$file:$line and '$named'"
	fi
done <<'EOF'
level/Level.cpp|#include "hud/Status.h"|src/level/ includes src/hud/
level/Level.cpp|#include "../hud/Status.h"|src/level/ includes src/hud/
level/Level.cpp|#include <hud/Status.h>|src/level/ includes src/hud/
level/Level.cpp|#include "./../hud/Status.h"|src/level/ includes src/hud/
level/parts/Part.h|#include "../../hud/Status.h"|src/level/ includes src/hud/
platform/physics/Body.h|#include "../../level/Level.h"|src/platform/ includes src/level/
vocabulary/Keys.h|	#	include <actors/Chicken.h>|src/vocabulary/ includes src/actors/
EOF

fixture
mkdir "$work/src/extras"
printf '#include "platform/Node.h"\n' >"$work/src/extras/Extra.cpp"
if run; then
	fail "a folder in no layer is let through"
elif ! grep -qF "src/extras/ is in no layer" "$work/out"; then
	fail "a folder in no layer is refused without saying so"
fi

sh "$script" "$source_dir/src" >"$work/out" 2>&1 || fail "the game's own tree is refused"

[ "$failures" -eq 0 ] || exit 1
echo "check-layers: the allowed includes pass, each include into a higher layer is caught"
