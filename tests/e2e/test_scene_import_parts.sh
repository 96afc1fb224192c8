#!/usr/bin/env bash
# Models and panoramas as JSON parts: import-mesh and new-panorama write parts with their files beside them,
# a hand-written scene includes them (and imports one model by its "import" directive), compile makes the
# document, info lists every node, and the player shows the model, animated, where the camera looks.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SCENE="$BUILD/prismora-scene"
models=/usr/share/games/minetest/games/minetest_game/mods/player_api/models
chest=/usr/share/games/minetest/games/minetest_game/mods/default/models/chest_open.obj
bunny=/usr/share/glmark2/models/bunny.obj
for f in "$models/character.b3d" "$chest" "$bunny"; do
	[ -f "$f" ] || e2e_fail "$f missing: scripts/install-deps.sh installs minetest-data and glmark2-data"
done
mkdir -p "$WORK/game/parts"
"$SCENE" import-mesh "$models/character.b3d" -o "$WORK/game/parts/character.json" --range walk:168-187 \
	--range stand:0-79 --texture "$models/character.png" 2>"$WORK/err.txt" || e2e_fail "import the character: $(cat "$WORK/err.txt")"
"$SCENE" import-mesh "$bunny" -o "$WORK/game/parts/bunny.json" 2>"$WORK/err.txt" || e2e_fail "import the bunny: $(cat "$WORK/err.txt")"
for face in red green blue yellow cyan magenta; do convert -size 64x64 "xc:$face" "$WORK/$face.png"; done
"$SCENE" new-panorama "$WORK"/{red,green,blue,yellow,cyan,magenta}.png -o "$WORK/game/parts/sky.json" 2>"$WORK/err.txt" \
	|| e2e_fail "new-panorama: $(cat "$WORK/err.txt")"
[ -f "$WORK/game/parts/files/character.b3d" ] && [ -f "$WORK/game/parts/files/character.png" ] \
	|| e2e_fail "the character's files are not beside its part: $(ls -R "$WORK/game/parts")"
ls "$WORK/game/parts/meshes/"*.vxmesh >/dev/null 2>&1 || e2e_fail "the bunny's mesh is not in a side file"

cat >"$WORK/game/scene.json" <<JSON
{"settings": {"title": "Parts"},
 "scenes": [
  {"name": "Stage", "background": "#FF203040", "nodes": [
   {"type": "fcam", "name": "Camera", "position": [0, 9, -22], "properties": {"Active": true, "Target": [0, 9, 0]}},
   {"type": "flgh", "name": "Sun", "position": [10, 30, -20]},
   {"include": "parts/character.json"},
   {"include": "parts/bunny.json"},
   {"import": "$chest"}]},
  {"include": "parts/sky.json"}]}
JSON
"$SCENE" compile "$WORK/game/scene.json" -o "$WORK/game.vxl" 2>"$WORK/err.txt" || e2e_fail "compile: $(cat "$WORK/err.txt")"
"$SCENE" info "$WORK/game.vxl" >"$WORK/info.txt" || e2e_fail "info exited $?"
for line in 'scene 0 "Stage": 3D' '(start scene)' 'fanm "character"' 'fmsh "bunny"' 'fmsh "chest_open"' \
	'scene 1 "Panorama": panorama' 'animated mesh "character.b3d"' 'read completely'; do
	grep -qF -- "$line" "$WORK/info.txt" || e2e_fail "info lacks '$line':
$(cat "$WORK/info.txt")"
done

e2e_start_display --wm
for frames in 5 30; do
	"$PLAYER" "$WORK/game.vxl" --driver=burnings --fixed-step=16 --frames=$frames --store="$WORK/store" \
		--screenshot="$WORK/frame$frames.png" || e2e_fail "play $frames frames"
done
BACKGROUND=32,48,64
[ "$(e2e_pixel "$WORK/frame5.png" 5 5)" = "$BACKGROUND" ] || e2e_fail "corner is $(e2e_pixel "$WORK/frame5.png" 5 5)"
[ "$(e2e_pixel "$WORK/frame5.png" 320 240)" != "$BACKGROUND" ] || e2e_fail "the character is not in the middle"
convert "$WORK/frame5.png" -crop 200x300+220+90 +repage "$WORK/a.png"
convert "$WORK/frame30.png" -crop 200x300+220+90 +repage "$WORK/b.png"
changed=$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1)
[ "${changed%%.*}" -gt 300 ] || e2e_fail "only $changed pixels changed where the character walks"
echo "PASS"
