#!/usr/bin/env bash
# Dragging with the left button orbits the model-viewer camera around its target: in every traced frame the
# camera stays at its radius (30) from the unchanged target, while a drag to the right swings it round
# (its position moves by more than 3 units, at its height) and a drag up swings it vertically; after the
# release it keeps still (no gliding).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" model-viewer "$WORK/viewer.vxl" || e2e_fail "make fixture"

e2e_spawn "$PLAYER" "$WORK/viewer.vxl" -debug --fixed-step=16 --trace="$WORK/trace.txt"
player=$LAST_PID
win=$(e2e_find_window "Model Viewer Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool mousemove --window "$win" 320 240
sleep 0.5
before=$(e2e_frame_count "$WORK/trace.txt")
xdotool mousedown 1
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative 10 0; sleep 0.05; done
sleep 0.3
sideways=$(e2e_frame_count "$WORK/trace.txt")
for _ in 1 2 3 4 5; do xdotool mousemove_relative -- 0 -10; sleep 0.05; done
sleep 0.3
xdotool mouseup 1
sleep 0.3
released=$(e2e_frame_count "$WORK/trace.txt")
sleep 0.5
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "player did not end on ESCAPE"

# trace: frame N time T position X Y Z target X Y Z
awk -v before="$before" -v sideways="$sideways" -v released="$released" '
	function fail(why) { print "FAIL: " why; failed = 1; exit 1 }
	function away(ax, ay, az, bx, by, bz) { return sqrt((ax - bx) ^ 2 + (ay - by) ^ 2 + (az - bz) ^ 2) }
	NR == 1 { tx = $10; ty = $11; tz = $12 }
	{
		r = away($6, $7, $8, $10, $11, $12)
		if (r < 30 - 0.001 || r > 30 + 0.001) fail("frame " $2 " is " r " from the target")
		if ($10 != tx || $11 != ty || $12 != tz) fail("the target moved at frame " $2)
	}
	NR == before { x0 = $6; y0 = $7; z0 = $8 }
	NR == sideways { x1 = $6; y1 = $7; z1 = $8 }
	NR == released { x2 = $6; y2 = $7; z2 = $8 }
	NR > released && away($6, $7, $8, x2, y2, z2) > 0.001 { fail("moved after the release at frame " $2) }
	END {
		if (failed) exit 1
		printf "start %.3f,%.3f,%.3f; after the drag right %.3f,%.3f,%.3f; after the drag up %.3f,%.3f,%.3f\n", x0, y0, z0, x1, y1, z1, x2, y2, z2
		if (away(x0, y0, z0, x1, y1, z1) < 3) { print "FAIL: the drag right swung the camera only " away(x0, y0, z0, x1, y1, z1); exit 1 }
		if (y1 - y0 > 0.01 || y0 - y1 > 0.01) { print "FAIL: the drag right changed the height"; exit 1 }
		if (y2 - y1 < 1 && y1 - y2 < 1) { print "FAIL: the drag up did not swing the camera vertically: " y1 " -> " y2; exit 1 }
	}' <(e2e_frames "$WORK/trace.txt") || e2e_fail "trace check"
echo "PASS"
