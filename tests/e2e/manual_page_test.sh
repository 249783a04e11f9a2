#!/bin/sh
# The manual page against the executable: the options its OPTIONS section names are the very
# options coopdash --help lists, and groff formats it without a warning (where groff is present).
#   manual_page_test.sh EXECUTABLE MANUAL_PAGE
set -eu
binary="$1"
page="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# --help: the option names at the start of each option's line, before its description.
"$binary" --help | sed -n 's/^  \(--[^ ].*\)$/\1/p' | sed 's/   .*//' |
	grep -o -- '--[a-z][a-z-]*' | sort -u >"$work/help"
# The page: the option names of each .B/.BI line in OPTIONS, its escaped dashes plain.
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep '^\.B' | sed 's/\\-/-/g' |
	grep -o -- '--[a-z][a-z-]*' | sort -u >"$work/page"
[ -s "$work/help" ] || { echo "coopdash --help lists no options"; exit 1; }
diff "$work/help" "$work/page" || {
	echo "the options of coopdash --help (<) and of $page (>) differ (above)"
	exit 1
}
if command -v groff >/dev/null; then
	groff -man -ww -z -Tutf8 "$page" >"$work/groff" 2>&1
	[ ! -s "$work/groff" ] || { echo "groff warns about $page:"; cat "$work/groff"; exit 1; }
fi
echo "the manual page names the $(wc -l <"$work/help") options of coopdash --help"
