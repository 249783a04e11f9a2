#!/bin/sh
# Checks that the releases agree: the version in CMakeLists.txt is the newest in NEWS.md, and
# NEWS.md, debian/changelog and the AppStream metainfo name the same releases (version and
# date) in the same order, newest first; the manual page's header names the newest. Says what
# differs and fails.
#   tools/check-versions.sh [SOURCE_DIR]
set -eu
source="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

version="$("$source/tools/version.sh" "$source")"
# One "VERSION DATE" a line from each, newest first.
sed -n 's/^## \([^ ]*\) (\([0-9-]*\))$/\1 \2/p' "$source/NEWS.md" >"$work/news"
# The trailer's date, as "Tue, 05 Jan 2027 ...", turned into 2027-01-05.
awk '
	/^[a-z0-9][a-z0-9+.-]* \(/ { gsub(/[()]/, "", $2); version = $2 }
	/^ -- / {
		split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", months, " ")
		for (i = 1; i <= NF; i++) if ($i ~ /^[A-Z][a-z][a-z],$/) break
		for (m = 1; m <= 12; m++) if (months[m] == $(i + 2)) break
		printf "%s %s-%02d-%02d\n", version, $(i + 3), m, $(i + 1)
	}' "$source/debian/changelog" >"$work/debian"
sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' \
	"$source/tools/coopdash.metainfo.xml" >"$work/metainfo"

status=0
[ -s "$work/news" ] || { echo "NEWS.md names no release (a heading '## VERSION (YYYY-MM-DD)')"; status=1; }
newest="$(sed -n '1s/ .*//p' "$work/news")"
[ "$newest" = "$version" ] || {
	echo "CMakeLists.txt says version $version, the newest release in NEWS.md is ${newest:-none}"
	status=1
}
# The page's .TH line: .TH COOPDASH 6 DATE "Coopdash VERSION" ...
sed -n 's/^\.TH COOPDASH 6 \([0-9-]*\) "Coopdash \([^"]*\)".*/\2 \1/p' "$source/docs/coopdash.6" >"$work/manual"
head -n 1 "$work/news" | diff - "$work/manual" >"$work/diff" || {
	echo "the newest release of NEWS.md (<) and the header of docs/coopdash.6 (>) differ:"
	cat "$work/diff"
	status=1
}
for other in debian metainfo; do
	diff "$work/news" "$work/$other" >"$work/diff" || {
		case "$other" in
		debian) name=debian/changelog ;;
		metainfo) name=tools/coopdash.metainfo.xml ;;
		esac
		echo "the releases of NEWS.md (<) and $name (>) differ:"
		cat "$work/diff"
		status=1
	}
done
[ "$status" -eq 0 ] && echo "version $version: NEWS.md, debian/changelog, the metainfo and the manual page agree"
exit "$status"
