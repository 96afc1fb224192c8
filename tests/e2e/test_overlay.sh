#!/usr/bin/env bash
# A pixel-mode overlay draws its opaque green background over the scene and white text inside it,
# in the player's own Burning's video screenshot.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" overlay "$WORK/overlay.vxl" || e2e_fail "make fixture"

# The same fonts on every machine: DejaVu and Liberation only.
mkdir -p "$WORK/fonts"
cat >"$WORK/fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$WORK/fonts/cache</cachedir>
</fontconfig>
CONF
export FONTCONFIG_FILE="$WORK/fonts/fonts.conf"

shot="$WORK/burnings.png"
"$PLAYER" "$WORK/overlay.vxl" --driver=burnings --frames=5 --screenshot="$shot" || e2e_fail "burnings run"

px=$(e2e_pixel "$shot" 2 2)
[ "$px" = "51,102,153" ] || e2e_fail "corner is $px, not the background"
px=$(e2e_pixel "$shot" 20 90)
[ "$px" = "51,102,153" ] || e2e_fail "left of the overlay is $px, not the background"
# Corners inside the rectangle, away from the centred text.
for xy in "42 42" "337 42" "42 137" "337 137"; do
	set -- $xy
	px=$(e2e_pixel "$shot" "$1" "$2")
	[ "$px" = "0,192,0" ] || e2e_fail "overlay corner $1,$2 is $px, not green"
done
# The text: bright pixels inside the rectangle, none in the rows above and below the text line.
inside=$(convert "$shot" -crop 300x100+40+40 +repage -fx 'r>0.8&&g>0.8&&b>0.8' -format '%[fx:int(mean*w*h)]' info:)
[ "$inside" -gt 150 ] || e2e_fail "only $inside white text pixels in the overlay"
above=$(convert "$shot" -crop 300x20+40+40 +repage -fx 'r>0.8&&g>0.8&&b>0.8' -format '%[fx:int(mean*w*h)]' info:)
[ "$above" -eq 0 ] || e2e_fail "$above white pixels above the centred text"
outside=$(convert "$shot" -crop 640x60+0+150 +repage -fx 'r>0.8&&g>0.8&&b>0.8' -format '%[fx:int(mean*w*h)]' info:)
[ "$outside" -eq 0 ] || e2e_fail "$outside white pixels below the overlay"
echo "PASS"
