#!/usr/bin/env bash
# A character with keyboard control and a collision response walks on a floor while W is held, stops at a
# wall, jumps with Space and lands; the third-person camera follows it from behind. The trace's camera
# target is the character's middle (its position + 5, half its box), so it shows where the character is.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" third-person "$WORK/third.vxl" || e2e_fail "make fixture"

e2e_spawn "$PLAYER" "$WORK/third.vxl" -debug --fixed-step=16 --trace="$WORK/trace.txt"
player=$LAST_PID
win=$(e2e_find_window "Third Person Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5
walk_from=$(e2e_frame_count "$WORK/trace.txt")
xdotool keydown w
sleep 1.5
xdotool keyup w
sleep 0.5
jump_from=$(e2e_frame_count "$WORK/trace.txt")
xdotool keydown space
sleep 0.1
xdotool keyup space
sleep 1.5
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "player did not end on ESCAPE"

# trace: frame N time T position X Y Z target X Y Z
awk -v walk="$walk_from" -v jump="$jump_from" '
	function fail(why) { print "FAIL: " why; failed = 1; exit 1 }
	NR == 1 { startz = $12 }
	NR == walk { groundy = $11; if ($12 - startz > 0.001 || startz - $12 > 0.001) fail("moved before W: z " $12) }
	NR > walk && NR <= jump {
		if ($12 > prevz + 0.001) { walked++; lastmove = NR }
		if ($8 > prevcamz + 0.001) followed++
		if ($8 > $12 - 59) fail("camera closer than its placement at frame " $2)
		if ($12 < prevz - 0.001) fail("walked backward at frame " $2)
		if ($11 > groundy + 0.01 || $11 < groundy - 0.01) fail("left the floor while walking at frame " $2 ": y " $11)
	}
	NR == jump { wallz = $12; wallline = NR; camz = $8; camy = $7 }
	NR > jump {
		if ($11 > apex) apex = $11
		if ($12 != wallz) fail("moved along z while jumping at frame " $2)
	}
	{ prevz = $12; prevcamz = $8; lasty = $11 }
	END {
		if (failed) exit 1
		printf "walked %d frames to z %.3f (stopped %d frames before W was let go), ground y %.3f, jump apex %.3f, landed y %.3f, camera moved in %d frames to z %.3f\n", walked, wallz, jump - lastmove, groundy, apex, lasty, followed, camz
		# The wall face is at z = 60 and the ellipsoid 6 wide: the middle stops 54 units out.
		if (wallz < 53.9 || wallz > 54.1) { print "FAIL: stopped at z " wallz ", not at the wall"; exit 1 }
		if (walked < 20) { print "FAIL: walked only " walked " frames"; exit 1 }
		if (followed < walked) { print "FAIL: the camera moved in " followed " frames of " walked; exit 1 }
		if (jump - lastmove < 5) { print "FAIL: did not stand at the wall while W was held"; exit 1 }
		if (apex < groundy + 10) { print "FAIL: jumped only to " apex; exit 1 }
		if (lasty > groundy + 0.05 || lasty < groundy - 0.05) { print "FAIL: did not land: y " lasty; exit 1 }
		# Placed 60 behind the character at the start, the camera settled 60 behind it at the wall.
		if (wallz - camz < 59 || wallz - camz > 61) { print "FAIL: camera z " camz " is not 60 behind " wallz; exit 1 }
	}' <(e2e_frames "$WORK/trace.txt") || e2e_fail "trace check"
echo "PASS"
