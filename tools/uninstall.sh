#!/bin/sh
# Removes what an install put in place, as its manifest lists it (cmake --install writes
# install_manifest.txt into the build folder), then the game's own folders once empty.
#   tools/uninstall.sh MANIFEST
set -eu
manifest="${1:?usage: $0 MANIFEST}"
[ -r "$manifest" ] || {
	echo "nothing to uninstall: $manifest is missing (it lists what the last install put in place)" >&2
	exit 1
}
count=0
# The manifest's last line has no line end of its own.
while IFS= read -r file || [ -n "$file" ]; do
	[ -n "$file" ] || continue
	if [ -e "$file" ] || [ -L "$file" ]; then
		rm -f -- "$file"
		count=$((count + 1))
	fi
done <"$manifest"
# Deepest first, so share/coopdash goes once its image/, sounds/, ... have gone.
grep '/share/coopdash/' "$manifest" | sed 's|/share/coopdash/.*||' | sort -u | while IFS= read -r prefix; do
	find "$prefix/share/coopdash" -depth -type d -empty -delete 2>/dev/null || true
done
rm -f -- "$manifest"
echo "removed $count files"
