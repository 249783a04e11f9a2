#!/bin/sh
# Builds the browser version of the game into BUILD/site/ (index.html, .js, .wasm, .data), a
# folder that any static web server can serve. BUILD is build/web unless WEB_BUILD_DIR says
# otherwise:
#   BUILD/game/     the game's own build; BUILD/site/ the result
#   BUILD/json/     Debian's nlohmann-json headers and CMake package, as the web build finds them
# The libraries (SDL2, SDL2_image, SDL2_mixer and Chipmunk2D, built from Debian's source
# packages) do not change from one clone to the next: they are built once and kept in
#   ${XDG_CACHE_HOME:-~/.cache}/coopdash/web-libs/<emscripten, the sources' versions, the flags' hash>/
# (its recipe.txt says what went into it), so a fresh clone, CI's too, only builds the game.
# tools/lib/cached-build.sh makes it whole or not at all, one build at a time.
# Needs `tools/install-deps.sh web` (Debian's emscripten) and, to build the libraries, a Debian
# package source list (tools/web/debian-sources.sh adds one when there is none).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${WEB_BUILD_DIR:-$root/build/web}
case "$out" in /*) ;; *) out="$root/$out" ;; esac
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
sources="$root/tools/web/debian-sources.sh"
. "$root/tools/lib/cached-build.sh"
# Debian's emscripten finds its node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
# emcc is a Python program, run hundreds of times by the libraries' configure: with Debian's
# own Python, not whichever python3 comes first on PATH (a version manager's shim costs over a
# second a run).
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
	export EMSDK_PYTHON=/usr/bin/python3
fi

if ! command -v emcc >/dev/null 2>&1; then
	echo "error: emcc is missing: run tools/install-deps.sh web" >&2
	exit 1
fi
emscripten=$(em-config EMSCRIPTEN_ROOT)
toolchain="$emscripten/cmake/Modules/Platform/Emscripten.cmake"
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null ||
	emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')

# quietly LOG COMMAND...: runs COMMAND with its output in LOG, shown only when it fails.
quietly() {
	log=$1
	shift
	"$@" >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
}

# Everything is built for size (-Oz): a phone downloads it, and level 9 keeps its 60 steps a
# second at 4x CPU throttling (make web-bench).
size_flags="-Oz -flto -DNDEBUG"

# configure SOURCE BUILD LOG FIND-ROOTS CMAKE-OPTIONS...: a CMake build folder for the web,
# finding the libraries in FIND-ROOTS (a CMake list) and none of the host's.
configure() {
	source=$1
	build=$2
	log=$3
	roots=$4
	shift 4
	rm -f "$log"
	quietly "$log" cmake -S "$source" -B "$build" -Wno-dev \
		-DCMAKE_TOOLCHAIN_FILE="$toolchain" \
		-DCMAKE_BUILD_TYPE=MinSizeRel \
		-DCMAKE_C_FLAGS_MINSIZEREL="$size_flags" -DCMAKE_CXX_FLAGS_MINSIZEREL="$size_flags" \
		-DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL="-Oz -flto" \
		-DCMAKE_FIND_ROOT_PATH="$roots" \
		-DCMAKE_PREFIX_PATH="$roots" \
		"$@"
}

# The libraries, in the order they are built: NAME PACKAGE CMAKE-OPTIONS..., one a line.
# SDL2 has only what the game uses: no haptics, power, sensors (the page reads the
# accelerometer itself), locale, loadable objects or HID devices, and none of the software
# blitters for 1- and 8-bit pictures, run-length encoded surfaces or YUV video (the pictures
# are RGBA PNGs). SDL2_image decodes PNG with stb: no libpng, and no other format. SDL2_mixer
# reads WAV and Ogg Vorbis (stb) only. An option holds no spaces: | stands for one.
sdl2_options="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF \
	-DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_LOADSO=OFF -DSDL_HIDAPI=OFF \
	-DSDL_SYSTEM_ICONV=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
	-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0|-DSDL_HAVE_RLE=0|-DSDL_HAVE_BLIT_0=0|-DSDL_HAVE_BLIT_1=0"
chipmunk_options="-DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON \
	-DFORCE_CLANG_BLOCKS=OFF"
sdl2_image_options="-DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_VENDORED=OFF \
	-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
	-DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
	-DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
	-DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
	-DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF"
sdl2_mixer_options="-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
	-DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
	-DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON"
libraries="SDL2 libsdl2 $sdl2_options
chipmunk chipmunk $chipmunk_options
SDL2_image libsdl2-image $sdl2_image_options
SDL2_mixer libsdl2-mixer $sdl2_mixer_options"

# What the cache folder holds, and so its name: emscripten's version, each source package's
# version, and every option the libraries are built with.
recipe="emscripten $emscripten_version
MinSizeRel $size_flags, linked -Oz"
versions=""
while read -r name package options; do
	version=$("$sources" version "$package")
	[ -n "$version" ] || { echo "error: Debian has no source package $package" >&2; exit 1; }
	recipe="$recipe
$name $package $version $options"
	versions="${versions}_$name-$version"
done <<EOF
$libraries
EOF
flags_hash=$(printf '%s\n' "$recipe" | sha256sum | cut -c1-12)
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/coopdash/web-libs"
libs="$cache_root/emscripten-$emscripten_version${versions}_$flags_hash"

# Builds every library into STAGE$libs (installed with DESTDIR=STAGE, so that the paths the
# libraries' CMake packages name are those of the final folder), from sources fetched into
# STAGE/src.
build_libraries() {
	stage=$1
	staged="$stage$libs"
	mkdir -p "$staged" "$stage/src"
	while read -r name package options; do
		src=$("$sources" fetch "$package" "$stage/src")
		echo "Building $name for the web from $(basename "$src")"
		log="$stage/$name.log"
		set -f
		set --
		for option in $options; do
			set -- "$@" "$(printf '%s' "$option" | tr '|' ' ')"
		done
		set +f
		configure "$src" "$stage/build-$name" "$log" "$staged" \
			-DCMAKE_INSTALL_PREFIX="$libs" -DBUILD_SHARED_LIBS=OFF "$@"
		quietly "$log" cmake --build "$stage/build-$name" -j "$jobs"
		quietly "$log" env DESTDIR="$stage" cmake --install "$stage/build-$name"
	done <<EOF
$libraries
EOF
	printf '%s\n' "$recipe" >"$staged/recipe.txt"
	rm -rf "$stage/src" "$stage"/build-*
	echo "The web libraries are kept in $libs"
}

cached_build "$libs" build_libraries

# nlohmann-json is headers only: Debian's copy, with its CMake package copied beside it so
# that it names this folder's include folder and not the host's.
json="$out/json"
mkdir -p "$json/include" "$json/share/cmake"
ln -sfn /usr/include/nlohmann "$json/include/nlohmann"
rm -rf "$json/share/cmake/nlohmann_json"
cp -r /usr/share/cmake/nlohmann_json "$json/share/cmake/nlohmann_json"

echo "Building the game for the web"
# The game's CMake cache names the library folder it found first: a build after the libraries'
# recipe changed starts from a clean folder, or it would link the old libraries.
if [ "$(cat "$out/game/web-libs.txt" 2>/dev/null)" != "$libs" ]; then
	rm -rf "$out/game"
fi
configure "$root" "$out/game" "$out/game.configure.log" "$libs;$json" \
	-DCMAKE_MODULE_PATH="$root/web/cmake" \
	-DCOOPDASH_TESTS=OFF \
	-DCOOPDASH_WEB_SITE="$out/site"
printf '%s\n' "$libs" >"$out/game/web-libs.txt"
cmake --build "$out/game" -j "$jobs" --target coopdash_site
echo "The site is in $out/site"
