# The longest frame interval in the 2000 ms after the first frame, of a frame-times file
# (COOPDASH_FRAME_TIMES: milliseconds a line, the first from the window's opening to the first
# frame), or "-" when the intervals after the first frame add up to less: a start that did not
# show frames for those two seconds has measured nothing, and 0 would read as no hitch at all.
NR > 1 {
	t += $1
	if (t <= 2000 && $1 > m) m = $1
}
END {
	if (t < 2000) print "-"
	else printf "%.1f\n", m
}
