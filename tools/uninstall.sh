#!/bin/sh
# Removes what an install put in place, as its manifest lists it (cmake --install writes
# install_manifest.txt into the build folder), then the folders that install made (listed in
# install_folders.txt beside the manifest) and the game's own share/coopdash/ once they are
# empty. The lists stay: a second run finds nothing to remove, says so and succeeds.
#   tools/uninstall.sh MANIFEST
set -eu
manifest="${1:?usage: $0 MANIFEST}"
folders="$(dirname "$manifest")/install_folders.txt"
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
emptied=0
# Deepest first: a folder sorts after the folders it is in.
{
	[ -r "$folders" ] && cat "$folders"
	# An install made before the folder list: the game's own folders at least.
	grep '/share/coopdash/' "$manifest" | sed 's|/share/coopdash/.*|/share/coopdash|' |
		while IFS= read -r own; do find "$own" -type d 2>/dev/null || true; done
} | sort -ru | {
	while IFS= read -r folder; do
		if [ -n "$folder" ] && rmdir -- "$folder" 2>/dev/null; then
			emptied=$((emptied + 1))
		fi
	done
	if [ $count -eq 0 ] && [ $emptied -eq 0 ]; then
		echo "nothing to remove: what $manifest lists is gone already"
	else
		echo "removed $count files and $emptied empty folders"
	fi
}
