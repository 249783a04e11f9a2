# shellcheck shell=sh
# Sourced by scripts that need an X display of their own. start_virtual_display [GEOMETRY]
# starts Xvfb (a 1024x1024x24 screen unless GEOMETRY says otherwise) on a display number nobody
# uses and exports DISPLAY; `xvfb_pid` is then the server's process, which the caller stops.
# The caller sets `work` to a scratch folder first.
xvfb_pid=""
start_virtual_display() {
	display=77
	while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
		display=$((display + 1))
	done
	Xvfb ":$display" -screen 0 "${1:-1024x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
	xvfb_pid=$!
	export DISPLAY=":$display"
	tries=0
	until xdotool getdisplaygeometry >/dev/null 2>&1; do
		tries=$((tries + 1))
		if [ $tries -ge 100 ]; then
			echo "Xvfb did not start"
			cat "$work/xvfb.log"
			return 1
		fi
		sleep 0.1
	done
}
