#!/usr/bin/env bash
# prismora-scene import-mesh on real static models of a Debian package other than the one of the
# character (glmark2-data: an OBJ and two 3DS) makes documents that play and show the model framed in the
# middle, lit, with the background all around; the part it writes, compiled on its own, plays the same.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
BACKGROUND=32,48,64
convert -size 640x480 "xc:rgb($BACKGROUND)" "$WORK/background.png"
# The model's pixels: more than 10000, most of them in the middle half of the frame (framed from its box,
# not small in a corner), in more than 20 colours (lit, not a flat silhouette or an outline).
check_frame() { # NAME IMAGE BACKGROUND-IMAGE BACKGROUND
	local name=$1 image=$2 background=$3 colour=$4 xy covered middle shades
	for xy in "5 5" "634 5" "5 474" "634 474"; do
		set -- $xy
		[ "$(e2e_pixel "$image" "$1" "$2")" = "$colour" ] || e2e_fail "$name: corner $1,$2 is $(e2e_pixel "$image" "$1" "$2")"
	done
	covered=$(compare -metric AE "$image" "$background" null: 2>&1)
	[ "${covered%%.*}" -gt 10000 ] || e2e_fail "$name: only $covered pixels show the model"
	convert "$image" -crop 320x240+160+120 +repage "$WORK/middle.png"
	convert "$background" -crop 320x240+160+120 +repage "$WORK/middle-background.png"
	middle=$(compare -metric AE "$WORK/middle.png" "$WORK/middle-background.png" null: 2>&1)
	[ $((${middle%%.*} * 2)) -gt "${covered%%.*}" ] || e2e_fail "$name: only $middle of $covered model pixels in the middle"
	shades=$(convert "$image" -unique-colors -format '%w' info:)
	[ "$shades" -gt 20 ] || e2e_fail "$name: drawn in only $shades colours"
	echo "$name: $covered pixels ($middle in the middle), $shades colours"
}
convert -size 640x480 "xc:rgb(0,0,0)" "$WORK/black.png"
# The cat is a shell open on one side: seen from that side it is an outline; it is seen from the side
# its faces face. A part written by import-mesh and compiled on its own is framed and lit the same way.
for model in /usr/share/glmark2/models/bunny.obj /usr/share/glmark2/models/horse.3ds /usr/share/glmark2/models/cat.3ds; do
	name=$(basename "$model")
	[ -f "$model" ] || e2e_fail "$model missing: scripts/install-deps.sh installs glmark2-data"
	"$BUILD/prismora-scene" import-mesh "$model" -o "$WORK/$name.vxl" 2>"$WORK/$name.log" ||
		e2e_fail "import $name: $(cat "$WORK/$name.log")"
	"$PLAYER" "$WORK/$name.vxl" --driver=burnings --frames=3 --screenshot="$WORK/$name.png" || e2e_fail "play $name"
	check_frame "$name" "$WORK/$name.png" "$WORK/background.png" "$BACKGROUND"
	"$BUILD/prismora-scene" import-mesh "$model" -o "$WORK/part-$name/part.json" 2>"$WORK/$name.log" ||
		e2e_fail "import $name as a part: $(cat "$WORK/$name.log")"
	"$BUILD/prismora-scene" compile "$WORK/part-$name/part.json" -o "$WORK/part-$name.vxl" || e2e_fail "compile the part of $name"
	"$PLAYER" "$WORK/part-$name.vxl" --driver=burnings --frames=3 --screenshot="$WORK/part-$name.png" || e2e_fail "play the part of $name"
	check_frame "part of $name" "$WORK/part-$name.png" "$WORK/black.png" "0,0,0"
done
echo "PASS"
