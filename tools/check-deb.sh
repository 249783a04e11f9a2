#!/bin/sh
# Checks the Debian package that tools/build-deb.sh built into OUT_DIR:
#   - its files are exactly the game in /usr/games, every asset the game loads under
#     /usr/share/games/coopdash/, the desktop entry, the icons, the metainfo, the manual page,
#     the changelog and the copyright file;
#   - lintian --pedantic finds no error and no warning (any other tag is shown);
#   - the game in it is hardened and stripped and names no folder of the build
#     (tools/check-hardening.sh).
#   tools/check-deb.sh OUT_DIR
set -eu
out="${1:?usage: $0 OUT_DIR}"
source="$(cd "$(dirname "$0")/.." && pwd)"
version="$("$source/tools/version.sh" "$source")"
deb="$(ls "$out"/coopdash_"$version"_*.deb)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# What the package must hold, made from the source tree: the asset folders but the font's
# licence (in the copyright file) and the desktop's icons (in the icon theme).
{
	echo /usr/games/coopdash
	(cd "$source/assets" && find image sounds fonts -type f ! -name LICENSE) |
		sed 's|^|/usr/share/games/coopdash/|'
	echo /usr/share/games/coopdash/icon/coopdash-256.png
	echo /usr/share/applications/coopdash.desktop
	for size in 32 48 64 128 256; do
		echo "/usr/share/icons/hicolor/${size}x$size/apps/coopdash.png"
	done
	echo /usr/share/icons/hicolor/scalable/apps/coopdash.svg
	echo /usr/share/metainfo/org.coopdash.coopdash.metainfo.xml
	echo /usr/share/man/man6/coopdash.6.gz
	echo /usr/share/doc/coopdash/changelog.gz
	echo /usr/share/doc/coopdash/copyright
} | sort >"$work/wanted"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort >"$work/held"
diff "$work/wanted" "$work/held" >"$work/diff" || {
	echo "$deb holds other files than it should (< missing, > not wanted):"
	cat "$work/diff"
	status=1
}

# Lintian's own warning about running as root is no tag of the package.
lintian --pedantic --info "$out"/coopdash_"$version"_*.changes 2>&1 |
	grep -v '^running with root privileges' >"$work/lintian" || true
if grep -q '^[EW]: ' "$work/lintian"; then
	echo "lintian --pedantic finds errors or warnings in the package:"
	status=1
fi
cat "$work/lintian"

dpkg-deb -x "$deb" "$work/root"
"$source/tools/check-hardening.sh" "$work/root/usr/games/coopdash" "$source" "$out" || status=1

[ "$status" -eq 0 ] && echo "$deb: its files, lintian --pedantic and the hardening are as they should be"
exit "$status"
