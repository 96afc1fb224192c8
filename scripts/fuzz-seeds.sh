#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target from the project's fixtures, one folder per target named
# after it without "fuzz_" (OUT/document, OUT/image, OUT/script_rewriter, OUT/scene_json, OUT/action_list,
# OUT/behavior, OUT/settings, OUT/script, OUT/replay), and OUT/scene_json-files, the side files the scene seeds name.
# Usage: scripts/fuzz-seeds.sh BUILD OUT   (BUILD holds the tools; the build's fuzz-seeds target runs this)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out/document" "$out/image" "$out/script_rewriter" "$out/scene_json" "$out/scene_json-files" "$out/replay"

# Documents: the demo, the end-to-end fixtures, the seeds of every behavior and action, the findings.
docs="$out/document"
"$build/prismora-make-demo" "$docs/demo.vxl"
for kind in cube particles fps overlay joystick third-person shoot triggers counter panorama scene-actions patrol \
	model-viewer; do
	"$build/prismora-e2e-fixture" "$kind" "$docs/$kind.vxl"
done
"$build/prismora-e2e-fixture" cube-textures "$docs/cube-textures.vxl" "$top/tests/fixtures/images/bmp-24bit.bmp" \
	"$top/tests/fixtures/images/png-rgba.png"
"$build/prismora-fuzz-seeds" "$docs" >/dev/null
cp "$top"/tests/fixtures/fuzz/*.vxl "$docs/"
cp "$top"/tests/fixtures/images/* "$out/image/"
cp "$top"/tests/fixtures/scripts/* "$top/examples/demo/demo.js" "$out/script_rewriter/"
# Recorded runs and state-hash expectations: the committed walk, its hashes, and a line of every kind.
cp "$top"/tests/fixtures/replay/* "$top"/tests/fixtures/fuzz/*.replay "$out/replay/"

# Scenes as JSON: each document of our writer decompiled (its side files in a folder of its own), twice
# for a few with their meshes inline, and the demo's source. The names of side files get the folder.
files="$out/scene_json-files"
decompile() {
	local doc="$1" name="$2" limit="$3"
	mkdir -p "$files/$name"
	"$build/prismora-scene" decompile "$doc" -o "$files/$name/scene.json" ${limit:+--inline-mesh-limit "$limit"} >/dev/null
	"$build/prismora-fuzz-seeds" --json "$files/$name/scene.json" "$name/" "$out/scene_json/$name.json"
	rm "$files/$name/scene.json"
}
for doc in "$docs"/*.vxl; do
	name=$(basename "$doc" .vxl)
	[ -f "$top/tests/fixtures/fuzz/$name.vxl" ] && continue
	decompile "$doc" "$name" ""
done
for name in demo cube hosts; do
	decompile "$docs/$name.vxl" "$name-inline" 100000000
done
mkdir -p "$files/demo-source"
cp -r "$top/examples/demo/files" "$top/examples/demo/demo.js" "$files/demo-source/"
"$build/prismora-fuzz-seeds" --json "$top/examples/demo/demo.json" demo-source/ "$out/scene_json/demo-source.json"

# Records and scripts of every action, behavior and native, settings records with command lines.
"$build/prismora-fuzz-seeds" --records "$out"
