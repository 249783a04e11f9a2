#!/bin/sh
# Builds the Debian package from a copy of the source tree (the build folder and .git left
# out), so that dpkg-buildpackage's output and debhelper's files stay out of the tree: the
# package, its debug symbols and the .changes and .buildinfo files land in OUT_DIR.
#   tools/build-deb.sh OUT_DIR
set -eu
out="${1:?usage: $0 OUT_DIR}"
source="$(cd "$(dirname "$0")/.." && pwd)"
version="$("$source/tools/version.sh" "$source")"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
tree="$out/coopdash-$version"
rm -rf "$tree"
mkdir "$tree"
(cd "$source" && tar --exclude=./build --exclude=./.git -cf - .) | (cd "$tree" && tar -xf -)
rm -f "$out"/coopdash_"$version"_*.deb "$out"/coopdash-dbgsym_"$version"_*.deb \
	"$out"/coopdash_"$version"_*.changes "$out"/coopdash_"$version"_*.buildinfo
log="$out/dpkg-buildpackage.log"
echo "Building the Debian package coopdash $version in $tree (the log: $log)"
(cd "$tree" && dpkg-buildpackage -us -uc -b) >"$log" 2>&1 || {
	echo "error: dpkg-buildpackage failed; the end of its log:" >&2
	tail -n 40 "$log" >&2
	exit 1
}
ls "$out"/coopdash_"$version"_*.deb
