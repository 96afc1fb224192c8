#!/usr/bin/env bash
# The start scene's background fills the frame, read back with OpenGL and with Burning's video; a
# document without a start scene draws black; --log receives the engine's lines even without -debug.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Shot" --background 0xFF336699 || e2e_fail "make document"
"$MAKE_DOC" "$WORK/nostart.vxl" --empty --title "No Start" --background 0xFF336699 --no-start-scene || e2e_fail "make"

for driver in opengl burnings; do
	"$PLAYER" "$WORK/doc.vxl" --driver=$driver --frames=5 --screenshot="$WORK/$driver.png" --log="$WORK/$driver.log" \
		|| e2e_fail "$driver run failed"
	for xy in "0 0" "639 0" "0 479" "639 479" "320 240"; do
		set -- $xy
		px=$(e2e_pixel "$WORK/$driver.png" "$1" "$2")
		[ "$px" = "51,102,153" ] || e2e_fail "$driver pixel $1,$2 is $px, not the background"
	done
	grep -q "Irrlicht Engine version" "$WORK/$driver.log" || e2e_fail "$driver: engine log not in --log file"
done
"$PLAYER" "$WORK/nostart.vxl" --driver=burnings --frames=3 --screenshot="$WORK/nostart.png" || e2e_fail "no-start run"
[ "$(e2e_pixel "$WORK/nostart.png" 10 10)" = "0,0,0" ] || e2e_fail "no start scene is not black"

# The null driver runs without any display and writes no screenshot, which is an error.
DISPLAY= "$PLAYER" "$WORK/doc.vxl" --driver=null --frames=3 >"$WORK/null.out" 2>&1 || e2e_fail "null driver run failed"
[ -s "$WORK/null.out" ] && e2e_fail "the player printed: $(cat "$WORK/null.out")"
DISPLAY= "$PLAYER" "$WORK/doc.vxl" --driver=null --frames=3 --screenshot="$WORK/null.png" 2>/dev/null \
	&& e2e_fail "a screenshot the null driver cannot make was reported as written"
echo "PASS"
