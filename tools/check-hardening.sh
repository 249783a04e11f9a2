#!/bin/sh
# Checks that an installed or packaged executable is hardened and stripped and names no folder
# of the machine it was built on:
#   - hardening-check (devscripts): PIE, stack protector, fortified functions, RELRO, BIND_NOW;
#   - on x86, control-flow protection compiled in (the endbr64 landing pads). hardening-check's
#     own test of it reads the executable's property note, which Debian 12's C library start
#     files (crt1.o, crti.o) leave out of every executable linked there, /usr/bin/ls too;
#   - no symbol table or debug sections, no build or source folder among its strings.
#   tools/check-hardening.sh EXECUTABLE [FOLDER...]   (FOLDER: a path the executable must not name)
set -eu
binary="${1:?usage: $0 EXECUTABLE [FOLDER...]}"
shift
status=0
hardening-check --nocfprotection "$binary" || status=1
case "$(uname -m)" in
x86_64 | i?86)
	objdump -d --no-show-raw-insn "$binary" | grep -q 'endbr' || {
		echo "$binary: no control-flow protection (-fcf-protection) compiled in"
		status=1
	}
	;;
esac
if readelf -S "$binary" | grep -Eq '\.(symtab|debug_)'; then
	echo "$binary: not stripped (it has a symbol table or debug sections)"
	status=1
fi
for folder in "$@"; do
	if strings -a "$binary" | grep -F -- "$folder" >/dev/null; then
		echo "$binary names the build machine's folder $folder:"
		strings -a "$binary" | grep -F -- "$folder" | head -5
		status=1
	fi
done
[ "$status" -eq 0 ] && echo "$binary: hardened, stripped, and names no build folder"
exit "$status"
