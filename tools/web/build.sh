#!/bin/sh
# Builds the browser version of the game into BUILD/site/ (index.html, .js, .wasm, .data), a
# folder that any static web server can serve. BUILD is build/web unless WEB_BUILD_DIR says
# otherwise. Everything it fetches or makes stays under BUILD and is never committed:
#   BUILD/src/      Debian's source packages of SDL2, SDL2_image, SDL2_mixer and Chipmunk2D
#   BUILD/libs/     their builds for the web; BUILD/prefix/ where they are installed
#   BUILD/game/     the game's own build; BUILD/site/ the result
# Each library is built once; a second run rebuilds only the game. Needs
# `tools/install-deps.sh web` (Debian's emscripten) and, the first time, a Debian package
# source list (tools/web/debian-sources.sh adds one when there is none).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${WEB_BUILD_DIR:-$root/build/web}
case "$out" in /*) ;; *) out="$root/$out" ;; esac
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
prefix="$out/prefix"
# Debian's emscripten finds its node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs

if ! command -v emcc >/dev/null 2>&1; then
	echo "error: emcc is missing: run tools/install-deps.sh web" >&2
	exit 1
fi
emscripten=$(em-config EMSCRIPTEN_ROOT)
toolchain="$emscripten/cmake/Modules/Platform/Emscripten.cmake"
mkdir -p "$out/src" "$out/libs" "$prefix"

# source PACKAGE: the folder of Debian's source package PACKAGE, fetched when absent.
source_dir() {
	found=$(find "$out/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
	if [ -z "$found" ]; then
		echo "Fetching Debian's source package $1" >&2
		"$root/tools/web/debian-sources.sh" >&2
		(cd "$out/src" && apt-get source -qq "$1" >&2)
		found=$(find "$out/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
	fi
	if [ -z "$found" ]; then
		echo "error: apt-get source $1 left no source folder in $out/src" >&2
		exit 1
	fi
	echo "$found"
}

# quietly LOG COMMAND...: runs COMMAND with its output in LOG, shown only when it fails.
quietly() {
	log=$1
	shift
	"$@" >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
}

# configure SOURCE BUILD LOG CMAKE-OPTIONS...: a CMake build folder for the web, finding the
# libraries in the prefix and none of the host's. Everything is built for size (-Oz): a phone
# downloads it, and level 9 keeps its 60 steps a second at 4x CPU throttling (make web-bench).
configure() {
	source=$1
	build=$2
	log=$3
	shift 3
	rm -f "$log"
	quietly "$log" cmake -S "$source" -B "$build" -Wno-dev \
		-DCMAKE_TOOLCHAIN_FILE="$toolchain" \
		-DCMAKE_BUILD_TYPE=MinSizeRel \
		-DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
		-DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-Oz \
		-DCMAKE_FIND_ROOT_PATH="$prefix" \
		-DCMAKE_PREFIX_PATH="$prefix" \
		"$@"
}

# library NAME PACKAGE CMAKE-OPTIONS...: builds and installs one library for the web, unless
# it was installed before with the same options.
library() {
	name=$1
	package=$2
	shift 2
	stamp="$prefix/.$name.built"
	options="-Oz $*"
	if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$options" ]; then
		return 0
	fi
	src=$(source_dir "$package")
	echo "Building $name for the web from $(basename "$src")"
	rm -rf "$out/libs/$name"
	configure "$src" "$out/libs/$name" "$out/libs/$name.log" \
		-DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
	quietly "$out/libs/$name.log" cmake --build "$out/libs/$name" -j "$jobs"
	quietly "$out/libs/$name.log" cmake --install "$out/libs/$name"
	echo "$options" >"$stamp"
}

# Only what the game uses: no haptics, power, sensors (the page reads the accelerometer
# itself), locale, loadable objects or HID devices, and none of the software blitters for
# 1- and 8-bit pictures, run-length encoded surfaces or YUV video (the pictures are RGBA PNGs).
library SDL2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
	-DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
	-DSDL_LOADSO=OFF -DSDL_HIDAPI=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF \
	-DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
	"-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0"
library chipmunk chipmunk -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON \
	-DINSTALL_STATIC=ON -DFORCE_CLANG_BLOCKS=OFF
# stb decodes the PNG pictures: no libpng, and no other format.
library SDL2_image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
	-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
	-DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
	-DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
	-DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
	-DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# WAV only: the game's sounds are WAV files.
library SDL2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
	-DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
	-DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
	-DSDL2MIXER_WAVE=ON

# nlohmann-json is headers only: Debian's copy, with its CMake package moved into the prefix so
# that it names the prefix's include folder and not the host's.
mkdir -p "$prefix/include" "$prefix/share/cmake"
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
rm -rf "$prefix/share/cmake/nlohmann_json"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/nlohmann_json"

echo "Building the game for the web"
configure "$root" "$out/game" "$out/game.configure.log" \
	-DCMAKE_MODULE_PATH="$root/web/cmake" \
	-DCOOPDASH_TESTS=OFF \
	-DCOOPDASH_WEB_SITE="$out/site"
cmake --build "$out/game" -j "$jobs" --target coopdash_site
echo "The site is in $out/site"
