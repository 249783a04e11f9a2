#!/bin/sh
# Every test of the build has a readable name that stays the same from build to build: letters,
# digits and _ . / - only, never a parameter printed as bytes ("# GetParam() = 40-byte object"),
# and no case known only by its number (a parameterised test without a name generator).
#   test_names_test.sh CTEST BUILD_DIR
set -eu
ctest="$1"
build="$2"
names="$(cd "$build" && "$ctest" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
[ -n "$names" ] || { echo "ctest -N in $build lists no tests"; exit 1; }
bad="$(printf '%s\n' "$names" | awk '!/^[A-Za-z0-9_.\/-]+$/ || /\/[0-9]+$/')"
if [ -n "$bad" ]; then
	echo "tests whose names are not readable (give their INSTANTIATE_TEST_SUITE_P a name generator):"
	printf '%s\n' "$bad"
	exit 1
fi
echo "$(printf '%s\n' "$names" | wc -l) test names, all readable"
