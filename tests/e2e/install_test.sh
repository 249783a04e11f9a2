#!/bin/sh
# Installs the build into a scratch prefix, checks the desktop layout (and validates the desktop
# entry and the AppStream metainfo where their tools are present), then plays level 1 headless
# with the installed game from another folder while the source tree's assets are out of reach:
# the game must find its own under the prefix. Last, uninstalls and checks that nothing is left
# but the folder that was there before, and that a second uninstall finds nothing to remove.
# The prefix has a blank in its name, which the desktop entry's Exec line must quote.
#   install_test.sh BUILD_DIR SOURCE_ASSETS
set -eu
build="$1"
source_assets="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/the prefix"
# There before the install: the uninstall must leave it.
mkdir -p "$prefix/share"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
	cat "$work/install.log"
	exit 1
}
for file in bin/coopdash share/coopdash/image/Chicken.png share/coopdash/sounds/whenFly.wav \
	share/coopdash/fonts/futura-48.fnt share/applications/coopdash.desktop \
	share/icons/hicolor/256x256/apps/coopdash.png share/metainfo/org.coopdash.coopdash.metainfo.xml; do
	[ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
exec_line="$(grep '^Exec=' "$prefix/share/applications/coopdash.desktop")"
[ "$exec_line" = "Exec=\"$prefix/bin/coopdash\"" ] || {
	echo "the desktop entry does not name the installed executable: $exec_line"
	exit 1
}
if command -v desktop-file-validate >/dev/null; then
	desktop-file-validate "$prefix/share/applications/coopdash.desktop"
fi
if command -v appstreamcli >/dev/null; then
	appstreamcli validate --no-net "$prefix/share/metainfo/org.coopdash.coopdash.metainfo.xml" >"$work/appstream.log" || {
		cat "$work/appstream.log"
		exit 1
	}
fi

# START, level 1, three seconds of play.
cat >"$work/level1.scenario" <<'SCRIPT'
launch
tap 136 290
wait 1.5
tap 56 360
wait 3
dump
SCRIPT
mkdir "$work/elsewhere"
play='cd "$1" && "$2/bin/coopdash" --headless --script level1.scenario --verbose'
# Where this may make a mount namespace of its own (root, as CI runs), an empty folder covers
# the source tree's assets for the game alone; elsewhere the log says which folder it took.
if unshare -m --propagation private true 2>/dev/null; then
	hide='mount -t tmpfs none "$3" && '
	echo "  the source assets at $source_assets are hidden from the game"
else
	hide=''
	echo "  no mount namespace here: the source assets stay in reach, the log must name the prefix"
fi
cp "$work/level1.scenario" "$work/elsewhere/"
run() {
	if [ -n "$hide" ]; then
		unshare -m --propagation private sh -c "$hide$play" sh "$work/elsewhere" "$prefix" "$source_assets"
	else
		sh -c "$play" sh "$work/elsewhere" "$prefix"
	fi
}
run >"$work/dump.json" 2>"$work/err.log" || {
	echo "the installed game failed"
	cat "$work/err.log"
	exit 1
}
grep -q "\[assets\]: $prefix/share/coopdash\$" "$work/err.log" || {
	echo "the installed game did not take its assets from $prefix/share/coopdash:"
	cat "$work/err.log"
	exit 1
}
if grep -v '^coopdash: debug' "$work/err.log" | grep -q .; then
	echo "the installed game warned:"
	cat "$work/err.log"
	exit 1
fi
# A picture that does not load is a warning (above); these say the level is the one played.
for part in '"class":"GameLayer1"' '"image":"image/Chicken'; do
	grep -qF "$part" "$work/dump.json" || {
		echo "the installed game's dump has no $part: $(cut -c1-300 "$work/dump.json")"
		exit 1
	}
done

"$here/../../tools/uninstall.sh" "$build/install_manifest.txt" >/dev/null
left="$(find "$prefix" -mindepth 1 ! -path "$prefix/share")"
[ -z "$left" ] || { echo "left after uninstalling: $left"; exit 1; }
[ -d "$prefix/share" ] || { echo "the uninstall removed a folder that was there before"; exit 1; }
again="$("$here/../../tools/uninstall.sh" "$build/install_manifest.txt")" || {
	echo "a second uninstall failed: $again"
	exit 1
}
echo "$again" | grep -q "^nothing to remove" || { echo "a second uninstall says: $again"; exit 1; }
echo "install test passed"
