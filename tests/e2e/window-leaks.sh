# shellcheck shell=sh
# Sourced by the window tests: the environment that runs the game's window with the sanitizer
# build's leak detection on, as
#   env LSAN_OPTIONS="$leak_lsan" ASAN_OPTIONS="$leak_asan" LD_PRELOAD="$leak_preload" GAME ...
# Mesa's software GL driver (swrast_dri.so), which SDL loads for a window under Xvfb, is
# unloaded before the leak check, so the checker could neither name nor follow what it kept.
# Preloaded, it stays loaded until the check; window-leaks.supp names it, and only it.
leaks_here="$(cd "$(dirname "$0")" && pwd)"
leak_swrast="$(ls /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so 2>/dev/null | head -n 1)"
leak_lsan="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$leaks_here/window-leaks.supp"
# The sanitizer's runtime then no longer comes first among the libraries: it need not.
leak_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
leak_preload="$leak_swrast${LD_PRELOAD:+ $LD_PRELOAD}"
