#!/bin/sh
# Prints the folder of a release build of Chipmunk2D (include/, lib/libchipmunk.a), built from
# Debian's source package once and kept in the user's cache folder,
#   ${XDG_CACHE_HOME:-~/.cache}/coopdash/chipmunk/<source version>_<flags' hash>/
# for every clone and build type of the game. Debian's libchipmunk-dev is built without NDEBUG:
# its asserts cost a tenth of a frame, and it prints "(Debug Enabled)" at every space made.
# Built by the system's C compiler whichever compiler builds the game, with Debian's level of
# optimisation and no fast-math (Chipmunk's own Release type adds it), so that every build of
# the game computes the very same physics. What it says goes to standard error.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sources="$root/tools/web/debian-sources.sh"
. "$root/tools/lib/cached-build.sh"

version=$("$sources" version chipmunk)
[ -n "$version" ] || { echo "error: Debian has no source package chipmunk" >&2; exit 1; }
flags="-O2 -DNDEBUG"
options="-DCMAKE_BUILD_TYPE=None -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON -DFORCE_CLANG_BLOCKS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON"
compiler=$(cc --version | head -n 1)
hash=$(printf '%s\n' "$version" "$flags" "$options" "$compiler" | sha256sum | cut -c1-12)
folder="${XDG_CACHE_HOME:-$HOME/.cache}/coopdash/chipmunk/chipmunk-${version}_$hash"

build() {
	stage=$1
	src=$("$sources" fetch chipmunk "$stage/src")
	echo "Building a release Chipmunk2D from $(basename "$src") for $folder" >&2
	log="$stage/build.log"
	# shellcheck disable=SC2086
	if ! { env CC=cc CFLAGS= cmake -S "$src" -B "$stage/build" -Wno-dev $options \
		-DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$folder" &&
		cmake --build "$stage/build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" &&
		env DESTDIR="$stage" cmake --install "$stage/build"; } >"$log" 2>&1; then
		tail -n 30 "$log" >&2
		echo "error: the release Chipmunk2D did not build (all of it in $log)" >&2
		exit 1
	fi
	printf '%s\n' "chipmunk $version" "flags $flags" "options $options" "compiler $compiler" \
		>"$stage$folder/recipe.txt"
	rm -rf "$stage/src" "$stage/build"
}

cached_build "$folder" build >&2
echo "$folder"
