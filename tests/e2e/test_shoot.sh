#!/usr/bin/env bash
# A key-triggered direct-hit shot from the camera lowers a game actor's health by its damage and runs the
# actor's hit list: at exactly 75 health the list moves the camera back to z = -90 and at exactly 50 to
# z = -120, which the trace shows.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" shoot "$WORK/shoot.vxl" || e2e_fail "make fixture"

e2e_spawn "$PLAYER" "$WORK/shoot.vxl" -debug --fixed-step=16 --trace="$WORK/trace.txt"
player=$LAST_PID
win=$(e2e_find_window "Shoot Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5
before=$(e2e_frame_count "$WORK/trace.txt")
xdotool key f
sleep 0.5
first=$(e2e_frame_count "$WORK/trace.txt")
xdotool key f
sleep 0.5
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "player did not end on ESCAPE"

# trace: frame N time T position X Y Z target X Y Z
awk -v before="$before" -v first="$first" '
	NR == before { z0 = $8 }
	NR == first { z1 = $8 }
	{ last = $8 }
	END {
		printf "camera z %.1f before the shot, %.1f after the first, %.1f after the second\n", z0, z1, last
		if (z0 != -60) { print "FAIL: camera moved before the shot"; exit 1 }
		if (z1 != -90) { print "FAIL: the first shot did not leave the actor at 75"; exit 1 }
		if (last != -120) { print "FAIL: the second shot did not leave the actor at 50"; exit 1 }
	}' <(e2e_frames "$WORK/trace.txt") || e2e_fail "trace check"
echo "PASS"
