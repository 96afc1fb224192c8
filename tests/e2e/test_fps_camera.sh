#!/usr/bin/env bash
# With a fixed time step, holding W moves the first-person camera forward by its move speed × the time it
# was held (one frame's step of 16 ms × 0.05 units/ms = 0.8 units per frame); with LookOnlyWhenMouseDown a
# drag turns the view and moves nothing.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" fps "$WORK/fps.vxl" || e2e_fail "make fixture"

e2e_spawn "$PLAYER" "$WORK/fps.vxl" -debug --fixed-step=16 --trace="$WORK/trace.txt"
player=$LAST_PID
win=$(e2e_find_window "First Person Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
xdotool keydown w
sleep 1
xdotool keyup w
sleep 0.3
held_until=$(e2e_frame_count "$WORK/trace.txt")
xdotool mousemove --window "$win" 320 240
sleep 0.2
xdotool mousedown 1
for _ in 1 2 3 4 5; do xdotool mousemove_relative 20 0; sleep 0.05; done
xdotool mouseup 1
sleep 0.3
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "player did not end on ESCAPE"

# trace: frame N time T position X Y Z target X Y Z
awk -v held="$held_until" '
	NR == 1 { z0 = $8; prev = $8; tx0 = $10; tz0 = $12 }
	NR > 1 && NR <= held {
		step = $8 - prev
		if (step != 0) {
			moving++
			if (step < 0.7999 || step > 0.8001) bad = bad " frame " $2 ": step " step
		}
		if ($6 != 0 || $7 != 0) bad = bad " frame " $2 ": sideways"
		prev = $8
	}
	NR == held { zheld = $8; txheld = $10; tzheld = $12 }
	NR > held { if ($8 != zheld) bad = bad " frame " $2 ": moved while dragging" }
	END {
		dist = zheld - z0
		printf "moved %.4f in %d frames; view x %.3f -> %.3f\n", dist, moving, txheld, $10 - $6
		if (moving < 30 || moving > 120) { print "FAIL: moved in " moving " frames for a 1 s hold"; exit 1 }
		if (dist - 0.8 * moving > 0.001 || 0.8 * moving - dist > 0.001) { print "FAIL: distance " dist " is not 0.8 per moving frame"; exit 1 }
		if (bad != "") { print "FAIL:" bad; exit 1 }
		dx = $10 - $6
		if (dx * dx < 0.01) { print "FAIL: the drag did not turn the view"; exit 1 }
	}' <(e2e_frames "$WORK/trace.txt") || e2e_fail "camera trace check"
echo "PASS"
