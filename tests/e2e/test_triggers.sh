#!/usr/bin/env bash
# Triggers in a real window, each hiding a box of its own so the last frame tells which lists ran: a click
# hides the clicked box, a click on a box behind a collidable wall runs nothing, K runs the key trigger,
# the cursor entering and leaving a box runs each of its two lists once, and a 1000 ms timer fires on
# schedule under --fixed-step.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" triggers "$WORK/triggers.vxel" || e2e_fail "make fixture"
BACKGROUND="51,102,153"

# Screen centres of the boxes in a 640x480 frame (the camera sees 5.5 pixels per unit at z = 0).
declare -A AT=(
	[clicked]="128 130" [occluded]="265 130" [occluded_marker]="403 130"
	[key]="128 268" [timed]="265 268" [hover]="403 268"
	[enter_marker]="128 378" [leave_marker]="265 378"
)
pixel() { e2e_pixel "$1" ${AT[$2]}; }
# expect SHOT BOX shown|hidden
expect() {
	local got
	got=$(pixel "$1" "$2")
	if [ "$3" = hidden ]; then
		[ "$got" = "$BACKGROUND" ] || e2e_fail "$(basename "$1"): $2 is still drawn ($got)"
	else
		[ "$got" != "$BACKGROUND" ] || e2e_fail "$(basename "$1"): $2 is hidden"
	fi
}

# Timer: at 20 ms a frame, 40 frames are 800 ms (not yet fired), 80 frames 1600 ms (fired).
for frames in 40 80; do
	"$PLAYER" "$WORK/triggers.vxel" --driver=burnings --fixed-step=20 --frames=$frames \
		--screenshot="$WORK/timer$frames.png" >"$WORK/timer.log" 2>&1 || e2e_fail "play $frames frames: $(cat "$WORK/timer.log")"
done
expect "$WORK/timer40.png" timed shown
expect "$WORK/timer80.png" timed hidden
# Nothing else fired without input.
for box in clicked occluded_marker key enter_marker leave_marker; do
	expect "$WORK/timer80.png" $box shown
done

e2e_spawn "$PLAYER" "$WORK/triggers.vxel" -debug --driver=burnings --screenshot="$WORK/input.png"
pid=$LAST_PID
win=$(e2e_find_window "Trigger Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5
click() {
	xdotool mousemove --window "$win" ${AT[$1]} click 1
	sleep 0.3
}
click clicked
click occluded
xdotool key k
sleep 0.3
# The mouse-over trigger polls every 200 ms: rest on the box, then away from every box, long enough each.
xdotool mousemove --window "$win" ${AT[hover]}
sleep 1
xdotool mousemove --window "$win" 600 450
sleep 1
xdotool key Escape
e2e_wait_exit "$pid" 60 || e2e_fail "the player did not end on ESCAPE"
wait "$pid" || e2e_fail "the player failed"
SHOT="$WORK/input.png"
[ -s "$SHOT" ] || e2e_fail "no screenshot"
expect "$SHOT" clicked hidden
expect "$SHOT" occluded shown
expect "$SHOT" occluded_marker shown
expect "$SHOT" key hidden
expect "$SHOT" hover shown
expect "$SHOT" enter_marker hidden
expect "$SHOT" leave_marker hidden
echo "PASS"
