/*
 * Builds image files in memory as byte vectors, for tests that feed them to an image check and to
 * image loaders. The put functions append fields to a growing vector and the set functions
 * overwrite fields in one already built. On top of them, one builder per format writes a header
 * from its arguments and appends the caller's pixel bytes as they are, without comparing the two,
 * so a header can promise more than the data holds. The PNG and JPEG cases instead start mostly
 * from files on disk, which are then patched or cut. Two tables at the end combine these pieces,
 * one with images that must be refused and one with images that must pass, and a few refused ones
 * are patched after their table is built.
 */
#include "ImageFixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace irr;

namespace prismora
{
namespace test
{

// The casts keep the low 16 bits and drop the rest: 0x1234 is appended as 34 12, and so is
// 0x51234.
void put16(ImageBytes& bytes, u32 value)
{
	bytes.push_back(static_cast<u8>(value));
	bytes.push_back(static_cast<u8>(value >> 8));
}

// Appends the low half first, each half low byte first, so 0x00102030 becomes 30 20 10 00.
void put32(ImageBytes& bytes, u32 value)
{
	put16(bytes, value & 0xFFFF);
	put16(bytes, value >> 16);
}

// High byte first, for the PSD and SGI headers: 0x01DA is appended as 01 DA. Bits above the low 16
// are dropped.
void putBE16(ImageBytes& bytes, u32 value)
{
	bytes.push_back(static_cast<u8>(value >> 8));
	bytes.push_back(static_cast<u8>(value));
}

// The high half goes first here, the reverse of put32, so that the four bytes run from the highest
// to the lowest.
void putBE32(ImageBytes& bytes, u32 value)
{
	putBE16(bytes, value >> 16);
	putBE16(bytes, value & 0xFFFF);
}

namespace
{

// The left operand is taken by value and grown, so the caller's vector stays as it was and several
// parts can be chained in one expression. ImageBytes is a plain std::vector, so argument-dependent
// lookup does not find this operator; it must be declared ahead of its uses in an enclosing scope.
ImageBytes operator+(ImageBytes a, const ImageBytes& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// The parentheses pick the constructor for count copies of a value; braces would pick the one that
// takes a list of elements.
ImageBytes repeat(size_t count, u8 value) { return ImageBytes(count, value); }

// Copies up to the terminating zero but not the zero itself. A format that needs the terminator
// has to append it, as tga does after its footer text.
ImageBytes text(const char* characters) { return ImageBytes(characters, characters + strlen(characters)); }

// Overwrites four bytes in place, low byte first, and never grows the vector: offset + 4 must not
// exceed its size, as operator[] does not check.
void setLE32(ImageBytes& bytes, size_t offset, u32 value)
{
	for (int i = 0; i < 4; ++i)
		bytes[offset + i] = static_cast<u8>(value >> (8 * i));
}

void setLE16(ImageBytes& bytes, size_t offset, u32 value)
{
	bytes[offset] = static_cast<u8>(value);
	bytes[offset + 1] = static_cast<u8>(value >> 8);
}

// Big-endian counterpart of setLE32, with the same demand on the offset. The shift runs 24, 16, 8,
// 0, so the highest byte lands at the offset itself.
void setBE32(ImageBytes& bytes, size_t offset, u32 value)
{
	for (int i = 0; i < 4; ++i)
		bytes[offset + i] = static_cast<u8>(value >> (24 - 8 * i));
}

void setBE16(ImageBytes& bytes, size_t offset, u32 value)
{
	bytes[offset] = static_cast<u8>(value >> 8);
	bytes[offset + 1] = static_cast<u8>(value);
}

// Reads the whole file in binary mode, so that no platform translates line ends inside image data.
// A file that cannot be opened gives an empty vector and no error, so callers that patch fixed
// offsets depend on the fixture being in place.
ImageBytes fixture(const char* name)
{
	std::ifstream in(std::string(PRISMORA_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
	return ImageBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! Offset of the first JPEG marker code (the byte after 0xFF), or 0.
size_t jpegMarker(const ImageBytes& bytes, u8 code)
{
	// Starts behind the two bytes of the start-of-image marker. It compares byte pairs and does
	// not step from segment to segment. Writing the bound as i + 1 < size() keeps the second byte
	// in range and cannot wrap for an empty vector, as size() - 1 would.
	for (size_t i = 2; i + 1 < bytes.size(); ++i)
		if (bytes[i] == 0xFF && bytes[i + 1] == code)
			return i + 1;
	// The earliest possible match returns 3, so 0 is free to mean that the marker was not found.
	return 0;
}

// Replaces the size in the frame header and leaves the coded data alone, so the declared size and
// the data no longer belong together. Both sides must fit 16 bits, since setBE16 drops the rest.
ImageBytes jpegWithFrame(const char* name, u32 width, u32 height)
{
	ImageBytes bytes = fixture(name);
	// Looks for a baseline frame (0xC0) first and then for a progressive one (0xC2); the fixture
	// must hold one of them. The result is the index of the marker code, which the offsets below
	// count from.
	const size_t frame = jpegMarker(bytes, 0xC0) ? jpegMarker(bytes, 0xC0) : jpegMarker(bytes, 0xC2);
	// Marker, length (2), precision, height (2), width (2).
	setBE16(bytes, frame + 4, height);
	setBE16(bytes, frame + 6, width);
	return bytes;
}

//! The fixture with its scan (start-of-scan marker to end-of-image marker) repeated.
ImageBytes jpegWithTwoScans(const char* name)
{
	ImageBytes bytes = fixture(name);
	// The search returns the index of the code byte, so one step back reaches its 0xFF and the
	// copy begins with a complete marker.
	const size_t scan = jpegMarker(bytes, 0xDA) - 1;
	// The last two bytes are taken to be the end-of-image marker and stay out of the copy. A
	// separate vector is needed because inserting a vector's own range into itself is undefined.
	const ImageBytes copy(bytes.begin() + scan, bytes.end() - 2);
	// Goes in before the end marker, so the file reads headers, scan, the same scan again, end.
	bytes.insert(bytes.end() - 2, copy.begin(), copy.end());
	return bytes;
}

// Overwrites the header fields of a sound PNG. The chunk's CRC stays that of the fixture, so a
// reader that verified it before looking at the size would turn the file down for that reason
// instead.
ImageBytes pngWithHeader(u32 width, u32 height, u8 depth, u8 colourType)
{
	ImageBytes bytes = fixture("png-rgb.png");
	// Signature, length, "IHDR", then width, height, depth and colour type.
	setBE32(bytes, 16, width);
	// The signature takes 8 bytes, the chunk length 4 and the type 4, so the width lies at 16, the
	// height at 20 and the two single bytes at 24 and 25.
	setBE32(bytes, 20, height);
	bytes[24] = depth;
	bytes[25] = colourType;
	return bytes;
}

// Works on its own copy. Meant for shortening: a keep above the size would pad the bytes with
// zeros instead.
ImageBytes cut(ImageBytes bytes, size_t keep)
{
	bytes.resize(keep);
	return bytes;
}

//! The fixture cut 10 bytes into the data of its first image data chunk.
ImageBytes pngCutInData(const char* name)
{
	ImageBytes bytes = fixture(name);
	// Begins after the 8-byte signature. If the type name is found at offset 37, the result keeps
	// 37 + 4 + 10 = 51 bytes: the name and ten bytes of data, while the chunk's length field still
	// promises the full chunk.
	for (size_t i = 8; i + 4 <= bytes.size(); ++i)
		if (memcmp(&bytes[i], "IDAT", 4) == 0)
			return cut(bytes, i + 4 + 10);
	// Without such a chunk the fixture comes back whole.
	return bytes;
}

// Depth and colour mode are fixed, while the channel count is free and need not suit them. The
// data starts at offset 40: 26 bytes of header, three empty sections of 4 bytes each and the
// 2-byte compression field. With compression 1 it must begin with a 2-byte length for each row of
// each channel, so 3 channels of one row take 6 bytes.
ImageBytes psd(u32 channels, u32 width, u32 height, u32 compression, const ImageBytes& data)
{
	ImageBytes bytes = text("8BPS");
	putBE16(bytes, 1);
	bytes.resize(bytes.size() + 6, 0);
	putBE16(bytes, channels);
	// This format stores the height ahead of the width, the opposite of the parameter order.
	putBE32(bytes, height);
	putBE32(bytes, width);
	putBE16(bytes, 8);
	putBE16(bytes, 3);
	for (int section = 0; section < 3; ++section)
		putBE32(bytes, 0);
	putBE16(bytes, compression);
	return bytes + data;
}

// Storage 0 stands for verbatim samples and 1 for run-length rows, whose tables the caller must
// put at the front of the data, as sgiRow does.
ImageBytes sgi(u8 storage, u32 width, u32 height, u32 channels, const ImageBytes& data)
{
	ImageBytes bytes;
	putBE16(bytes, 0x01DA);
	bytes.push_back(storage);
	bytes.push_back(1);
	putBE16(bytes, channels == 1 ? 2 : 3);
	putBE16(bytes, width);
	putBE16(bytes, height);
	putBE16(bytes, channels);
	putBE32(bytes, 0);
	putBE32(bytes, 255);
	// The fields above take 20 bytes; zeros fill the header to 512, where the data must start.
	bytes.resize(512, 0);
	return bytes + data;
}

//! An SGI run-length file of one 1-channel row: its table entry, then the row data.
ImageBytes sgiRow(u32 width, u32 start, u32 length, const ImageBytes& row)
{
	// One start offset and one length take 8 bytes behind the 512-byte header, so the row itself
	// begins at 520. That is the start a sound table entry gives; start and length are written as
	// passed, so a case can point elsewhere or claim a different length.
	ImageBytes tables;
	putBE32(tables, start);
	putBE32(tables, length);
	return sgi(1, width, 1, 1, tables + row);
}

// The offset is written into the header but does not move the pixels, which follow at byte 100
// whatever it says. A sound file therefore passes 100.
ImageBytes wal(u32 width, u32 height, u32 offset, const ImageBytes& pixels)
{
	ImageBytes bytes = repeat(32, 'w');
	put32(bytes, width);
	put32(bytes, height);
	put32(bytes, offset);
	bytes.resize(100, 0);
	return bytes + pixels;
}

// As in wal, the offset is just a field: the pixels follow at byte 40.
ImageBytes wal2(u32 width, u32 height, u32 offset, const ImageBytes& pixels, bool palette)
{
	ImageBytes bytes = repeat(16, 'h');
	put32(bytes, width);
	put32(bytes, height);
	put32(bytes, offset);
	bytes.resize(40, 0);
	bytes = bytes + pixels;
	// The palette has no field in the header that announces it; it is appended as the last 770
	// bytes, 2 and then 256 colours of 3 bytes.
	if (palette)
		bytes = bytes + repeat(2 + 768, 0x40);
	return bytes;
}

// The header is 8 bytes, with no signature. A size can be chosen so that its product wraps in 32
// bits: 2147483657 x 2 is 4294967314, which leaves 18, exactly the number of pixel bytes the table
// of refused images gives that case.
ImageBytes lmp(u32 width, u32 height, const ImageBytes& pixels)
{
	ImageBytes bytes;
	put32(bytes, width);
	put32(bytes, height);
	return bytes + pixels;
}

} // namespace

// Rows in the data must already be padded to 4 bytes by the caller, and run-length data must
// already be coded. declaredDataSize is written unchecked, so a file can claim 4096 * 4096 * 3 =
// 50331648 bytes while holding 64.
ImageBytes bmp(s32 width, s32 height, u16 bits, u32 compression, u32 paletteEntries, const ImageBytes& data,
	u32 declaredDataSize)
{
	// The file header is 14 bytes and the info header 40; each table entry adds 4. A 256-colour
	// image thus has its pixels at 54 + 1024 = 1078.
	const u32 offset = 54 + 4 * paletteEntries;
	ImageBytes bytes = { 'B', 'M' };
	put32(bytes, offset + static_cast<u32>(data.size()));
	put32(bytes, 0);
	put32(bytes, offset);
	put32(bytes, 40);
	put32(bytes, static_cast<u32>(width));
	// The cast keeps the bit pattern of a negative height: -4 is stored as 0xFFFFFFFC, which reads
	// back as -4 and marks a top-down image.
	put32(bytes, static_cast<u32>(height));
	put16(bytes, 1);
	put16(bytes, bits);
	put32(bytes, compression);
	put32(bytes, declaredDataSize);
	put32(bytes, 2835);
	put32(bytes, 2835);
	put32(bytes, paletteEntries);
	put32(bytes, 0);
	// Gives each entry a different colour: the first is stored as 30 20 10 00, the second as 60 40
	// 20 00. From the sixteenth entry on, the product also reaches the fourth byte.
	for (u32 i = 0; i < paletteEntries; ++i)
		put32(bytes, 0x00102030 * (i + 1));
	return bytes + data;
}

// The header is 18 bytes, so 182 bytes of data without map or footer make a 200-byte file.
// mapEntries of 0 leaves out the map and clears both its flag and its entry size.
ImageBytes tga(u8 type, u16 width, u16 height, u8 depth, u16 mapEntries, const ImageBytes& data, bool footer)
{
	ImageBytes bytes = { 0, static_cast<u8>(mapEntries ? 1 : 0), type, 0, 0 };
	put16(bytes, mapEntries);
	bytes.push_back(mapEntries ? 24 : 0);
	put16(bytes, 0);
	put16(bytes, 0);
	put16(bytes, width);
	put16(bytes, height);
	bytes.push_back(depth);
	bytes.push_back(0x20);
	// Three bytes an entry, matching the 24 bits declared above. The index goes into the first
	// byte, so the first 256 entries differ.
	for (u32 i = 0; i < mapEntries; ++i)
		bytes = bytes + ImageBytes{ static_cast<u8>(i), 0x80, 0xFF };
	bytes = bytes + data;
	if (footer)
	{
		// The footer must be the last 26 bytes of the file: 8 zeros, 17 characters and the closing
		// zero, which text leaves out.
		bytes = bytes + repeat(8, 0) + text("TRUEVISION-XFILE.");
		bytes.push_back(0);
	}
	return bytes;
}

// The header is 128 bytes, so 72 bytes of data without a palette make a 200-byte file.
// bytesPerLine is independent of the width, which lets a case declare lines shorter than its
// pixels.
ImageBytes pcx(u8 bits, u8 planes, u16 width, u16 height, u16 bytesPerLine, const ImageBytes& data, bool palette)
{
	ImageBytes bytes = { 0x0a, 5, 1, bits };
	put16(bytes, 0);
	put16(bytes, 0);
	// The edges are inclusive and the left and top ones are 0, so a width of 8 is stored as a
	// right edge of 7.
	put16(bytes, static_cast<u16>(width - 1));
	put16(bytes, static_cast<u16>(height - 1));
	put16(bytes, 72);
	put16(bytes, 72);
	// Zeros fill offsets 16 to 64, so that the plane count lands at 65 and the bytes per line at
	// 66.
	bytes.resize(65, 0);
	bytes.push_back(planes);
	put16(bytes, bytesPerLine);
	put16(bytes, 1);
	bytes.resize(128, 0);
	bytes = bytes + data;
	if (palette)
	{
		// The marker byte and 256 colours of 3 bytes form the last 769 bytes of the file.
		bytes.push_back(0x0C);
		bytes = bytes + repeat(768, 0x80);
	}
	return bytes;
}

std::vector<SImageCase> hostileImages()
{
	// The entries at index 2 and 3 are patched by position below, so new cases must not go in
	// ahead of them. Several run-length cases overshoot through their count byte: 0xFF is a run of
	// 128 pixels in TGA and of 63 bytes in PCX, both against a 1 x 1 image, and 0x81 is a run of
	// 128 bytes in a PSD row of 4. The last field must occur word for word in the reason given for
	// the refusal.
	std::vector<SImageCase> cases = {
		// BMP
		{ "the 4096 x 4096 BMP with 64 bytes, declaring its data size", "big.bmp",
			bmp(4096, 4096, 24, 0, 0, repeat(64, 7), 4096 * 4096 * 3), "declares 50331648 bytes" },
		{ "the 4096 x 4096 BMP with 64 bytes, data size 0 (the converter reads 48 MB)", "big0.bmp",
			bmp(4096, 4096, 24, 0, 0, repeat(64, 7)), "the file holds 64" },
		{ "BMP pixel data before the header's end (a colour table of -13 entries)", "offset.bmp",
			bmp(2, 2, 24, 0, 0, repeat(16, 1)), "offset 0 outside" },
		{ "BMP pixel data offset past the end (a 4 GB colour table)", "far.bmp", bmp(2, 2, 24, 0, 0, repeat(16, 1)),
			"offset 4294967295 outside" },
		{ "BMP with a negative height", "topdown.bmp", bmp(4, -4, 24, 0, 0, repeat(64, 1)), "top-down" },
		{ "BMP of zero width", "thin.bmp", bmp(0, 4, 24, 0, 0, repeat(16, 1)), "must be positive" },
		{ "BMP wider than the side limit", "wide.bmp", bmp(16385, 1, 8, 0, 256, repeat(16388, 0)), "side limit" },
		{ "BMP of more pixels than the limit", "huge.bmp", bmp(16384, 16384, 8, 0, 256, repeat(64, 0)),
			"limit of 67108864 pixels" },
		{ "8-bit BMP without a colour table", "nopalette.bmp", bmp(4, 1, 8, 0, 0, { 0, 1, 2, 3 }),
			"without a colour table" },
		{ "8-bit BMP index past its colour table", "index.bmp", bmp(4, 1, 8, 0, 2, { 0, 1, 5, 0 }),
			"colour 5 of a table of 2" },
		{ "4-bit BMP index past its colour table", "index4.bmp", bmp(2, 1, 4, 0, 2, { 0x0F, 0, 0, 0 }),
			"colour 15 of a table of 2" },
		{ "16-bit BMP of odd width (the converter steps rows by 2 bytes too many)", "odd16.bmp",
			bmp(3, 3, 16, 0, 0, repeat(24, 1)), "need 26 bytes" },
		{ "BMP of 0 bits per pixel", "zero.bmp", bmp(4, 4, 0, 0, 0, repeat(16, 1)), "0 bits per pixel" },
		{ "BMP cut inside its header", "short.bmp", cut(bmp(4, 4, 24, 0, 0, {}), 40), "header is cut off" },
		{ "RLE8 BMP whose runs end early (decompress8BitRLE reads on)", "cut.bmp",
			bmp(64, 64, 8, 1, 256, { 0x10, 0x01 }), "ends before the image is complete" },
		{ "RLE8 BMP with a run longer than the image", "run.bmp", bmp(4, 1, 8, 1, 256, { 0xFF, 0x00, 0, 1 }),
			"writes past the end" },
		{ "RLE8 BMP with an absolute run longer than the image", "absolute.bmp",
			bmp(4, 1, 8, 1, 256, ImageBytes{ 0, 200 } + repeat(200, 0) + ImageBytes{ 0, 1 }), "writes past the end" },
		{ "RLE8 BMP leaving pixels unset with a short colour table", "unset.bmp", bmp(4, 2, 8, 1, 2, { 0, 1 }),
			"left unset" },
		{ "RLE8 BMP run colour past a short table", "runcolour.bmp", bmp(4, 1, 8, 1, 2, { 4, 3, 0, 1 }),
			"colour 3 of a table of 2" },
		{ "RLE4 BMP", "rle4.bmp", bmp(4, 1, 4, 2, 16, { 4, 0x12, 0, 1 }), "4-bit run-length" },
		{ "RLE8 compression in a 24-bit BMP", "rle24.bmp", bmp(4, 1, 24, 1, 0, { 4, 1, 0, 1 }), "in a 24-bit image" },

		// TGA
		{ "the 200-byte run-length TGA that froze (4096 x 4096)", "freeze.tga", tga(10, 4096, 4096, 32, 0,
			repeat(182, 0), false), "ends before the image is complete" },
		{ "run-length TGA of 16000 x 16000", "freezebig.tga", tga(10, 16000, 16000, 24, 0, repeat(182, 0), false),
			"limit of 67108864 pixels" },
		{ "run-length TGA packet past the image", "packet.tga",
			tga(10, 1, 1, 24, 0, ImageBytes{ 0xFF, 1, 2, 3 } + repeat(8, 0), false),
			"writes past the end" },
		{ "TGA of 4 bits per pixel (the run-length loop never advances)", "depth4.tga",
			tga(10, 2, 2, 4, 0, repeat(8, 0), false), "4 bits per pixel" },
		{ "TGA of 15 bits per pixel", "depth15.tga", tga(2, 2, 2, 15, 0, repeat(8, 0), false), "15 bits per pixel" },
		{ "TGA with too few pixels", "short.tga", tga(2, 64, 64, 24, 0, repeat(100, 0), false), "need 12288 bytes" },
		{ "TGA of zero width", "empty.tga", tga(2, 0, 5, 24, 0, repeat(30, 0), false), "must be positive" },
		{ "8-bit colour-mapped TGA without a map", "nomap.tga", tga(1, 2, 2, 8, 0, repeat(16, 0), false),
			"without a colour map" },
		{ "TGA index past its colour map", "index.tga", tga(1, 2, 2, 8, 2, { 0, 1, 7, 0 }, true),
			"colour 7 of a map of 2" },
		{ "run-length TGA index past its colour map", "rleindex.tga", tga(10, 2, 1, 8, 2, { 0x81, 9 }, true),
			"colour 9 of a map of 2" },

		// PCX
		{ "the 200-byte PCX that froze (4000 x 4000, 3 planes)", "freeze.pcx",
			pcx(8, 3, 4000, 4000, 4000, repeat(72, 0), false), "ends before the image is complete" },
		{ "PCX run past the image", "run.pcx", pcx(8, 1, 1, 1, 1, { 0xFF, 0x00 }, true), "writes past the end" },
		{ "1-bit PCX", "mono.pcx", pcx(1, 1, 8, 8, 1, repeat(8, 0x55), false), "1-bit pixels" },
		{ "4-bit PCX", "sixteen.pcx", pcx(4, 1, 8, 8, 4, repeat(32, 0x55), false), "4-bit pixels" },
		{ "PCX of 4 planes at 8 bits", "planes.pcx", pcx(8, 4, 8, 8, 8, repeat(256, 0x11), false), "4 colour planes" },
		{ "PCX with fewer bytes a line than pixels", "line.pcx", pcx(8, 1, 10, 1, 4, repeat(4, 0x11), true),
			"4 bytes per line for 10 pixels" },
		{ "PCX whose right edge lies left of its left edge", "flat.pcx", pcx(8, 1, 2, 1, 2, { 1, 2 }, true),
			"must be positive" },
		{ "one-plane PCX without room for its palette", "nopalette.pcx", pcx(8, 1, 2, 2, 2, { 1, 2, 3, 4 }, false),
			"palette" },

		// PNG
		{ "PNG cut inside its image data", "cut.png", pngCutInData("png-rgb.png"), "passes the end of the file" },
		{ "PNG without its end chunk", "noend.png", cut(fixture("png-rgb.png"), fixture("png-rgb.png").size() - 12),
			"cut off before the end chunk" },
		{ "PNG of 100000 x 100000", "huge.png", pngWithHeader(100000, 100000, 8, 2), "side limit" },
		{ "PNG of 16384 x 4096 with a few hundred bytes of data", "bomb.png", pngWithHeader(16384, 4096, 8, 2),
			"cannot hold 16384 x 4096 pixels" },
		{ "PNG of zero height", "flat.png", pngWithHeader(20, 0, 8, 2), "must be positive" },
		{ "PNG with 4-bit RGB samples", "depth.png", pngWithHeader(20, 3, 4, 2), "colour type 2 with 4-bit samples" },

		// JPEG
		{ "JPEG cut inside its image data", "cut.jpg",
			cut(fixture("jpeg-baseline.jpg"), fixture("jpeg-baseline.jpg").size() - 40),
			"cut off before the end-of-image marker" },
		{ "JPEG without its end marker", "noend.jpg",
			cut(fixture("jpeg-baseline.jpg"), fixture("jpeg-baseline.jpg").size() - 2), "cut off" },
		{ "JPEG of 65000 x 65000", "huge.jpg", jpegWithFrame("jpeg-baseline.jpg", 65000, 65000), "side limit" },
		{ "JPEG of 16384 x 4096 with a few hundred bytes of data", "bomb.jpg",
			jpegWithFrame("jpeg-baseline.jpg", 16384, 4096), "cannot hold" },
		{ "CMYK JPEG 16384 wide (the 16-bit row size wraps to 0)", "cmyk.jpg",
			jpegWithFrame("jpeg-ycck.jpg", 16384, 8), "16-bit row size" },
		{ "progressive JPEG of zero height", "flat.jpg", jpegWithFrame("jpeg-progressive.jpg", 20, 0), "must be positive" },
		{ "JPEG with only a comment", "empty.jpg",
			ImageBytes{ 0xFF, 0xD8, 0xFF, 0xFE, 0, 22 } + repeat(20, 'c') + ImageBytes{ 0xFF, 0xD9 }, "no image data" },
		{ "lossless JPEG", "lossless.jpg", jpegWithFrame("jpeg-baseline.jpg", 20, 3), "marker 0xC3" },
		{ "baseline JPEG with a second scan (the loader leaks its rows when libjpeg stops)", "rescan.jpg",
			jpegWithTwoScans("jpeg-baseline.jpg"), "a further scan" },

		// PSD
		{ "PSD of 100000 pixels width", "wide.psd", psd(3, 100000, 1, 0, repeat(16, 0)), "side limit" },
		{ "PSD with too few raw pixels", "short.psd", psd(3, 64, 64, 0, repeat(10, 0)), "need 12288 bytes" },
		{ "run-length PSD without its row table", "table.psd", psd(3, 4, 1000, 1, repeat(10, 0)), "row length table" },
		{ "run-length PSD rows past the end", "rows.psd", psd(3, 4, 1, 1, { 0, 100, 0, 100, 0, 100 }),
			"compressed rows pass the end" },
		{ "run-length PSD run past its row", "run.psd",
			psd(3, 4, 1, 1, { 0, 2, 0, 2, 0, 2, 0x81, 0, 0x81, 0, 0x81, 0 }), "passes the end of its row" },
		{ "PSD of 2 channels", "two.psd", psd(2, 4, 4, 0, repeat(32, 0)), "2 channels" },
		{ "run-length PSD of empty rows, under a name that every loader of one or two extensions takes (the PSD "
		  "loader fails and the driver hands the bytes on to the LMP and WAL loaders; found by fuzzing)", "t.",
			psd(6, 11520, 4, 1, repeat(48, 0)), "rows without any data" },

		// SGI
		{ "SGI row longer than the engine's row buffer", "row.sgi", sgiRow(1, 520, 300, repeat(300, 0x01)),
			"longer than the engine's row buffer" },
		{ "SGI row past the end", "far.sgi", sgiRow(4, 0xFFFF0000, 4, { 0x84, 1, 2, 3 }), "passes the end" },
		{ "SGI row without its end marker", "open.sgi", sgiRow(4, 520, 2, { 0x02, 0x55 }), "before its end marker" },
		{ "verbatim SGI with too few pixels", "short.rgb", sgi(0, 64, 64, 3, repeat(16, 0)), "need 12288 bytes" },
		{ "SGI of 2 channels", "two.sgi", sgi(0, 4, 4, 2, repeat(32, 0)), "2 channels" },

		// PPM and PGM
		{ "PPM of 4294967295 x 4294967295", "huge.ppm", text("P6\n4294967295 4294967295\n255\n") + repeat(16, 0),
			"side limit" },
		{ "PPM with too few pixels", "short.ppm", text("P6 20 3 255\n") + repeat(20, 0), "need 180 bytes" },
		{ "text PPM with too few samples", "short-text.ppm", text("P3 100 100 255\n1 2 3 4 5 6\n"), "need 60000 bytes" },
		{ "binary PBM (its buffer is one byte)", "bits.pbm", text("P4 64 64\n") + repeat(512, 0xAA), "bitmaps" },
		{ "text PBM", "bits-text.pbm", text("P1 8 8\n") + repeat(64, '1'), "bitmaps" },
		{ "PGM of 16-bit samples", "deep.pgm", text("P5 4 4 65535\n") + repeat(32, 0), "16-bit samples" },

		// The signature-less palette formats, chosen by extension only
		{ "LMP whose size wraps to the file's (2147483657 x 2)", "wrap.lmp", lmp(2147483657u, 2, repeat(18, 0)),
			"side limit" },
		{ "WAL pixels past the end", "far.wal", wal(64, 64, 100, repeat(10, 0)), "pixels pass the end" },
		{ "WAL cut inside its header", "short.wal", repeat(50, 1), "header is cut off" },
		{ "WAL2 too short for its palette (read from before the buffer)", "short.wal2", wal2(4, 2, 40, repeat(8, 0),
			false), "no room for the palette" },

		// Whatever the format
		{ "10 bytes", "tiny.png", repeat(10, 0x89), "too few for an image" },
		{ "text", "notes.txt", text("This is a note about the level, not an image at all."),
			"not in an image format" },
		{ "a TGA without its footer, not named .tga", "texture.dat", tga(2, 2, 2, 24, 0, repeat(12, 0), false),
			"not in an image format" },
	};
	// Patched after building, where the builders make sound fields.
	setLE32(cases[2].Bytes, 10, 0);
	// Offset 10 holds the start of the pixel data, after the 2-byte signature, the file size and a
	// reserved field. The 0 in the case before gives (0 - 54) / 4 = -13 table entries; 0xFFFFFFFF
	// is the 4294967295 that this case's reason names.
	setLE32(cases[3].Bytes, 10, 0xFFFFFFFF);
	// By reference, so that the patches reach the vector that is returned. These two cases are
	// found by file name and may move within the table.
	for (SImageCase& c : cases)
	{
		// The frame was rebuilt at 20 x 3; here its baseline marker code becomes 0xC3. jpegMarker
		// gives the index of the code byte itself, so nothing else changes.
		if (c.Name == "lossless.jpg")
			c.Bytes[jpegMarker(c.Bytes, 0xC0)] = 0xC3;
		// Moves the left edge to 10 while the right edge stays at 2 - 1 = 1, which makes the width
		// 1 - 10 + 1 = -8.
		if (c.Name == "flat.pcx")
			setLE16(c.Bytes, 4, 10);
	}
	return cases;
}

std::vector<SImageCase> handMadeImages()
{
	// The highest index, 3, is the last entry of the 4-colour table used with it. Rows of 4 bytes
	// need no padding.
	ImageBytes pixels4x2 = { 0, 1, 2, 3, 3, 2, 1, 0 };
	// The short-table RLE8 case writes a run of 4, a line end, a run of 4 and the image end, so
	// its 8 pixels are set. The delta case skips one column and one row and then writes 2 pixels;
	// the rest stay unset, which passes because its table has the full 256 colours. In the PSD
	// rows 0xFD repeats a byte 257 - 253 = 4 times, one full row, and 0x83 in the TGA is a run of
	// 4 pixels.
	return {
		{ "8-bit BMP with a 4-colour table", "short-table.bmp", bmp(4, 2, 8, 0, 4, pixels4x2), "" },
		{ "4-bit BMP with a 2-colour table", "short-table4.bmp", bmp(3, 1, 4, 0, 2, { 0x01, 0x00, 0, 0 }), "" },
		{ "1-bit BMP", "mono.bmp", bmp(8, 1, 1, 0, 2, { 0xAA, 0, 0, 0 }), "" },
		{ "16-bit BMP", "rgb555.bmp", bmp(2, 2, 16, 0, 0, repeat(8, 0x1F)), "" },
		{ "32-bit BMP", "rgba.bmp", bmp(2, 1, 32, 0, 0, repeat(8, 0x80)), "" },
		{ "RLE8 BMP covering every pixel with a 2-colour table", "rle-short-table.bmp",
			bmp(4, 2, 8, 1, 2, { 4, 1, 0, 0, 4, 0, 0, 1 }), "" },
		{ "RLE8 BMP with a delta and a full table", "rle-delta.bmp", bmp(4, 2, 8, 1, 256, { 0, 2, 1, 1, 2, 5, 0, 1 }),
			"" },
		{ "TGA with its footer under another name", "texture.dat", tga(2, 2, 2, 24, 0, repeat(12, 0x40), true), "" },
		{ "TGA without its footer", "plain.tga", tga(2, 2, 2, 24, 0, repeat(12, 0x40), false), "" },
		{ "run-length TGA at 32 bits", "rle32.tga", tga(10, 4, 2, 32, 0, { 0x83, 1, 2, 3, 4, 0x83, 5, 6, 7, 8 }, false), "" },
		{ "colour-mapped TGA with a 2-colour map", "mapped.tga", tga(1, 2, 2, 8, 2, { 0, 1, 1, 0 }, true), "" },
		{ "PSD with run-length rows", "rle.psd", psd(3, 4, 1, 1, { 0, 2, 0, 2, 0, 2, 0xFD, 9, 0xFD, 8, 0xFD, 7 }), "" },
		{ "PGM with a comment", "comment.pgm", text("P5\n# made by hand\n4 1\n255\n") + ImageBytes{ 1, 2, 3, 4 }, "" },
		{ "LMP", "palette.lmp", lmp(5, 4, repeat(20, 3)), "" },
		{ "WAL", "wall.wal", wal(4, 2, 100, repeat(8, 5)), "" },
		{ "WAL2", "wall.wal2", wal2(4, 2, 40, repeat(8, 5), true), "" },
	};
}

} // namespace test
} // namespace prismora
