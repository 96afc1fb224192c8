#!/usr/bin/env bash
# Focus loss releases what is held: W is held down and the first-person camera walks; another window takes
# the focus; the script's key-up handler hears W (87) go up at once; W is let go while the other window has
# the focus (the game's window never hears that), and when the game has the focus again the camera stays
# where it is.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" fps "$WORK/fps.vxl" || e2e_fail "make fixture"
cat >"$WORK/keys.js" <<'JS'
function keyDown(key) { print("key down " + key); }
function keyUp(key) { print("key up " + key); }
pmbRegisterKeyDownEvent("keyDown");
pmbRegisterKeyUpEvent("keyUp");
JS
TRACE="$WORK/trace.txt"
e2e_spawn "$PLAYER" "$WORK/fps.vxl" -debug --fixed-step=16 --trace="$TRACE" --log="$WORK/log.txt" -script:"$WORK/keys.js"
GAME=$LAST_PID
WIN=$(e2e_find_window "First Person Fixture") || e2e_fail "no window"
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"

frames() { e2e_frame_count "$TRACE"; }
z() { e2e_last_frame "$TRACE" | awk '{ print $8 }'; }
# Waits until the trace has N more frames (up to 60 s).
wait_frames() {
	local target=$(($(frames) + $1)) i
	for i in $(seq 600); do
		[ "$(frames)" -ge "$target" ] && return 0
		sleep 0.1
	done
	e2e_fail "the player stopped drawing"
}
wait_frames 10
z0=$(z)
xdotool keydown w
wait_frames 20
z1=$(z)
echo "walking: z from $z0 to $z1"
awk -v a="$z0" -v b="$z1" 'BEGIN { exit !(b - a > 5) }' || e2e_fail "holding W did not walk (z $z0 to $z1)"
grep -q "^key down 87$" "$WORK/log.txt" || e2e_fail "the script did not hear W go down"

xmessage -geometry 200x60+700+600 "elsewhere" >/dev/null 2>&1 &
E2E_PIDS+=($!)
OTHER=$(e2e_find_window "xmessage") || e2e_fail "no second window"
xdotool windowactivate --sync "$OTHER" 2>/dev/null || xdotool windowfocus --sync "$OTHER"
for i in $(seq 100); do
	grep -q "^key up 87$" "$WORK/log.txt" && break
	sleep 0.1
done
grep -q "^key up 87$" "$WORK/log.txt" || e2e_fail "losing the focus did not release W (the script heard no key-up)"

xdotool keyup w
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
wait_frames 5
z2=$(z)
wait_frames 30
z3=$(z)
echo "after the focus came back: z $z2, 30 frames later $z3"
[ "$z2" = "$z3" ] || e2e_fail "the camera kept walking after the focus was lost (z $z2 to $z3)"
xdotool key Escape
e2e_wait_exit "$GAME" 10 || e2e_fail "the player did not end on ESCAPE"
wait "$GAME" || e2e_fail "the player ended with exit code $?"
echo "PASS"
