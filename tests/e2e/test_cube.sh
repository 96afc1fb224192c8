#!/usr/bin/env bash
# The start camera looks at a red unlit cube: the background shows at the corners and red at the centre,
# with Burning's video (the player's own screenshot) and with OpenGL (a grab of the real window).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" cube "$WORK/cube.vxl" || e2e_fail "make fixture"

check_frame() {
	local png=$1 what=$2 xy px
	for xy in "2 2" "637 2" "2 477" "637 477"; do
		set -- $xy
		px=$(e2e_pixel "$png" "$1" "$2")
		[ "$px" = "51,102,153" ] || e2e_fail "$what: corner $1,$2 is $px, not the background"
	done
	px=$(e2e_pixel "$png" 320 240)
	[ "$px" = "255,0,0" ] || e2e_fail "$what: centre is $px, not red"
}

"$PLAYER" "$WORK/cube.vxl" --driver=burnings --frames=5 --screenshot="$WORK/burnings.png" || e2e_fail "burnings run"
check_frame "$WORK/burnings.png" "Burning's video"

e2e_spawn "$PLAYER" "$WORK/cube.vxl" --driver=opengl
win=$(e2e_find_window "Cube Fixture") || e2e_fail "no OpenGL window"
sleep 0.5
import -window "$win" "$WORK/opengl.png" || e2e_fail "window grab"
check_frame "$WORK/opengl.png" "OpenGL window grab"
echo "PASS"
