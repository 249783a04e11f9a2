#!/bin/sh
# Removes what an install put in place, as its own lists say: the files in install_files.txt,
# then the folders that install made (install_folders.txt) once they are empty. The lists are
# those cmake --install wrote into the build folder (cmake/InstallLists.cmake): an install into
# the system keeps them in the build folder itself, a staged one (DESTDIR) under staged/, so
# removing one never touches the other. The lists stay: a second run finds nothing to remove,
# says so and succeeds.
#   tools/uninstall.sh BUILD_DIR [DESTDIR]
set -eu
build="${1:?usage: $0 BUILD_DIR [DESTDIR]}"
stage="$(printf '%s' "${2:-}" | sed 's|/*$||')"
if [ -z "$stage" ]; then
	lists="$build"
	what="no install from $build is recorded"
else
	lists="$build/staged/$(printf '%s' "$stage" | md5sum | cut -c1-32)"
	what="no staged install into $stage is recorded in $build"
fi
files="$lists/install_files.txt"
folders="$lists/install_folders.txt"
[ -r "$files" ] || {
	echo "nothing to uninstall: $what ($files is missing; it lists what the install put in place)" >&2
	exit 1
}
if [ -n "$stage" ] && [ "$(cat "$lists/stage.txt" 2>/dev/null)" != "$stage" ]; then
	echo "nothing to uninstall: $lists/stage.txt does not name the stage $stage" >&2
	exit 1
fi
count=0
while IFS= read -r file; do
	[ -n "$file" ] || continue
	if [ -e "$file" ] || [ -L "$file" ]; then
		rm -f -- "$file"
		count=$((count + 1))
	fi
done <"$files"
emptied=0
# Deepest first: a folder sorts after the folders it is in.
{ [ -r "$folders" ] && cat "$folders"; } | sort -ru | {
	while IFS= read -r folder; do
		if [ -n "$folder" ] && rmdir -- "$folder" 2>/dev/null; then
			emptied=$((emptied + 1))
		fi
	done
	if [ $count -eq 0 ] && [ $emptied -eq 0 ]; then
		echo "nothing to remove: what $files lists is gone already"
	else
		echo "removed $count files and $emptied empty folders"
	fi
}
