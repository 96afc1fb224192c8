#!/usr/bin/env bash
# A controller without a device: joystick lines of a replay are a stick pushed forward for 30 frames, and
# the first-person camera walks forward exactly then (0.8 units per 16 ms frame, as holding its forward key
# does), on a real window under Xvfb; with --no-gamepad the same replay moves nothing.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display
"$BUILD/prismora-e2e-fixture" fps "$WORK/fps.vxl" || e2e_fail "make fixture"
cat >"$WORK/stick.replay" <<'REPLAY'
prismora-replay 1
step 16
# The left stick pushed all the way up after frame 10, let go after frame 40.
10 joystick 0 buttons 0 axes 0 -32767 0 0 0 0 pov 65535
40 joystick 0 buttons 0 axes 0 0 0 0 0 0 pov 65535
60 end
REPLAY

play() {
	"$PLAYER" "$WORK/fps.vxl" --driver=burnings --replay="$WORK/stick.replay" --trace="$1" --store="$WORK/store" \
		"${@:2}" >"$WORK/out.txt" 2>&1 || e2e_fail "player $*: $(cat "$WORK/out.txt")"
}

# trace: frame N time T position X Y Z target X Y Z. Frame 11 is the first drawn with the stick pushed.
steps() {
	e2e_frames "$1" | awk '
		NR > 1 { step = $8 - prev; if (step != 0) { moving++; if (step < 0.7999 || step > 0.8001) bad = bad " frame " $2 ": step " step
			if ($2 < 11 || $2 > 40) bad = bad " frame " $2 ": moved" } }
		{ prev = $8; if ($6 != 0 || $7 != 0) bad = bad " frame " $2 ": sideways" }
		END { print (moving + 0) (bad ? " BAD" bad : "") }'
}

play "$WORK/walk.trace"
[ "$(e2e_frame_count "$WORK/walk.trace")" -eq 60 ] || e2e_fail "the replay drew $(e2e_frame_count "$WORK/walk.trace") frames, not 60"
walked=$(steps "$WORK/walk.trace")
[ "$walked" = 30 ] || e2e_fail "the stick walked the camera on frames it should not or not at its speed: $walked"

play "$WORK/still.trace" --no-gamepad
still=$(steps "$WORK/still.trace")
[ "$still" = 0 ] || e2e_fail "with --no-gamepad the camera still moved: $still"
echo "PASS: 30 frames walked at 0.8 per frame; none with --no-gamepad"
