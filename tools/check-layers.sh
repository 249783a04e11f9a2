#!/bin/sh
# Checks that the game's folders under src/ include only downwards. The layers, bottom first:
#   platform    the engine layer; includes nothing of the game
#   vocabulary  what every game folder shares: the visible area, the stored settings' keys
#   actors      the chicken, the birds, the eagle, the egg, the background
#   level       the level core, its rules, its tables and the level layers
#   hud         the heads-up display, its end panels, the progress rules, the pause scene
#   scenes      welcome, level selection, the game scene; the scene flow the HUD asks for
#   app         the application object and the command line
#   driver      the scenario driver and the session recorder, which drive the application
# A file may include its own folder and any folder below it. The files at src/'s top (main.cpp,
# main_web.cpp) stand above every layer. An include names a folder of src/ when its path starts
# with one ("hud/GamePause.h" or <hud/GamePause.h>: the build searches src/ for both) or when,
# taken from the including file's folder, it leads into one ("../hud/GamePause.h"). Other
# paths are the folder's own files or libraries (<nlohmann/json.hpp>). The whole tree is read by
# one grep and one awk.
#   tools/check-layers.sh [SRC_FOLDER]   (default: src)
set -eu
src="${1:-src}"
layers="platform vocabulary actors level hud scenes app driver"
[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }
src="${src%/}"

status=0
for dir in "$src"/*/; do
	folder=$(basename "$dir")
	case " $layers " in
	*" $folder "*) ;;
	*)
		echo "check-layers: src/$folder/ is in no layer: add it to the list in $0" >&2
		status=1
		;;
	esac
done

# file:line:text of every include line under a folder of src/, then one verdict per line.
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$src"/*/ --include='*.h' \
	--include='*.cpp' |
	awk -v src="$src/" -v layers="$layers" '
	BEGIN {
		n = split(layers, names, " ")
		for (i = 1; i <= n; i++) rank[names[i]] = i
		bad = 0
	}
	# The path with "." and ".." taken out, or "" when it climbs above its start.
	function normal(path,    parts, out, count, i, k) {
		count = split(path, parts, "/")
		k = 0
		for (i = 1; i <= count; i++) {
			if (parts[i] == "." || parts[i] == "") continue
			if (parts[i] == "..") { if (k == 0) return ""; k--; continue }
			out[++k] = parts[i]
		}
		path = ""
		for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
		return path
	}
	{
		# The file (relative to src/), the line number, the included path.
		file = $0
		sub(/:.*/, "", file)
		rest = substr($0, length(file) + 2)
		line = rest
		sub(/:.*/, "", line)
		text = substr(rest, length(line) + 2)
		if (!match(text, /["<][^">]*[">]/)) next
		included = substr(text, RSTART + 1, RLENGTH - 2)
		relative = substr(file, length(src) + 1)
		own = relative
		sub(/\/.*/, "", own)
		if (!(own in rank)) next # reported above
		target = ""
		if (included ~ /^\.\.?\//) {
			folder = relative
			sub(/\/[^\/]*$/, "", folder)
			resolved = normal(folder "/" included)
			if (resolved ~ /\//) {
				target = resolved
				sub(/\/.*/, "", target)
			}
		} else if (included ~ /\//) {
			target = included
			sub(/\/.*/, "", target)
		}
		if (!(target in rank) || rank[target] <= rank[own]) next
		printf "check-layers: src/%s:%s: %s\n", relative, line, text > "/dev/stderr"
		printf "  src/%s/ includes src/%s/, a layer above it: move the shared part down or call up through an interface\n", own, target > "/dev/stderr"
		bad = 1
	}
	END { exit bad }' || status=1

[ "$status" -eq 0 ] && echo "check-layers: every folder of $src includes only its own layer and those below"
exit "$status"
