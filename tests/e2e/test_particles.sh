#!/usr/bin/env bash
# A particle fountain and a turning cube appear in the frame: yellow particles on the left, red cube on the
# right, and both change between two moments.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" particles "$WORK/particles.vxl" || e2e_fail "make fixture"
for frames in 60 70; do
	"$PLAYER" "$WORK/particles.vxl" --driver=burnings --fixed-step=16 --frames=$frames \
		--screenshot="$WORK/f$frames.png" || e2e_fail "play $frames frames"
done

# Pixels of one colour inside a region of a frame.
count() {
	convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
		-format '%[fx:int(mean*w*h+0.5)]' info:
}
yellow=$(count "$WORK/f60.png" 320x480+0+0 '#FFFF00')
red=$(count "$WORK/f60.png" 320x480+320+0 '#FF0000')
[ "$yellow" -gt 300 ] || e2e_fail "only $yellow particle pixels on the left"
[ "$red" -gt 3000 ] || e2e_fail "only $red cube pixels on the right"
[ "$(count "$WORK/f60.png" 320x480+320+0 '#FFFF00')" -eq 0 ] || e2e_fail "particles where the cube stands"

for region in 320x480+0+0 320x480+320+0; do
	convert "$WORK/f60.png" -crop $region +repage "$WORK/a.png"
	convert "$WORK/f70.png" -crop $region +repage "$WORK/b.png"
	changed=$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1)
	[ "${changed%%.*}" -gt 50 ] || e2e_fail "region $region did not change between the two frames ($changed)"
done
echo "PASS"
