#!/usr/bin/env bash
# Without a window manager the window never becomes active: runs with --frames or --screenshot still
# draw and end, --fixed-step with --frames runs frames back to back, and a plain run keeps idling while
# inactive.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display
"$MAKE_DOC" "$WORK/demo.vxl" --title "Headless" || e2e_fail "make document"

for driver in null burnings; do
	timeout 60 "$PLAYER" "$WORK/demo.vxl" --driver=$driver --frames=600 --fixed-step=16 --trace="$WORK/$driver.trace" \
		|| e2e_fail "$driver: 600 fixed-step frames did not end cleanly"
	[ "$(e2e_frame_count "$WORK/$driver.trace")" -eq 600 ] || e2e_fail "$driver: $(e2e_frame_count "$WORK/$driver.trace") frames traced"
	e2e_last_frame "$WORK/$driver.trace" | grep -q "^frame 600 time 9584 " || e2e_fail "$driver: last frame $(e2e_last_frame "$WORK/$driver.trace")"
done

timeout 60 "$PLAYER" "$WORK/demo.vxl" --driver=burnings --frames=3 --screenshot="$WORK/shot.png" \
	|| e2e_fail "a screenshot run without a window manager did not end"
[ -s "$WORK/shot.png" ] || e2e_fail "no screenshot"

# The pointer is moved away so the window never gets even the pointer-root focus.
xdotool mousemove 1000 760
e2e_spawn "$PLAYER" "$WORK/demo.vxl" --driver=burnings --trace="$WORK/idle.trace"
idle=$LAST_PID
e2e_find_window "Headless" >/dev/null || e2e_fail "no window for the plain run"
sleep 1
kill -0 "$idle" 2>/dev/null || e2e_fail "the plain run ended by itself"
[ ! -s "$WORK/idle.trace" ] || e2e_fail "an inactive window drew $(e2e_frame_count "$WORK/idle.trace") frames"
echo "PASS"
