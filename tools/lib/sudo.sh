# Sourced by the install scripts. Sets SUDO to what runs a command as root: nothing when this
# is root already, "sudo" where that exists; otherwise says that WHY needs root and exits 1.
#   need_root WHY
need_root() {
	if [ "$(id -u)" -eq 0 ]; then
		SUDO=""
	elif command -v sudo >/dev/null 2>&1; then
		SUDO="sudo"
	else
		echo "error: $1, and neither root nor sudo is available" >&2
		exit 1
	fi
}
