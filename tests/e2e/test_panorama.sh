#!/usr/bin/env bash
# A panorama scene in a real window with real input: the six faces of its cube all around the viewer,
# a camera that turns with the mouse but does not move with W or the arrow keys, a reload the scene refuses (its key
# list runs, the view stays), and hotspots hit by the rectangle that starts at their projected point:
# a click on "Go" switches scenes, a click beside "Miss" does nothing. Reload needs a published game;
# the 3D scene switched to shows that the same game reloads scenes that may be reloaded.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" panorama "$WORK/pano.vxel" || e2e_fail "make fixture"
"$PUBLISH" "$WORK/pano.vxel" -o "$WORK/game" --width 640 --height 480 || e2e_fail "publish"
e2e_spawn "$WORK/game" -debug --trace="$WORK/trace.txt"
game=$LAST_PID
win=$(e2e_find_window "Panorama Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 1

RED=255,0,0 GREEN=0,255,0 BLUE=0,0,255 YELLOW=255,255,0 CYAN=0,255,255 MAGENTA=255,0,255
GREY=64,64,64
# trace: frame N time T position X Y Z target X Y Z
target() {
	e2e_last_frame "$WORK/trace.txt" | awk 'function f(v) { v = sprintf("%.2f", v); return v == "-0.00" ? "0.00" : v }
		{ print f($10) " " f($11) " " f($12) }'
}
# Expects the window centre (and optionally the marker overlay at 20,20) in the given colours.
look() {
	local name="$1" centre="$2" marker="${3:-}" got
	import -window "$win" "$WORK/$name.png" || e2e_fail "screenshot $name"
	got=$(e2e_pixel "$WORK/$name.png" 320 240)
	echo "$name: centre $got, target $(target)"
	[ "$got" = "$centre" ] || e2e_fail "$name: centre is $got, not $centre"
	if [ -n "$marker" ]; then
		got=$(e2e_pixel "$WORK/$name.png" 20 20)
		[ "$got" = "$marker" ] || e2e_fail "$name: marker is $got, not $marker"
	fi
}
# The camera recentres the pointer every frame: each relative move turns it by move / size x 300
# degrees, 192 pixels across 640 a quarter turn, 40 down 480 25 degrees.
turn() {
	local i
	for i in $(seq "$3"); do xdotool mousemove_relative -- "$1" "$2"; sleep 0.1; done
	sleep 0.3
}

look front $RED $GREY
[ "$(target)" = "0.00 0.00 1.00" ] || e2e_fail "the camera does not start looking along +Z: $(target)"
# The created camera has Irrlicht's default key map, the arrow keys (Up moves Target's camera below).
xdotool keydown w; sleep 0.5; xdotool keyup w; sleep 0.2
xdotool keydown Up; sleep 0.5; xdotool keyup Up; sleep 0.2
look after-keys $RED $GREY
turn 192 0 1
look right $GREEN $GREY
# Facing +X, "Miss" projects just right of and below the centre: a click at the centre misses it.
xdotool click 1; sleep 0.5
look miss $GREEN $GREY
# R runs ReloadScene, then hides the marker: the list ran, and the view did not start afresh.
before=$(target)
xdotool key r; sleep 0.5
look reload $GREEN $GREEN
[ "$(target)" = "$before" ] || e2e_fail "the reload changed the view: $before -> $(target)"
turn 192 0 1
look back $BLUE
turn 192 0 1
look left $YELLOW
turn 192 0 1
look front-again $RED
turn 0 -40 3
look up $CYAN
turn 0 40 6
look down $MAGENTA
turn 0 -40 3
look level $RED
[ "$(target)" = "0.00 0.00 1.00" ] || e2e_fail "the camera is not level and facing +Z: $(target)"
switch_frame=$(e2e_last_frame "$WORK/trace.txt" | awk '{print $2}')
# Facing +Z, the rectangle of "Go" covers the centre: the click switches to the grey scene "Target",
# whose camera stands at (7, 8, 9).
xdotool click 1; sleep 0.5
import -window "$win" "$WORK/target.png" || e2e_fail "screenshot target"
[ "$(e2e_pixel "$WORK/target.png" 320 240)" = 128,128,128 ] || e2e_fail "no switch to Target: $(e2e_pixel "$WORK/target.png" 320 240)"
e2e_last_frame "$WORK/trace.txt" | grep -q "position 7.0000 8.0000 9.0000" || e2e_fail "not Target's camera: $(e2e_last_frame "$WORK/trace.txt")"
# The same game does reload a 3D scene: moved away with Up, R puts Target's camera back at (7, 8, 9).
xdotool keydown Up; sleep 0.3; xdotool keyup Up; sleep 0.2
moved=$(e2e_last_frame "$WORK/trace.txt" | awk '{print $6, $7, $8}')
[ "$moved" != "7.0000 8.0000 9.0000" ] || e2e_fail "Up did not move Target's camera"
xdotool key r; sleep 0.5
e2e_last_frame "$WORK/trace.txt" | grep -q "position 7.0000 8.0000 9.0000" ||
	e2e_fail "R did not reload Target: $(e2e_last_frame "$WORK/trace.txt")"
xdotool key Escape
e2e_wait_exit "$game" 60 || e2e_fail "the game did not end on ESCAPE"

# The panorama's camera never moved, through W and Up, the turns and the refused reload.
awk -v last="$switch_frame" '$2 <= last && ($6 != 0 || $7 != 0 || $8 != 0) { print "frame " $2 " at " $6 " " $7 " " $8; bad = 1 }
	END { exit bad }' <(e2e_frames "$WORK/trace.txt") || e2e_fail "the panorama camera moved"
echo "PASS"
