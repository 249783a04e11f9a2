#!/bin/sh
# Debian's source packages, for the libraries that are built from their sources (the browser
# build's, and the desktop's release Chipmunk):
#   debian-sources.sh                  makes them reachable for `apt-get source`: when no deb-src
#                                      entry is configured, adds one for each deb entry already
#                                      configured (same mirrors, suites and components), in a file
#                                      of its own, and updates the package lists
#   debian-sources.sh version PACKAGE  prints the version `apt-get source PACKAGE` fetches
#   debian-sources.sh fetch PACKAGE FOLDER  fetches and unpacks it; prints the path of its
#                                      source folder, made inside FOLDER
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib/sudo.sh"

# version PACKAGE: from the name of the .dsc file apt would fetch (nothing is downloaded).
version() {
	"$here/debian-sources.sh"
	apt-get source --print-uris -qq "$1" 2>/dev/null |
		sed -n "s/^'[^']*' [^_ ]*_\([^ ]*\)\.dsc .*/\1/p" | head -n 1
}

# fetch PACKAGE FOLDER. As root, apt downloads as its own user `_apt`, who must be able to
# write where it downloads (else apt warns and downloads as root): the files go to a folder of
# their own in /tmp that `_apt` owns, then the unpacked source moves into FOLDER.
fetch() {
	"$here/debian-sources.sh"
	mkdir -p "$2"
	download="$(mktemp -d "${TMPDIR:-/tmp}/coopdash-source.XXXXXX")"
	trap 'rm -rf "$download"' EXIT
	if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
		chown _apt "$download"
	fi
	if ! (cd "$download" && apt-get source -qq "$1" >"$download/apt.log" 2>&1); then
		echo "error: apt-get source $1 failed:" >&2
		cat "$download/apt.log" >&2
		exit 1
	fi
	found=$(find "$download" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
	[ -n "$found" ] || { echo "error: apt-get source $1 left no source folder" >&2; exit 1; }
	rm -rf "$2/$(basename "$found")"
	mv "$found" "$2/"
	echo "$2/$(basename "$found")"
}

case "${1:-}" in
version) version "$2"; exit 0 ;;
fetch) fetch "$2" "$3"; exit 0 ;;
"") ;;
*) echo "usage: $0 [version PACKAGE | fetch PACKAGE FOLDER]" >&2; exit 2 ;;
esac

if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
	exit 0
fi

need_root "apt-get source needs a deb-src entry added"

lists=/etc/apt/sources.list.d
# deb822 files (Debian 12's default) and one-line lists alike.
stanzas=$(for file in "$lists"/*.sources; do
	[ -f "$file" ] || continue
	sed -n '/^Types:/s/\bdeb\b/deb-src/;/^Types:.*deb-src/,/^$/p' "$file"
	echo
done)
lines=$(for file in /etc/apt/sources.list "$lists"/*.list; do
	[ -f "$file" ] || continue
	sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' "$file"
done)
if [ -z "$stanzas$lines" ]; then
	echo "error: no deb entry to derive a deb-src entry from; add one by hand" >&2
	exit 1
fi
echo "Adding deb-src entries beside the configured deb entries"
if [ -n "$stanzas" ]; then
	printf '%s\n' "$stanzas" | $SUDO tee "$lists/coopdash-deb-src.sources" >/dev/null
fi
if [ -n "$lines" ]; then
	printf '%s\n' "$lines" | $SUDO tee "$lists/coopdash-deb-src.list" >/dev/null
fi
$SUDO apt-get update -qq

if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
	echo "error: Debian's source packages are still not found; add a deb-src entry by hand" >&2
	exit 1
fi
