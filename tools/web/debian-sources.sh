#!/bin/sh
# Makes Debian's source packages reachable for `apt-get source`: when no deb-src entry is
# configured, adds one for each deb entry already configured (same mirrors, suites and
# components), in a file of its own, and updates the package lists. Does nothing otherwise.
set -eu
. "$(dirname "$0")/../lib/sudo.sh"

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
