#!/bin/sh
# Checks that the game's folders under src/ include only downwards. The layers, bottom first:
#   platform    the engine layer; includes nothing of the game
#   vocabulary  what every game folder shares: the visible area, the stored settings' keys
#   actors      the chicken, the birds, the eagle, the egg, the background
#   level       the level core, its tables and the nine level layers
#   hud         the heads-up display, its end panels, the progress rules, the pause scene
#   scenes      welcome, level selection, the game scene; the scene flow the HUD asks for
#   app         the application object and the command line
#   driver      the scenario driver and the session recorder, which drive the application
# A file may include its own folder and any folder below it. The files at src/'s top (main.cpp,
# main_web.cpp) stand above every layer. Angle-bracket includes are libraries and are not read.
#   tools/check-layers.sh [SRC_FOLDER]   (default: src)
set -eu
src="${1:-src}"
layers="platform vocabulary actors level hud scenes app driver"
[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }

rank() {
	i=0
	for layer in $layers; do
		[ "$layer" = "$1" ] && { echo "$i"; return; }
		i=$((i + 1))
	done
	echo ""
}

status=0
for dir in "$src"/*/; do
	folder=$(basename "$dir")
	own=$(rank "$folder")
	if [ -z "$own" ]; then
		echo "check-layers: src/$folder/ is in no layer: add it to the list in $0" >&2
		status=1
		continue
	fi
	# file:line:#include "folder/..."
	grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$dir" --include='*.h' \
		--include='*.cpp' | while IFS= read -r hit; do
		target=$(printf '%s\n' "$hit" | sed -E 's/^[^"]*"([^/"]+)\/.*/\1/')
		theirs=$(rank "$target")
		[ -z "$theirs" ] && continue # not a folder of src/ (a path inside the folder's own tree)
		if [ "$theirs" -gt "$own" ]; then
			echo "check-layers: ${hit#"$src"/}" >&2
			echo "  src/$folder/ includes src/$target/, a layer above it: move the shared part down or call up through an interface" >&2
			echo x
		fi
	done >"${TMPDIR:-/tmp}/check-layers.$$"
	if [ -s "${TMPDIR:-/tmp}/check-layers.$$" ]; then
		status=1
	fi
	rm -f "${TMPDIR:-/tmp}/check-layers.$$"
done
[ "$status" -eq 0 ] && echo "check-layers: every folder of $src includes only its own layer and those below"
exit "$status"
