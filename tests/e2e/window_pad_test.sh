#!/bin/sh
# Runs the window's game-controller test (tests/window/WindowPadTest.cpp) on a virtual display,
# with the sanitizer build's leak detection set up as for the other window tests.
#   tests/e2e/window_pad_test.sh WINDOW_PAD_TESTS
set -eu
tests="${1:?give the window_pad_tests executable}"
. "$(dirname "$0")/window-leaks.sh"
exec env LSAN_OPTIONS="$leak_lsan" ASAN_OPTIONS="$leak_asan" LD_PRELOAD="$leak_preload" \
	SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$tests"
