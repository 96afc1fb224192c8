#!/usr/bin/env bash
# What a script hands the player from beside the document, on Burning's video: a 70-byte BMP claiming
# 60000 x 60000 pixels and a TGA claiming 65535 x 65535 (which crashed the loaders) given to the texture
# and drawing natives every frame, and an index past the cube's vertices for some frames (which crashed
# the rasterizer). Each image is refused with one line, as documents' images are, the cube is left out
# while its buffer is unfit and drawn again once it is whole, and the player ends normally.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
zeros() { head -c "$1" /dev/zero; }
{ # BMP: file header, info header (60000 x 60000, 24 bits, no compression), 16 bytes
	printf 'BM'; le32 70; le32 0; le32 54; le32 40; le32 60000; le32 60000; le16 1; le16 24; le32 0; le32 0
	zeros 16; zeros 16
} >"$WORK/lying.bmp"
{ # TGA: uncompressed true colour, 65535 x 65535 at 24 bits, 16 bytes
	printf '\x00\x00\x02'; zeros 9; le16 65535; le16 65535; printf '\x18\x20'; zeros 16
} >"$WORK/lying.tga"
[ "$(stat -c %s "$WORK/lying.bmp")" -eq 70 ] || e2e_fail "the BMP has $(stat -c %s "$WORK/lying.bmp") bytes"
"$BUILD/prismora-e2e-fixture" cube "$WORK/cube.vxl" || e2e_fail "make fixture"

cat >"$WORK/hostile.js" <<JS
var cube = pmbGetSceneNodeFromName("Red cube");
var first = pmbGetMeshBufferIndexValue(cube, 0, 0);
var loaded = [pmbLoadTexture("$WORK/lying.bmp"), pmbLoadTexture("$WORK/lying.tga")];
var frames = 0;
function onFrame() {
	frames++;
	pmbDrawTextureRectangle("$WORK/lying.bmp", 0, 0, 100, 100);
	pmbDrawTextureRectangleWithAlpha("$WORK/lying.tga", 0, 0, 100, 100);
	if (frames == 2) pmbSetMeshBufferIndexValue(cube, 0, 0, 60000);
	if (frames == 6) pmbSetMeshBufferIndexValue(cube, 0, 0, first);
	pmbWriteFileContent("$WORK/played.txt", loaded.join(" ") + " " + frames + " " +
		pmbGetMeshBufferIndexValue(cube, 0, 0) + "\n");
}
pmbRegisterOnFrameEvent("onFrame");
JS

timeout 60 "$PLAYER" "$WORK/cube.vxl" --driver=burnings --frames=10 -script:"$WORK/hostile.js" \
	--screenshot="$WORK/frame.png" --log="$WORK/player.log" || e2e_fail "the player ended with status $?"
[ "$(cat "$WORK/played.txt")" = "false false 10 0" ] || e2e_fail "the script saw '$(cat "$WORK/played.txt")'"
for f in lying.bmp lying.tga; do
	n=$(grep -c "^Texture $WORK/$f skipped: " "$WORK/player.log")
	[ "$n" -eq 1 ] || e2e_fail "$n lines for $f: $(cat "$WORK/player.log")"
done
grep -q "^Texture $WORK/lying.bmp skipped: BMP: " "$WORK/player.log" || e2e_fail "BMP reason"
grep -q "^Texture $WORK/lying.tga skipped: TGA: " "$WORK/player.log" || e2e_fail "TGA reason"
n=$(grep -c "^Red cube: Mesh buffer 0 is not drawn until it is whole: index 60000 at position 0 " "$WORK/player.log")
[ "$n" -eq 1 ] || e2e_fail "$n lines for the unfit buffer: $(cat "$WORK/player.log")"
[ "$(e2e_pixel "$WORK/frame.png" 320 240)" = "255,0,0" ] || e2e_fail "the cube is not drawn again"
echo "PASS"
