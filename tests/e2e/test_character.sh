#!/usr/bin/env bash
# A real animated model: a B3D character from Debian's minetest-data, imported through Irrlicht's loader,
# embedded as a skinned mesh with two named ranges, walks: its frame advances, and two frames drawn at
# different times differ where it stands while the background stays.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
b3d=/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d
[ -f "$b3d" ] || e2e_fail "$b3d missing: scripts/install-deps.sh installs minetest-data"
"$BUILD/prismora-e2e-fixture" character "$WORK/character.vxl" "$b3d" || e2e_fail "import the character"
"$BUILD/prismora-e2e-fixture" check-animation "$WORK/character.vxl" >"$WORK/check.txt" \
	|| e2e_fail "animation does not advance: $(cat "$WORK/check.txt")"

e2e_start_display --wm
for frames in 5 30; do
	"$PLAYER" "$WORK/character.vxl" --driver=burnings --fixed-step=16 --frames=$frames \
		--screenshot="$WORK/frame$frames.png" || e2e_fail "play $frames frames"
done
# The character stands in the middle of the frame.
convert "$WORK/frame5.png" -crop 240x320+200+80 +repage "$WORK/a.png"
convert "$WORK/frame30.png" -crop 240x320+200+80 +repage "$WORK/b.png"
changed=$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1)
[ "${changed%%.*}" -gt 500 ] || e2e_fail "only $changed pixels changed where the character stands"
[ "$(e2e_pixel "$WORK/frame5.png" 5 5)" = "32,48,64" ] || e2e_fail "background is $(e2e_pixel "$WORK/frame5.png" 5 5)"
[ "$(e2e_pixel "$WORK/frame5.png" 5 5)" = "$(e2e_pixel "$WORK/frame30.png" 5 5)" ] || e2e_fail "background changed"
colours=$(convert "$WORK/a.png" -unique-colors -format '%w' info:)
[ "$colours" -gt 20 ] || e2e_fail "the character is not drawn textured ($colours colours)"
echo "PASS"
