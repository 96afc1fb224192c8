#!/usr/bin/env bash
# "-debug" shows the console in the top-right corner once a line is printed; without "-debug" there is
# no console, and the line still reaches --log.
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
echo "PASS"
