#!/usr/bin/env bash
# prismora-scene new-panorama makes a document from six images that plays as a panorama: in a real
# window, turned with the mouse, the viewer sees each face's image, and unmirrored (each image is its
# face's colour on its left half and a darker shade on its right half).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
faces=(front right back left top bottom)
colours=(255,0,0 0,255,0 0,0,255 255,255,0 0,255,255 255,0,255)
images=()
for i in "${!faces[@]}"; do
	IFS=, read -r r g b <<<"${colours[$i]}"
	convert -size 32x64 "xc:rgb($r,$g,$b)" -size 32x64 "xc:rgb($((r / 2)),$((g / 2)),$((b / 2)))" +append \
		"$WORK/${faces[$i]}.png" || e2e_fail "make ${faces[$i]}.png"
	images+=("$WORK/${faces[$i]}.png")
done
"$BUILD/prismora-scene" new-panorama "${images[@]}" -o "$WORK/pano.vxl" || e2e_fail "new-panorama"

e2e_start_display --wm
e2e_spawn "$PLAYER" "$WORK/pano.vxl"
win=$(e2e_find_window "Panorama") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 1
# Each channel within 8 of the expected value.
near() {
	awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, ","); split(b, y, ",");
		for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -8 || d > 8) exit 1 } }'
}
# Expects a face: its full colour left of the window centre, the darker half right of it.
look() {
	local face="$1" colour="$2" left right
	IFS=, read -r r g b <<<"$colour"
	import -window "$win" "$WORK/$face.shot.png" || e2e_fail "screenshot $face"
	left=$(e2e_pixel "$WORK/$face.shot.png" 260 240)
	right=$(e2e_pixel "$WORK/$face.shot.png" 380 240)
	echo "$face: left $left, right $right"
	near "$left" "$colour" || e2e_fail "$face: left of centre is $left, not $colour"
	near "$right" "$((r / 2)),$((g / 2)),$((b / 2))" || e2e_fail "$face: right of centre is $right, not the darker half"
}
# The camera recentres the pointer every frame: 192 pixels across a 640 wide window turn it a quarter,
# 40 down a 480 high one 25 degrees.
turn() {
	local i
	for i in $(seq "$3"); do xdotool mousemove_relative -- "$1" "$2"; sleep 0.1; done
	sleep 0.3
}
look front "${colours[0]}"
turn 192 0 1
look right "${colours[1]}"
turn 192 0 1
look back "${colours[2]}"
turn 192 0 1
look left "${colours[3]}"
turn 192 0 1
look front-again "${colours[0]}"
turn 0 -40 3
look top "${colours[4]}"
turn 0 40 6
look bottom "${colours[5]}"
echo "PASS"
