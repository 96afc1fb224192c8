#!/usr/bin/env bash
# "-debug" shows the console in the top-right corner once a line is printed; without "-debug" there is
# no console, and the line still reaches --log. After a second of frames the console's last line is the
# frame rate ("fps: N").
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" cube "$WORK/cube.vxl" || e2e_fail "make fixture"

"$PLAYER" "$WORK/cube.vxl" -debug -script:"$WORK/missing.js" --driver=burnings --frames=5 \
	--screenshot="$WORK/debug.png" --log="$WORK/debug.log" || e2e_fail "debug run"
grep -q "Warning: could not open script file $WORK/missing.js" "$WORK/debug.log" || e2e_fail "warning not logged"
# The console covers (240,0)-(640,100) of the 640 x 480 window: it is no longer the scene's background.
colours=$(convert "$WORK/debug.png" -crop 400x100+240+0 +repage -unique-colors -format '%w' info:)
[ "$colours" -ge 2 ] || e2e_fail "console area has $colours colours"
[ "$(e2e_pixel "$WORK/debug.png" 400 50)" != "51,102,153" ] || e2e_fail "no console at the top right"
[ "$(e2e_pixel "$WORK/debug.png" 100 50)" = "51,102,153" ] || e2e_fail "console wider than 400 pixels"

"$PLAYER" "$WORK/cube.vxl" -script:"$WORK/missing.js" --driver=burnings --frames=5 \
	--screenshot="$WORK/plain.png" --log="$WORK/plain.log" || e2e_fail "plain run"
[ "$(e2e_pixel "$WORK/plain.png" 400 50)" = "51,102,153" ] || e2e_fail "a console without -debug"
grep -q "Warning: could not open script file" "$WORK/plain.log" || e2e_fail "warning not in --log without -debug"

# The rows of the console's left edge, as wide as "fps: ": the start-up lines, then the last line.
prefix() {
	convert "$1" -crop 22x100+240+0 +repage "$2"
}
differ() {
	compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}
# 90 frames at most every 16 ms last over a second: the rate line is there. The reference is the same
# start-up lines and a script's "fps: 0" instead of the rate; three frames alone have no such line.
printf 'print("fps: 0");\n' >"$WORK/fps.js"
"$PLAYER" "$WORK/cube.vxl" -debug --driver=burnings --frames=90 --screenshot="$WORK/rate.png" \
	--log="$WORK/rate.log" || e2e_fail "rate run"
"$PLAYER" "$WORK/cube.vxl" -debug -script:"$WORK/fps.js" --driver=burnings --frames=3 --screenshot="$WORK/printed.png" ||
	e2e_fail "printed-line run"
"$PLAYER" "$WORK/cube.vxl" -debug --driver=burnings --frames=3 --screenshot="$WORK/short.png" || e2e_fail "short run"
for shot in rate printed short; do prefix "$WORK/$shot.png" "$WORK/$shot-prefix.png"; done
[ "$(differ "$WORK/printed-prefix.png" "$WORK/short-prefix.png")" -gt 0 ] || e2e_fail "the reference line is not drawn"
[ "$(differ "$WORK/rate-prefix.png" "$WORK/short-prefix.png")" -gt 0 ] || e2e_fail "no frame-rate line after a second"
off=$(differ "$WORK/rate-prefix.png" "$WORK/printed-prefix.png")
[ "$off" -eq 0 ] || e2e_fail "the console's last line does not start with 'fps: ' ($off pixels off)"
grep -q "fps" "$WORK/rate.log" && e2e_fail "the frame rate reached the log"
echo "PASS"
