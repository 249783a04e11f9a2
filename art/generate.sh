#!/bin/sh
# Regenerates every file under assets/ (pictures, sounds, the bitmap font, the icons),
# docs/art-sheet.png and the browser build's icons and Ogg sounds (web/icons/, web/sounds/)
# from the sources in art/. The output is deterministic: running it again
# gives byte-identical files.
#
#   art/generate.sh           regenerate into the repository
#   art/generate.sh --check   regenerate into a temporary folder and compare with the
#                             committed files; fails if any differs
#
# The tools come from Debian packages; missing ones are installed (as root, or with sudo)
# and named before they are.
set -eu

case "${1:-}" in
"" | --check) ;;
*)
	echo "usage: $0 [--check]" >&2
	exit 2
	;;
esac

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
python=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1

# The Debian packages the generator needs, installed where missing.
"$repo/tools/install-deps.sh" art

# Each tool the generator calls, with the package that provides it.
need() {
	if ! eval "$1" >/dev/null 2>&1; then
		echo "generate.sh: error: $2 is missing; install the Debian package $3" >&2
		exit 1
	fi
}
need "test -x $python" "$python" python3
need "$python -c 'import PIL'" "Python's PIL" python3-pil
need "$python -c 'import numpy'" "Python's numpy" python3-numpy
need "$python -c 'import fontTools'" "Python's fontTools" python3-fonttools
need "command -v rsvg-convert" "rsvg-convert" librsvg2-bin
need "command -v oggenc" "oggenc" vorbis-tools
need "command -v zopflipng" "zopflipng" zopfli
need "test -f /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" "DejaVuSans-Bold.ttf" \
	fonts-dejavu-core

case "${1:-}" in
"")
	"$python" "$here/build.py"
	exec "$python" "$here/web.py"
	;;
--check)
	tmp=$(mktemp -d)
	trap 'rm -rf "$tmp"' EXIT
	"$python" "$here/build.py" --out "$tmp"
	"$python" "$here/web.py" --out "$tmp" --sounds "$tmp/assets/sounds"
	status=0
	for dir in assets docs/art-sheet.png web/icons web/sounds; do
		# The font's licence beside it is written by hand, not generated.
		diff -r -q -x LICENSE "$repo/$dir" "$tmp/$dir" || status=1
	done
	if [ "$status" -eq 0 ]; then
		echo "generate.sh: the committed assets match a fresh build"
	else
		echo "generate.sh: the committed assets differ from a fresh build (listed above)" >&2
	fi
	exit "$status"
	;;
esac
