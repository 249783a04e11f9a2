# shellcheck shell=sh
# Sourced by the scripts that build libraries once for every clone of the game and keep them
# in the user's cache folder. cached_build FOLDER BUILDER makes FOLDER unless it is there:
# BUILDER is called with a stage folder STAGE and installs everything into STAGE/FOLDER
# (make's and CMake's DESTDIR=STAGE), so paths written into the files name FOLDER itself; the
# stage is then renamed into place whole. A lock on FOLDER.lock makes a second build of the
# same folder at the same time wait and then use the first one's; a build killed midway leaves
# only its stage, which the next build removes. FOLDER holds `.complete` once it is whole.
cached_build() {
	cached_folder=$1
	[ -f "$cached_folder/.complete" ] && return 0
	mkdir -p "$(dirname "$cached_folder")"
	exec 9>"$cached_folder.lock"
	if ! flock -n 9; then
		echo "Waiting for another build of $cached_folder" >&2
		flock 9
	fi
	if [ ! -f "$cached_folder/.complete" ]; then
		rm -rf "$cached_folder.stage" "$cached_folder"
		mkdir -p "$cached_folder.stage$cached_folder"
		"$2" "$cached_folder.stage"
		: >"$cached_folder.stage$cached_folder/.complete"
		mv -T "$cached_folder.stage$cached_folder" "$cached_folder"
		rm -rf "$cached_folder.stage"
	fi
	exec 9>&-
}
