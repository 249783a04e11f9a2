#!/bin/sh
# Installs the Debian packages that building, testing or playing Coopdash needs and that are
# missing. Says what it installs; installs nothing when everything is present.
#   tools/install-deps.sh build   libraries and tools to build and play
#   tools/install-deps.sh test    the above, plus what the tests need (Xvfb, xdotool, ImageMagick,
#                                 openbox for the full-screen check, and the validators of
#                                 the installed desktop entry and AppStream metainfo)
#   tools/install-deps.sh art     what art/generate.sh needs to regenerate the assets
#   tools/install-deps.sh web     what the browser build needs (emscripten; dpkg-dev unpacks the
#                                 source packages that tools/web/build.sh builds for the web)
#   tools/install-deps.sh web-test  the above, plus Chromium for its test
#   tools/install-deps.sh bench   the build set, plus Google Benchmark and the virtual display
#                                 that make bench needs (the test set has Google Benchmark too:
#                                 the test build runs a short pass of the benchmarks)
#   tools/install-deps.sh fuzz    the build set, plus clang and its libFuzzer for make fuzz
set -eu
. "$(dirname "$0")/lib/sudo.sh"

build_pkgs="cmake make g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libchipmunk-dev nlohmann-json3-dev libgtest-dev"
test_pkgs="xvfb xauth xdotool imagemagick openbox desktop-file-utils appstream"
art_pkgs="python3-pil python3-numpy python3-fonttools librsvg2-bin fonts-dejavu-core vorbis-tools zopfli"
web_pkgs="cmake make emscripten dpkg-dev nlohmann-json3-dev python3 zopfli brotli"
web_test_pkgs="chromium"
bench_pkgs="libbenchmark-dev"
fuzz_pkgs="clang libclang-rt-dev"

case "${1:-build}" in
build) wanted="$build_pkgs" ;;
test) wanted="$build_pkgs $test_pkgs $bench_pkgs" ;;
art) wanted="$art_pkgs" ;;
web) wanted="$web_pkgs" ;;
web-test) wanted="$web_pkgs $web_test_pkgs" ;;
bench) wanted="$build_pkgs $bench_pkgs xvfb xauth xdotool" ;;
fuzz) wanted="$build_pkgs $fuzz_pkgs" ;;
*)
	echo "usage: $0 [build|test|art|web|web-test|bench|fuzz]" >&2
	exit 2
	;;
esac

missing=""
for pkg in $wanted; do
	if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
		missing="$missing $pkg"
	fi
done

if [ -z "$missing" ]; then
	exit 0
fi

echo "Installing missing Debian packages:$missing"
need_root "these packages are missing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
