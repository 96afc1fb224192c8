#!/usr/bin/env bash
# Bad input to import-mesh and new-panorama: each kind gives its exit code and a message naming what was
# wrong, and no output is written (an earlier file of that name stays as it was, no temporary is left).
# A model whose texture is missing still imports, with a warning naming the texture.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SCENE="$BUILD/prismora-scene"
b3d=/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d
printf 'BB3D' >"$WORK/broken.b3d"
printf 'not a model\n' >"$WORK/notes.xyz"
printf 'not an image\n' >"$WORK/notes.png"
mkfifo "$WORK/pipe.obj"
# Cut in half, the character keeps Irrlicht's B3D loader reading forever.
head -c $(($(stat -c %s "$b3d") / 2)) "$b3d" >"$WORK/cut.b3d"
for face in front right back left top bottom; do convert -size 4x4 xc:red "$WORK/$face.png"; done
faces=("$WORK/front.png" "$WORK/right.png" "$WORK/back.png" "$WORK/left.png" "$WORK/top.png" "$WORK/bottom.png")

# expect CODE TEXT COMMAND...: runs the command writing to $WORK/out/out.vxl.
expect() {
	local code="$1" text="$2" got
	shift 2
	rm -rf "$WORK/out"
	mkdir "$WORK/out"
	printf 'earlier' >"$WORK/out/out.vxl"
	"$@" 2>"$WORK/err.txt"
	got=$?
	[ "$got" = "$code" ] || e2e_fail "$* exited $got, not $code: $(cat "$WORK/err.txt")"
	grep -qF -- "$text" "$WORK/err.txt" || e2e_fail "$*: message lacks \"$text\": $(cat "$WORK/err.txt")"
	[ "$(cat "$WORK/out/out.vxl")" = earlier ] || e2e_fail "$*: the earlier output was changed"
	[ "$(ls "$WORK/out")" = out.vxl ] || e2e_fail "$*: left $(ls "$WORK/out")"
}
out="$WORK/out/out.vxl"
expect 1 "$WORK/absent.obj: no such file" "$SCENE" import-mesh "$WORK/absent.obj" -o "$out"
expect 1 "$WORK/pipe.obj: not a regular file but a FIFO" "$SCENE" import-mesh "$WORK/pipe.obj" -o "$out"
expect 2 "cut.b3d: Irrlicht's loader did not finish within 1 s" "$SCENE" import-mesh "$WORK/cut.b3d" -o "$out" --time-limit 1
expect 2 '--time-limit needs seconds' "$SCENE" import-mesh "$b3d" -o "$out" --time-limit soon
expect 2 "no model loader reads files of this kind" "$SCENE" import-mesh "$WORK/notes.xyz" -o "$out"
expect 2 "$WORK/broken.b3d: the model holds no geometry" "$SCENE" import-mesh "$WORK/broken.b3d" -o "$out"
expect 2 'range "walk" is not NAME:FIRST-LAST' "$SCENE" import-mesh "$b3d" -o "$out" --range walk
expect 2 "range run ends at frame 999, after the model's last frame 219" "$SCENE" import-mesh "$b3d" -o "$out" --range run:0-999
expect 2 "texture $WORK/notes.png: not an image" "$SCENE" import-mesh "$b3d" -o "$out" --texture "$WORK/notes.png"
expect 2 'the output must be a document (.vxl) or a JSON part (.json)' "$SCENE" import-mesh "$b3d" -o "$WORK/out/part.txt"
expect 2 'import-mesh: missing -o OUTPUT.vxl|PART.json' "$SCENE" import-mesh "$b3d"
expect 2 'import-mesh: -o needs the name of the file to write' "$SCENE" import-mesh "$b3d" -o
expect 1 "back image $WORK/absent.png: no such file" "$SCENE" new-panorama "${faces[@]:0:2}" "$WORK/absent.png" "${faces[@]:3}" -o "$out"
expect 2 "left image $WORK/pipe.obj: not an image the player can read (not a regular file but a FIFO)" "$SCENE" new-panorama "${faces[@]:0:3}" "$WORK/pipe.obj" "${faces[@]:4}" -o "$out"
expect 2 "top image $WORK/notes.png: not an image" "$SCENE" new-panorama "${faces[@]:0:4}" "$WORK/notes.png" "${faces[5]}" -o "$out"
expect 2 'new-panorama: six images are needed, 5 given' "$SCENE" new-panorama "${faces[@]:0:5}" -o "$out"
expect 2 'the output must be a document (.vxl) or a JSON part (.json)' "$SCENE" new-panorama "${faces[@]}" -o "$WORK/out/pano.txt"

# A missing texture is a warning: the model is imported without it.
mkdir -p "$WORK/model"
printf 'mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl paint\nf 1 2 3\n' >"$WORK/model/quad.obj"
printf 'newmtl paint\nmap_Kd D:\\art\\paint.png\n' >"$WORK/model/quad.mtl"
"$SCENE" import-mesh "$WORK/model/quad.obj" -o "$WORK/quad.vxl" 2>"$WORK/err.txt" || e2e_fail "import with a missing texture failed"
grep -q "warning: $WORK/model/quad.obj: refers to paint.png, found neither" "$WORK/err.txt" ||
	e2e_fail "no warning about paint.png: $(cat "$WORK/err.txt")"
[ -s "$WORK/quad.vxl" ] || e2e_fail "no document written"
echo "PASS"
