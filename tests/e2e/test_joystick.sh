#!/usr/bin/env bash
# Dragging the on-screen joystick to the right holds the right arrow key: the first-person camera (drag-look)
# strafes right and does not turn, because the drag began on the joystick.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" joystick "$WORK/joystick.vxl" || e2e_fail "make fixture"

e2e_spawn "$PLAYER" "$WORK/joystick.vxl" -debug --fixed-step=16 --trace="$WORK/trace.txt"
player=$LAST_PID
win=$(e2e_find_window "Joystick Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
# The joystick covers (40,320)-(160,440); its centre is (100,380).
xdotool mousemove --window "$win" 100 380
sleep 0.2
before=$(e2e_frame_count "$WORK/trace.txt")
xdotool mousedown 1
for _ in 1 2 3 4 5; do xdotool mousemove_relative 10 0; sleep 0.05; done
sleep 0.7
xdotool mouseup 1
sleep 0.3
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "player did not end on ESCAPE"

# trace: frame N time T position X Y Z target X Y Z
awk -v before="$before" '
	# The view direction, normalised: the camera keeps its target at a distance that grows as it moves.
	function view() { vx = $10 - $6; vy = $11 - $7; vz = $12 - $8; n = sqrt(vx * vx + vy * vy + vz * vz); vx /= n; vy /= n; vz /= n }
	NR == before { x0 = $6; view(); ax = vx; ay = vy; az = vz }
	NR > before {
		view()
		if ((vx - ax) ^ 2 + (vy - ay) ^ 2 + (vz - az) ^ 2 > 1e-8) turned = "frame " $2 ": view " ax "," ay "," az " -> " vx "," vy "," vz
	}
	END {
		printf "strafed %.4f; view %.4f,%.4f,%.4f -> %.4f,%.4f,%.4f\n", $6 - x0, ax, ay, az, vx, vy, vz
		if ($6 - x0 < 5) { print "FAIL: the joystick did not strafe the camera right"; exit 1 }
		if (turned != "") { print "FAIL: the camera turned, " turned; exit 1 }
	}' <(e2e_frames "$WORK/trace.txt") || e2e_fail "camera trace check"
echo "PASS"
