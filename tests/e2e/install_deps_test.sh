#!/bin/sh
# tools/install-deps.sh against a stand-in apt-get and dpkg-query: it says what it installs in
# our own lines and a one-line summary, keeps apt's output in its log, shows that only when apt
# fails, installs nothing when all is there, and the build set (make play's) has no GoogleTest.
#   install_deps_test.sh SOURCE_DIR
set -u
script="$1/tools/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
	echo "$1"
	[ -f "$work/out" ] && sed 's/^/  | /' "$work/out"
	exit 1
}
mkdir "$work/bin"
# Installed packages, one a line; apt-get adds the ones it is asked for (and one dependency).
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
last=""
for a in "$@"; do last="$a"; done
case "$last" in
-W | -f=*) sed 's/.*/install ok installed/' "$STUB_STATE/installed" ;;
*) grep -qx -- "$last" "$STUB_STATE/installed" && printf 'install ok installed' || exit 1 ;;
esac
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >>"$STUB_STATE/apt-calls"
seq 1 700 | sed 's/^/Get:& apt noise/'
[ -z "${STUB_FAIL:-}" ] || { echo "E: Unable to locate package $STUB_FAIL"; exit 100; }
# Options aside (-y, -o NAME=VALUE), the first word is the command and the rest are packages.
command=""
for a in "$@"; do
	case "$a" in -* | *=*) continue ;; esac
	if [ -z "$command" ]; then command="$a"; elif [ "$command" = install ]; then echo "$a" >>"$STUB_STATE/installed"; fi
done
[ "$command" = install ] || exit 0
echo "a-dependency" >>"$STUB_STATE/installed"
STUB
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
# Source packages are reachable (tools/web/debian-sources.sh asks), so nothing is added to the
# machine's package sources.
printf '#!/bin/sh\necho "Package: libsdl2"\n' >"$work/bin/apt-cache"
chmod +x "$work/bin/"*
export STUB_STATE="$work" INSTALL_LOG="$work/apt.log" PATH="$work/bin:$PATH"
run() {
	sh "$script" "$@" >"$work/out" 2>&1
}

: >"$work/installed"
run build || fail "installing the build set failed"
[ "$(wc -l <"$work/out")" -eq 3 ] || fail "not our two lines and a summary"
head -n 1 "$work/out" | grep -q '^Installing 11 missing Debian packages for the build set: cmake' ||
	fail "the first line does not say what is installed"
tail -n 1 "$work/out" | grep -qx 'Installed 12 Debian packages in 0 min [0-9]* s.' ||
	fail "the last line is not the summary"
grep -q "apt noise" "$work/out" && fail "apt's output is shown"
[ "$(grep -c "apt noise" "$work/apt.log")" -eq 1400 ] || fail "apt's output is not in the log"
grep -q libgtest-dev "$work/apt-calls" && fail "the build set installs libgtest-dev"
[ "$(grep -c -- "-o DPkg::Lock::Timeout=[1-9]" "$work/apt-calls")" -eq 2 ] ||
	fail "apt-get update and install do not wait for the package manager's lock"

run build || fail "a second run failed"
[ -s "$work/out" ] && fail "a run with nothing missing says something"
[ "$(grep -c install "$work/apt-calls")" -eq 1 ] || fail "a run with nothing missing ran apt-get"

run test || fail "installing the test set failed"
grep -q "libgtest-dev" "$work/out" || fail "the test set has no libgtest-dev"

: >"$work/installed"
STUB_FAIL=nosuch run build && fail "a failing apt-get did not fail the script"
grep -q "^error: apt-get failed (status 100); the end of its output, all of it in $work/apt.log" "$work/out" ||
	fail "apt's failure is not said"
grep -q "E: Unable to locate package nosuch" "$work/out" || fail "apt's own reason is not shown"
echo "install-deps test passed"
