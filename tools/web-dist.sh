#!/bin/sh
# Packs the browser build's site (make web: build/web/site/) into OUT_DIR/coopdash-web-VERSION.tar.gz,
# one folder coopdash-web-VERSION/ to unpack on any static web host, with the game's and the
# font's licences beside the site's files. The archive is the same bytes for the same site: its
# files sorted, owned by root, dated by the release in NEWS.md.
#   tools/web-dist.sh SITE_DIR OUT_DIR
set -eu
site="${1:?usage: $0 SITE_DIR OUT_DIR}"
out="${2:?usage: $0 SITE_DIR OUT_DIR}"
source="$(cd "$(dirname "$0")/.." && pwd)"
version="$("$source/tools/version.sh" "$source")"
[ -f "$site/index.html" ] || { echo "$0: $site holds no site (index.html): make web builds it" >&2; exit 1; }
name="coopdash-web-$version"
date="$(sed -n "s/^## $version (\([0-9-]*\))\$/\1/p" "$source/NEWS.md")"
[ -n "$date" ] || { echo "$0: NEWS.md has no heading for version $version" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -R "$site" "$work/$name"
cp "$source/LICENSE" "$work/$name/LICENSE"
cp "$source/assets/fonts/LICENSE" "$work/$name/LICENSE.font"
mkdir -p "$out"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="$date 00:00:00Z" \
	--mode='u+rwX,go+rX,go-w' -cf - "$name" | gzip -n -9 >"$work/$name.tar.gz"
mv "$work/$name.tar.gz" "$out/$name.tar.gz"
echo "$out/$name.tar.gz: $(find "$work/$name" -type f | wc -l) files, $(wc -c <"$out/$name.tar.gz") bytes"
