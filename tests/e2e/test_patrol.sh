#!/usr/bin/env bash
# A game actor patrols around its home while the character is out of its range, and attacks once the
# character, walked with W until a wall stops it, comes within range: each direct-hit shot lowers the
# character's health by 25, and its hit list shows the health in an overlay. The actor's red box moves
# between two frames of a run without input, while the overlay still reads "Health 100"; after the walk the
# overlay matches, pixel for pixel, the player's drawing of "Health 75", "50", "25" or "0".
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
FIXTURE="$BUILD/prismora-e2e-fixture"
"$FIXTURE" patrol "$WORK/patrol.vxl" || e2e_fail "make fixture"
for health in 100 75 50 25 0; do
	"$FIXTURE" counter-reference "$WORK/ref$health.vxl" "Health $health" || e2e_fail "make reference $health"
	"$PLAYER" "$WORK/ref$health.vxl" --frames=10 --screenshot="$WORK/ref$health.png" >"$WORK/ref.log" 2>&1 ||
		e2e_fail "reference $health: $(cat "$WORK/ref.log")"
done

# Pixels of the overlay (10,10)-(250,70) that differ between two screenshots, left of -debug's console (x = 240).
differ() {
	convert "$1" -crop 230x60+10+10 +repage "$WORK/a.png"
	convert "$2" -crop 230x60+10+10 +repage "$WORK/b.png"
	compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 | awk '{print int($1)}'
}
# The health the overlay of a screenshot shows, or "none".
shown() {
	local health
	for health in 100 75 50 25 0; do
		[ "$(differ "$1" "$WORK/ref$health.png")" -eq 0 ] && { echo "$health"; return; }
	done
	echo none
}
# Bounding box WxH+X+Y of the actor's red (255,64,64) pixels below the overlay.
red_box() {
	convert "$1" -crop 640x400+0+80 +repage -fuzz 8% -fill black +opaque "rgb(255,64,64)" -format "%@" info:
}
[ "$(differ "$WORK/ref100.png" "$WORK/ref75.png")" -gt 20 ] || e2e_fail "the references for 100 and 75 look alike"

# Without input: the character stays out of range, the actor walks its patrol.
for frames in 30 250; do
	"$PLAYER" "$WORK/patrol.vxl" --fixed-step=16 --frames=$frames --screenshot="$WORK/still$frames.png" \
		>"$WORK/still.log" 2>&1 || e2e_fail "play $frames frames: $(cat "$WORK/still.log")"
	[ "$(shown "$WORK/still$frames.png")" = 100 ] || e2e_fail "health changed without input after $frames frames"
done
early=$(red_box "$WORK/still30.png")
late=$(red_box "$WORK/still250.png")
echo "actor at $early after 30 frames, at $late after 250"
case "$early" in *x*+*+*) ;; *) e2e_fail "no actor drawn: '$early'" ;; esac
[ "$early" != "$late" ] || e2e_fail "the actor did not patrol"

# W walks the character to the wall, within the actor's range; the actor shoots.
e2e_spawn "$PLAYER" "$WORK/patrol.vxl" -debug --screenshot="$WORK/attacked.png"
player=$LAST_PID
win=$(e2e_find_window "Patrol Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5
xdotool keydown w
sleep 2
xdotool keyup w
sleep 3
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "player did not end on ESCAPE"
wait "$player" || e2e_fail "the player failed"
health=$(shown "$WORK/attacked.png")
echo "health after the walk: $health"
case "$health" in
75 | 50 | 25 | 0) ;;
*) e2e_fail "the overlay shows health '$health', not a value lowered by the actor's shots" ;;
esac
echo "PASS"
