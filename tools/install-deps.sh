#!/bin/sh
# Installs the Debian packages that building, testing or playing Coopdash needs and that are
# missing. Says what it installs in a line, and how it went in another; apt's own output goes to
# a log file (build/install-deps.log, or INSTALL_LOG), shown only when apt fails. Installs
# nothing, and says nothing, when everything is present. Every set that builds the desktop game
# also makes Debian's source packages reachable (tools/web/debian-sources.sh): the game links a
# release Chipmunk2D built from its source package (tools/chipmunk-release.sh).
#   tools/install-deps.sh build   libraries and tools to build and play, nothing more
#   tools/install-deps.sh test    the above, plus GoogleTest and what the tests need (Xvfb,
#                                 xdotool, ImageMagick, openbox for the full-screen check, the
#                                 validators of the installed desktop entry and AppStream
#                                 metainfo, and Google Benchmark: the test build runs a short
#                                 pass of the benchmarks)
#   tools/install-deps.sh release-check  the build set, GoogleTest, Google Benchmark and clang:
#                                 make release-check builds with GCC and with clang
#   tools/install-deps.sh art     what art/generate.sh needs to regenerate the assets
#   tools/install-deps.sh web     what the browser build needs (emscripten; dpkg-dev unpacks the
#                                 source packages that tools/web/build.sh builds for the web)
#   tools/install-deps.sh web-test  the above, plus Chromium for its test
#   tools/install-deps.sh bench   the build set, plus Google Benchmark, valgrind (instruction
#                                 counts) and the virtual display that make bench needs
#   tools/install-deps.sh fuzz    the build set, plus GoogleTest, clang and its libFuzzer for
#                                 make fuzz
#   tools/install-deps.sh deb     what make deb needs: the package's Build-Depends (debian/control),
#                                 debhelper and dpkg-dev to build it, lintian and devscripts'
#                                 hardening-check to check it
#   tools/install-deps.sh format  clang-format, for make format
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib/sudo.sh"

# dpkg-dev unpacks the source packages; libchipmunk-dev is for -DCOOPDASH_CHIPMUNK=system.
build_pkgs="cmake make g++ pkg-config dpkg-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libchipmunk-dev nlohmann-json3-dev zlib1g-dev"
gtest_pkgs="libgtest-dev"
test_pkgs="xvfb xauth xdotool imagemagick openbox desktop-file-utils appstream"
art_pkgs="python3-pil python3-numpy python3-fonttools librsvg2-bin fonts-dejavu-core vorbis-tools zopfli"
web_pkgs="cmake make emscripten dpkg-dev nlohmann-json3-dev python3 zopfli brotli"
web_test_pkgs="chromium"
bench_pkgs="libbenchmark-dev"
clang_pkgs="clang"
fuzz_pkgs="clang libclang-rt-dev"
deb_pkgs="build-essential debhelper dpkg-dev fakeroot lintian devscripts libx11-dev"

set_name="${1:-build}"
case "$set_name" in
build) wanted="$build_pkgs" ;;
test) wanted="$build_pkgs $gtest_pkgs $test_pkgs $bench_pkgs" ;;
release-check) wanted="$build_pkgs $gtest_pkgs $bench_pkgs $clang_pkgs" ;;
art) wanted="$art_pkgs" ;;
web) wanted="$web_pkgs" ;;
web-test) wanted="$web_pkgs $web_test_pkgs" ;;
bench) wanted="$build_pkgs $bench_pkgs valgrind xvfb xauth xdotool" ;;
fuzz) wanted="$build_pkgs $gtest_pkgs $fuzz_pkgs" ;;
deb) wanted="$build_pkgs $deb_pkgs" ;;
format) wanted="clang-format" ;;
*)
	echo "usage: $0 [build|test|release-check|art|web|web-test|bench|fuzz|deb|format]" >&2
	exit 2
	;;
esac

installed_count() {
	dpkg-query -W -f='${Status}\n' 2>/dev/null | grep -c "install ok installed" || true
}

missing=""
count=0
for pkg in $wanted; do
	if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
		missing="$missing $pkg"
		count=$((count + 1))
	fi
done

# The desktop game's sets: Debian's source packages reachable, once the packages are in.
sources_reachable() {
	case "$set_name" in
	build | test | release-check | bench | fuzz) "$here/web/debian-sources.sh" ;;
	esac
}

if [ -z "$missing" ]; then
	sources_reachable
	exit 0
fi

log="${INSTALL_LOG:-$(cd "$here/.." && pwd)/build/install-deps.log}"
mkdir -p "$(dirname "$log")"
: >"$log"
echo "Installing $count missing Debian packages for the $set_name set:$missing"
echo "  (with what they need; apt's output goes to $log)"
need_root "these packages are missing:$missing"
before="$(installed_count)"
started="$(date +%s)"
export DEBIAN_FRONTEND=noninteractive
# Another apt (an update, an unattended upgrade) may hold the package manager's lock: wait up to
# ten minutes for it rather than failing at once.
lock_wait="DPkg::Lock::Timeout=600"
status=0
{
	$SUDO apt-get -o "$lock_wait" update &&
		# shellcheck disable=SC2086
		$SUDO apt-get -o "$lock_wait" install -y --no-install-recommends $missing
} >>"$log" 2>&1 </dev/null || status=$?
if [ "$status" -ne 0 ]; then
	echo "error: apt-get failed (status $status); the end of its output, all of it in $log:" >&2
	tail -n 40 "$log" >&2
	exit 1
fi
seconds=$(($(date +%s) - started))
echo "Installed $(($(installed_count) - before)) Debian packages in $((seconds / 60)) min $((seconds % 60)) s."
sources_reachable
