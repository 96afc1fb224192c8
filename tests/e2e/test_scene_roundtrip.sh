#!/usr/bin/env bash
# The text scene format over every document the suite makes or keeps: a document our writer produced
# survives binary -> JSON -> binary byte for byte; every readable document survives JSON -> binary ->
# JSON unchanged, side files (embedded files, large meshes) included.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SCENE="$BUILD/prismora-scene"
FIXTURE="$BUILD/prismora-e2e-fixture"
TOP=$(cd "$(dirname "$0")/../.." && pwd)
docs="$WORK/docs"
mkdir -p "$docs/ours" "$docs/read"

# Documents of our writer: the demo, every e2e fixture, the fuzz seeds.
"$MAKE_DOC" "$docs/ours/demo.vxl" || e2e_fail "make demo"
"$MAKE_DOC" "$docs/ours/empty.vxl" --empty --title "Empty" --no-start-scene || e2e_fail "make empty"
for kind in cube particles fps overlay joystick third-person shoot triggers counter panorama scene-actions; do
	"$FIXTURE" "$kind" "$docs/ours/$kind.vxl" || e2e_fail "fixture $kind"
done
"$FIXTURE" store "$docs/ours/store.vxl" rt_ || e2e_fail "fixture store"
"$FIXTURE" counter-reference "$docs/ours/counter-reference.vxl" "Clicks: 7" || e2e_fail "fixture counter-reference"
"$FIXTURE" cube-textures "$docs/ours/cube-textures.vxl" "$TOP/tests/fixtures/images/bmp-24bit.bmp" \
	"$TOP/tests/fixtures/images/jpeg-baseline.jpg" || e2e_fail "fixture cube-textures"
# An embedded sound: the format carries its bytes, whatever they hold.
head -c 3000 /dev/urandom >"$WORK/noise.wav"
"$FIXTURE" sound "$docs/ours/sound.vxl" "$WORK/noise.wav" sounds/noise.wav 3d -30 || e2e_fail "fixture sound"
b3d=/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d
if [ -f "$b3d" ]; then
	"$FIXTURE" character "$docs/ours/character.vxl" "$b3d" || e2e_fail "fixture character"
fi
"$BUILD/prismora-fuzz-seeds" "$docs/ours" >/dev/null || e2e_fail "fuzz seeds"
# Readable documents of other writers: minimised fuzz findings, and a scene of a kind no reader knows
# (the reader skips it, so only the JSON is compared).
cp "$TOP"/tests/fixtures/fuzz/*.vxl "$docs/read/"
"$FIXTURE" unknown-kind "$docs/read/unknown-kind.vxl" || e2e_fail "fixture unknown-kind"

# A scene written by hand: only the members it needs, a part it includes, a script beside it, an embedded
# texture; compiled, its document is one of ours like the others.
mkdir -p "$WORK/hand/parts"
cp "$TOP/tests/fixtures/images/bmp-24bit.bmp" "$WORK/hand/hud.bmp"
printf 'function onFrame() {}\n' >"$WORK/hand/game.js"
cat >"$WORK/hand/parts/hud.json" <<'JSON'
{"nodes": [{"type": "f2do", "name": "Score", "properties": {"Image": "hud.bmp", "Draw Text": true}}]}
JSON
cat >"$WORK/hand/scene.json" <<'JSON'
{"settings": {"title": "By hand", "applicationIdentifier": "com.example.byhand"}, "script": {"file": "game.js"},
 "embeddedFiles": [{"kind": "texture", "name": "hud.bmp", "file": "hud.bmp"}],
 "startScene": 1,
 "scenes": [
  {"kind": "panorama", "name": "Intro", "nodes": [
   {"type": "hspt", "name": "Go", "position": [0, 0, 40], "properties": {"Caption": "Start", "Image": "hud.bmp",
    "OnClick goto scene": true, "Scene": "Level"}}]},
  {"name": "Level", "background": "#FF102030", "nodes": [
   {"type": "fpth", "name": "track", "properties": {"PointCount": 2, "Point 1": [0, 0, 0], "Point 2": [10, 0, 5]}},
   {"type": "fcam", "id": 20, "name": "Camera", "position": [0, 5, -20], "properties": {"Active": true},
    "behaviors": [{"type": "FollowPath", "PathToFollow": "track"},
     {"type": "OnKeyPress", "Action": [{"type": "If", "VariableName": "score", "Action": [
      {"type": "SwitchToScene", "Scene": "Intro"}]}]}]},
   {"include": "parts/hud.json"}]}]}
JSON
"$SCENE" compile "$WORK/hand/scene.json" -o "$docs/ours/hand.vxl" 2>"$WORK/err.txt" || e2e_fail "compile by hand: $(cat "$WORK/err.txt")"

count=0
for doc in "$docs"/ours/*.vxl "$docs"/read/*.vxl; do
	name=$(basename "$doc" .vxl)
	first="$WORK/json/$name/a"
	second="$WORK/json/$name/b"
	mkdir -p "$first" "$second"
	"$SCENE" decompile "$doc" -o "$first/scene.json" 2>"$WORK/err.txt" || e2e_fail "decompile $name: $(cat "$WORK/err.txt")"
	"$SCENE" compile "$first/scene.json" -o "$WORK/json/$name/back.vxl" 2>"$WORK/err.txt" \
		|| e2e_fail "compile $name: $(cat "$WORK/err.txt")"
	case "$doc" in
	*/ours/*) cmp "$doc" "$WORK/json/$name/back.vxl" || e2e_fail "$name: binary -> JSON -> binary differs" ;;
	esac
	"$SCENE" decompile "$WORK/json/$name/back.vxl" -o "$second/scene.json" 2>"$WORK/err.txt" \
		|| e2e_fail "decompile again $name: $(cat "$WORK/err.txt")"
	diff -r "$first" "$second" >"$WORK/diff.txt" || e2e_fail "$name: JSON -> binary -> JSON differs: $(head -20 "$WORK/diff.txt")"
	count=$((count + 1))
done
[ "$count" -ge 25 ] || e2e_fail "only $count documents checked"

# Side files: the textures and the sound come out as files beside the JSON, named in it.
ls "$WORK/json/cube-textures/a/files/" | grep -q bmp || e2e_fail "no embedded texture file"
grep -q '"kind": "sound"' "$WORK/json/sound/a/scene.json" || e2e_fail "no embedded sound entry"
cmp "$WORK/noise.wav" "$WORK/json/sound/a/files/sounds_noise.wav" || e2e_fail "embedded sound bytes differ"
# What the hand-written scene said is what the document holds.
hand="$WORK/json/hand/a/scene.json"
grep -q '"Image": "hud.bmp"' "$hand" || e2e_fail "the overlay's image name is lost"
grep -q '"Caption": "Start"' "$hand" || e2e_fail "the hotspot's caption is lost"
grep -q '"PathToFollow": "track"' "$hand" || e2e_fail "the follower's path is lost"
grep -q '"Point 2": \[' "$hand" || e2e_fail "the path's points are lost"
grep -q '"Scene": "Intro"' "$hand" || e2e_fail "the nested action is lost"
grep -q 'function onFrame' "$hand" || e2e_fail "the script is lost"

# Reproducible: the same JSON compiles to the same bytes (the application identifier, which the JSON does
# not give, comes from its content), and the decompiled JSON holds the identifier, so it gives them too.
"$SCENE" compile "$TOP/examples/demo/demo.json" -o "$WORK/demo-1.vxl" 2>/dev/null || e2e_fail "demo compile 1"
"$SCENE" compile "$TOP/examples/demo/demo.json" -o "$WORK/demo-2.vxl" 2>/dev/null || e2e_fail "demo compile 2"
cmp "$WORK/demo-1.vxl" "$WORK/demo-2.vxl" || e2e_fail "two compiles of the demo's JSON differ"
"$SCENE" decompile "$WORK/demo-1.vxl" -o "$WORK/demo-again/demo.json" || e2e_fail "demo decompile"
grep -q '"applicationIdentifier": "com.tolvane.app000[0-9]*"' "$WORK/demo-again/demo.json" \
	|| e2e_fail "the decompiled demo lacks its application identifier"
"$SCENE" compile "$WORK/demo-again/demo.json" -o "$WORK/demo-3.vxl" || e2e_fail "demo compile 3"
cmp "$WORK/demo-1.vxl" "$WORK/demo-3.vxl" || e2e_fail "the decompiled demo compiles to other bytes"
echo "ok: $count documents"
