#!/bin/sh
# Installs the build into a scratch prefix, checks the layout the build was configured with
# (and validates the desktop entry and the AppStream metainfo where their tools are present),
# then plays level 1 headless with the installed game from another folder while the source
# tree's assets are out of reach: the game must find its own under the prefix. Then stages the
# same install (DESTDIR) and checks that uninstalling either one leaves the other whole. Last,
# checks that nothing is left but the folder that was there before, and that a second uninstall
# finds nothing to remove.
# The prefix has a blank in its name, which the desktop entry's Exec line must quote.
# BINDIR, DATADIR, DATAROOTDIR, MANDIR and DOCDIR are the build's install folders (GNUInstallDirs),
# relative to the prefix.
#   install_test.sh BUILD_DIR SOURCE_ASSETS BINDIR DATADIR DATAROOTDIR MANDIR DOCDIR
set -eu
build="$1"
source_assets="$2"
bindir="$3"
datadir="$4"
datarootdir="$5"
mandir="$6"
docdir="$7"
here="$(cd "$(dirname "$0")" && pwd)"
uninstall="$here/../../tools/uninstall.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/the prefix"
# There before the install: the uninstall must leave it.
mkdir -p "$prefix/share"

installed="$bindir/coopdash $datadir/coopdash/image/Chicken.png $datadir/coopdash/sounds/whenFly.wav
$datadir/coopdash/fonts/futura-48.fnt $datadir/coopdash/icon/coopdash-256.png
$datarootdir/applications/coopdash.desktop $datarootdir/icons/hicolor/32x32/apps/coopdash.png
$datarootdir/icons/hicolor/48x48/apps/coopdash.png $datarootdir/icons/hicolor/64x64/apps/coopdash.png
$datarootdir/icons/hicolor/128x128/apps/coopdash.png $datarootdir/icons/hicolor/256x256/apps/coopdash.png
$datarootdir/icons/hicolor/scalable/apps/coopdash.svg $mandir/man6/coopdash.6
$datarootdir/metainfo/org.coopdash.coopdash.metainfo.xml $docdir/LICENSE $docdir/LICENSE.font"
# Fails, naming it, on the first file of the list that is not under the folder $1.
check_installed() {
	echo "$installed" | tr ' ' '\n' | while IFS= read -r file; do
		[ -f "$1/$file" ] || { echo "not installed: $1/$file"; exit 1; }
	done
}
# Every file and folder under $1, one a line.
contents() {
	(cd "$1" && find . | sort)
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
	cat "$work/install.log"
	exit 1
}
check_installed "$prefix"
desktop="$prefix/$datarootdir/applications/coopdash.desktop"
exec_line="$(grep '^Exec=' "$desktop")"
[ "$exec_line" = "Exec=\"$prefix/$bindir/coopdash\"" ] || {
	echo "the desktop entry does not name the installed executable: $exec_line"
	exit 1
}
if command -v desktop-file-validate >/dev/null; then
	desktop-file-validate "$desktop"
fi
if command -v appstreamcli >/dev/null; then
	# Not even a pedantic note: a software centre shows what the file says as it stands.
	appstreamcli validate --pedantic --no-net "$prefix/$datarootdir/metainfo/org.coopdash.coopdash.metainfo.xml" >"$work/appstream.log" &&
		! grep -q '^[A-Z]: ' "$work/appstream.log" || {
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
play='cd "$1" && "$2/$4/coopdash" --headless --script level1.scenario --verbose'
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
		unshare -m --propagation private sh -c "$hide$play" sh "$work/elsewhere" "$prefix" "$source_assets" "$bindir"
	else
		sh -c "$play" sh "$work/elsewhere" "$prefix" "" "$bindir"
	fi
}
run >"$work/dump.json" 2>"$work/err.log" || {
	echo "the installed game failed"
	cat "$work/err.log"
	exit 1
}
grep -q "\[assets\]: $prefix/$datadir/coopdash\$" "$work/err.log" || {
	echo "the installed game did not take its assets from $prefix/$datadir/coopdash:"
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

# The same install staged for packaging, with the install above as the decoy outside the
# stage: uninstalling the stage leaves it whole; and the staged install keeps lists of its own,
# so that uninstalling the system's install afterwards leaves the stage whole.
stage="$work/stage"
stage_install() {
	DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
		cat "$work/install.log"
		exit 1
	}
}
mkdir "$stage"
stage_install
check_installed "$stage$prefix"
contents "$prefix" >"$work/system.before"
"$uninstall" "$build" "$stage/" >/dev/null
contents "$prefix" >"$work/system.after"
diff "$work/system.before" "$work/system.after" || {
	echo "uninstalling the staged install changed the install outside the stage (above)"
	exit 1
}
left="$(find "$stage" -mindepth 1)"
[ -z "$left" ] || { echo "left in the stage after uninstalling it: $left"; exit 1; }
stage_install
contents "$stage" >"$work/stage.before"

"$uninstall" "$build" >/dev/null
left="$(find "$prefix" -mindepth 1 ! -path "$prefix/share")"
[ -z "$left" ] || { echo "left after uninstalling: $left"; exit 1; }
[ -d "$prefix/share" ] || { echo "the uninstall removed a folder that was there before"; exit 1; }
contents "$stage" >"$work/stage.after"
diff "$work/stage.before" "$work/stage.after" || {
	echo "uninstalling the system's install changed the staged one (above)"
	exit 1
}
again="$("$uninstall" "$build")" || {
	echo "a second uninstall failed: $again"
	exit 1
}
echo "$again" | grep -q "^nothing to remove" || { echo "a second uninstall says: $again"; exit 1; }
"$uninstall" "$build" "$stage" >/dev/null
rm -r "$build/staged/$(printf '%s' "$stage" | md5sum | cut -c1-32)"
echo "install test passed"
