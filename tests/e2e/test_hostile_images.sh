#!/usr/bin/env bash
# Images that crashed or froze the player when embedded in a document: a BMP header claiming 4096 x 4096
# pixels with 64 bytes of data, and a 200-byte PCX and run-length TGA claiming millions of pixels. Each is
# skipped with a line in the log, the rest of the document plays, and the player ends normally.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
zeros() { head -c "$1" /dev/zero; }
{ # BMP: file header, info header (4096 x 4096, 24 bits, no compression), 64 bytes
	printf 'BM'; le32 118; le32 0; le32 54; le32 40; le32 4096; le32 4096; le16 1; le16 24; le32 0; le32 0
	zeros 16; zeros 64
} >"$WORK/big.bmp"
{ # PCX: 8 bits, 3 planes, 4000 x 4000, 4000 bytes a line, then 72 bytes of runs
	printf '\x0a\x05\x01\x08'; le16 0; le16 0; le16 3999; le16 3999; le16 72; le16 72; zeros 49
	printf '\x03'; le16 4000; le16 1; zeros 58; zeros 72
} >"$WORK/freeze.pcx"
{ # TGA: run-length true colour, 4096 x 4096 at 32 bits, then 182 bytes of packets
	printf '\x00\x00\x0a'; zeros 9; le16 4096; le16 4096; printf '\x20\x20'; zeros 182
} >"$WORK/freeze.tga"
for f in big.bmp freeze.pcx freeze.tga; do
	[ "$(stat -c %s "$WORK/$f")" -ge 118 ] || e2e_fail "$f has $(stat -c %s "$WORK/$f") bytes"
done
"$BUILD/prismora-e2e-fixture" cube-textures "$WORK/cube.vxl" "$WORK/big.bmp" "$WORK/freeze.pcx" \
	"$WORK/freeze.tga" || e2e_fail "make fixture"

# Within the test's timeout: a frozen load of one of these took 25 to 37 s.
timeout 60 "$PLAYER" "$WORK/cube.vxl" --driver=burnings --frames=5 --screenshot="$WORK/frame.png" \
	--log="$WORK/player.log" || e2e_fail "the player ended with status $?"
for f in big.bmp freeze.pcx freeze.tga; do
	grep -q "^Texture $f skipped: " "$WORK/player.log" || e2e_fail "no line for $f: $(cat "$WORK/player.log")"
done
grep -q "^Texture big.bmp skipped: BMP: .* the file holds 64" "$WORK/player.log" || e2e_fail "BMP reason"
grep -q "^Texture freeze.pcx skipped: PCX: the run-length data ends" "$WORK/player.log" || e2e_fail "PCX reason"
grep -q "^Texture freeze.tga skipped: TGA: the run-length data ends" "$WORK/player.log" || e2e_fail "TGA reason"
[ "$(e2e_pixel "$WORK/frame.png" 320 240)" = "255,0,0" ] || e2e_fail "the cube is not drawn"
echo "PASS"
