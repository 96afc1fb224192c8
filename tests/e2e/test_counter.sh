#!/usr/bin/env bash
# A click that runs a list, in a real window: each click on the cube adds 1 to "clicks", stores it and
# shows it in an overlay, which reads "Clicks: 1", then "Clicks: 2" and "Clicks: 3" after each click; a
# second run of the player shows the stored 3 before any click, and 4 after one more. The overlay is compared pixel for
# pixel with the player's own drawing of the same overlay holding the literal text.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
FIXTURE="$BUILD/prismora-e2e-fixture"
"$FIXTURE" counter "$WORK/counter.vxel" || e2e_fail "make fixture"
for n in 1 2 3 4; do
	"$FIXTURE" counter-reference "$WORK/ref$n.vxel" "Clicks: $n" || e2e_fail "make reference $n"
	"$PLAYER" "$WORK/ref$n.vxel" --frames=10 --screenshot="$WORK/ref$n.png" >"$WORK/ref.log" 2>&1 ||
		e2e_fail "reference $n: $(cat "$WORK/ref.log")"
done

# The overlay's pixels that differ between two screenshots.
# The overlay is (10,10)-(250,70); -debug's console starts at x = 240, so the text is compared left of it.
differ() {
	convert "$1" -crop 230x60+10+10 +repage "$WORK/a.png"
	convert "$2" -crop 230x60+10+10 +repage "$WORK/b.png"
	compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 | awk '{print int($1)}'
}
[ "$(differ "$WORK/ref2.png" "$WORK/ref3.png")" -gt 20 ] || e2e_fail "the references for 2 and 3 look alike"

# Runs the counter from the stored count FROM with CLICKS clicks on the cube, each seen in the window,
# ends it with ESCAPE; the last frame is in SHOT.
run() {
	local from="$1" clicks="$2" shot="$3" pid win i same
	e2e_spawn "$PLAYER" "$WORK/counter.vxel" -debug --store="$WORK/store" --screenshot="$shot"
	pid=$LAST_PID
	win=$(e2e_find_window "Counter Fixture") || e2e_fail "no window"
	xdotool windowfocus --sync "$win" 2>/dev/null
	sleep 0.5
	for i in $(seq "$clicks"); do
		xdotool mousemove --window "$win" 320 240 click 1
		# The list runs in the next frame; a loaded machine may take a while to draw it.
		for _ in $(seq 150); do
			sleep 0.2
			import -window "$win" "$WORK/click.png" || e2e_fail "screenshot after click $i"
			same=$(differ "$WORK/click.png" "$WORK/ref$((from + i)).png")
			[ "$same" -eq 0 ] && break
		done
		[ "$same" -eq 0 ] || e2e_fail "click $i does not show 'Clicks: $((from + i))' ($same pixels off)"
	done
	sleep 0.3
	xdotool key Escape
	e2e_wait_exit "$pid" 60 || e2e_fail "the player did not end on ESCAPE"
	wait "$pid" || e2e_fail "the player failed"
	[ -s "$shot" ] || e2e_fail "no screenshot $shot"
}
check() {
	local shot="$1" n="$2" other="$3" same diff
	same=$(differ "$shot" "$WORK/ref$n.png")
	diff=$(differ "$shot" "$WORK/ref$other.png")
	echo "$(basename "$shot"): $same pixels off 'Clicks: $n', $diff off 'Clicks: $other'"
	[ "$same" -eq 0 ] || e2e_fail "$(basename "$shot") does not show 'Clicks: $n'"
	[ "$diff" -gt 0 ] || e2e_fail "$(basename "$shot") shows 'Clicks: $other'"
}
run 0 3 "$WORK/first.png"
check "$WORK/first.png" 3 2
run 3 0 "$WORK/second.png"
check "$WORK/second.png" 3 4
run 3 1 "$WORK/third.png"
check "$WORK/third.png" 4 3
echo "PASS"
