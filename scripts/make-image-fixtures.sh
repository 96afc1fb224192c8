#!/usr/bin/env bash
# Writes the valid image fixtures of the image check's tests (tests/fixtures/images), each 20 x 3 pixels,
# with ImageMagick: files in the layouts of each format that Irrlicht 1.8.5 reads, so that the check is
# tried on another writer's output and not only on Irrlicht's own (the tests make those at run time).
# The files are committed; run this only to remake them.
set -eu
out=$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/images
mkdir -p "$out"
rm -f "$out"/*.*
# A red top-left pixel on a left-to-right ramp from blue to green (20 colours: palette formats need 8 bits).
image() { # options... output
	/usr/bin/convert -size 3x20 gradient:'#00ff40-#0040ff' -rotate 90 -fill '#ff0000' -draw 'point 0,0' -depth 8 \
		-strip -define png:exclude-chunks=date,time "$@"
}
cd "$out"
image -type bilevel bmp3:bmp-1bit.bmp
image -colors 3 -type palette bmp3:bmp-4bit.bmp
image -colors 40 -type palette bmp3:bmp-8bit.bmp
image -colors 40 -type palette -compress RLE bmp3:bmp-8bit-rle.bmp
image -type truecolor bmp3:bmp-24bit.bmp
image -type truecolor tga:tga-24bit.tga
image -alpha on -channel A -evaluate set 50% +channel tga:tga-32bit.tga
image -type truecolor -compress RLE tga:tga-24bit-rle.tga
image -colors 40 -type palette tga:tga-8bit-mapped.tga
# (Irrlicht reads no run-length colour-mapped TGA, type 9.)
image -colorspace gray -type grayscale tga:tga-8bit-grey.tga
image -colors 40 -type palette pcx:pcx-8bit.pcx
image -type truecolor pcx:pcx-24bit.pcx
image -type truecolor png24:png-rgb.png
image -alpha on -channel A -evaluate set 50% +channel png32:png-rgba.png
image -colors 3 png8:png-palette.png
image -colorspace gray -depth 16 png:png-grey16.png
image -interlace PNG png24:png-interlaced.png
image -quality 90 jpg:jpeg-baseline.jpg
image -interlace Plane jpg:jpeg-progressive.jpg
image -colorspace gray jpg:jpeg-grey.jpg
# Four components, YCCK-coded (libjpeg cannot turn that into the RGB that Irrlicht asks for).
image -colorspace CMYK jpg:jpeg-ycck.jpg
image -compress RLE psd:psd-rle.psd
image -compress None psd:psd-raw.psd
image -compress RLE sgi:sgi-rle.sgi
image -compress None sgi:sgi-raw.rgb
image -alpha on -compress RLE sgi:sgi-rgba.sgi
image ppm:ppm-binary.ppm
image -colorspace gray pgm:pgm-binary.pgm
image -compress None ppm:ppm-text.ppm
