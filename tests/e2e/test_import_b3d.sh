#!/usr/bin/env bash
# prismora-scene import-mesh on a real skinned model, the B3D character of Debian's minetest-data (its
# texture given with --texture: the model names none), makes a document that plays: the character is
# drawn textured where the default camera looks, and walks (two frames at different times differ where
# it stands, the background stays).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
models=/usr/share/games/minetest/games/minetest_game/mods/player_api/models
[ -f "$models/character.b3d" ] || e2e_fail "$models/character.b3d missing: scripts/install-deps.sh installs minetest-data"
"$BUILD/prismora-scene" import-mesh "$models/character.b3d" -o "$WORK/character.vxl" \
	--range walk:168-187 --range stand:0-79 --texture "$models/character.png" 2>"$WORK/import.log" ||
	e2e_fail "import: $(cat "$WORK/import.log")"
[ -s "$WORK/import.log" ] && e2e_fail "the import warned: $(cat "$WORK/import.log")"

e2e_start_display --wm
for frames in 5 30; do
	"$PLAYER" "$WORK/character.vxl" --driver=burnings --fixed-step=16 --frames=$frames \
		--screenshot="$WORK/frame$frames.png" || e2e_fail "play $frames frames"
done
BACKGROUND=32,48,64
for xy in "5 5" "634 5" "5 474" "634 474"; do
	set -- $xy
	[ "$(e2e_pixel "$WORK/frame5.png" "$1" "$2")" = "$BACKGROUND" ] || e2e_fail "corner $1,$2 is $(e2e_pixel "$WORK/frame5.png" "$1" "$2")"
	[ "$(e2e_pixel "$WORK/frame30.png" "$1" "$2")" = "$BACKGROUND" ] || e2e_fail "corner $1,$2 changed"
done
# The camera frames the model: it covers the middle of the frame, not the edges.
convert -size 640x480 "xc:rgb($BACKGROUND)" "$WORK/background.png"
covered=$(compare -metric AE "$WORK/frame5.png" "$WORK/background.png" null: 2>&1)
[ "${covered%%.*}" -gt 15000 ] || e2e_fail "only $covered pixels show the character"
convert "$WORK/frame5.png" -crop 200x300+220+90 +repage "$WORK/a.png"
convert "$WORK/frame30.png" -crop 200x300+220+90 +repage "$WORK/b.png"
[ "$(e2e_pixel "$WORK/a.png" 100 150)" != "$BACKGROUND" ] || e2e_fail "nothing drawn in the middle"
colours=$(convert "$WORK/a.png" -unique-colors -format '%w' info:)
[ "$colours" -gt 20 ] || e2e_fail "the character is not drawn textured ($colours colours)"
changed=$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1)
[ "${changed%%.*}" -gt 500 ] || e2e_fail "only $changed pixels changed where the character walks"
echo "PASS"
