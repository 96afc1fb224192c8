#!/usr/bin/env bash
# prismora-scene import-mesh on real static models of a Debian package other than the one of the
# character (glmark2-data: an OBJ and a 3DS) makes documents that play and show the model where the
# default camera looks, lit, with the background all around.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
BACKGROUND=32,48,64
convert -size 640x480 "xc:rgb($BACKGROUND)" "$WORK/background.png"
for model in /usr/share/glmark2/models/bunny.obj /usr/share/glmark2/models/horse.3ds; do
	name=$(basename "$model")
	[ -f "$model" ] || e2e_fail "$model missing: scripts/install-deps.sh installs glmark2-data"
	"$BUILD/prismora-scene" import-mesh "$model" -o "$WORK/$name.vxl" 2>"$WORK/$name.log" ||
		e2e_fail "import $name: $(cat "$WORK/$name.log")"
	"$PLAYER" "$WORK/$name.vxl" --driver=burnings --frames=3 --screenshot="$WORK/$name.png" || e2e_fail "play $name"
	for xy in "5 5" "634 5" "5 474" "634 474"; do
		set -- $xy
		[ "$(e2e_pixel "$WORK/$name.png" "$1" "$2")" = "$BACKGROUND" ] ||
			e2e_fail "$name: corner $1,$2 is $(e2e_pixel "$WORK/$name.png" "$1" "$2")"
	done
	covered=$(compare -metric AE "$WORK/$name.png" "$WORK/background.png" null: 2>&1)
	[ "${covered%%.*}" -gt 10000 ] || e2e_fail "$name: only $covered pixels show the model"
	# Lit: the directional light shades it, so it is more than a flat silhouette.
	shades=$(convert "$WORK/$name.png" -unique-colors -format '%w' info:)
	[ "$shades" -gt 20 ] || e2e_fail "$name: drawn in only $shades colours"
	echo "$name: $covered pixels, $shades colours"
done
echo "PASS"
