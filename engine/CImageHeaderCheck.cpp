#include "engine/CImageHeaderCheck.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{

bool isBmpName(const io::path& name) { return core::hasFileExtension(name, "bmp"); }
bool isJpegName(const io::path& name) { return core::hasFileExtension(name, "jpg", "jpeg"); }
bool isPngName(const io::path& name) { return core::hasFileExtension(name, "png"); }
bool isTgaName(const io::path& name) { return core::hasFileExtension(name, "tga"); }
bool isPcxName(const io::path& name) { return core::hasFileExtension(name, "pcx"); }
bool isPsdName(const io::path& name) { return core::hasFileExtension(name, "psd"); }
bool isSgiName(const io::path& name)
{
	return core::hasFileExtension(name, "rgb", "rgba", "sgi") || core::hasFileExtension(name, "int", "inta", "bw");
}
bool isPpmName(const io::path& name) { return core::hasFileExtension(name, "ppm", "pgm", "pbm"); }
bool isLmpName(const io::path& name) { return core::hasFileExtension(name, "lmp"); }
bool isWalName(const io::path& name) { return core::hasFileExtension(name, "wal"); }
bool isWal2Name(const io::path& name) { return core::hasFileExtension(name, "wal2"); }

// The content probes, as each loader's isALoadableFileFormat reads them (the file has at least
// MIN_FILE_SIZE bytes).
bool probeBmp(const SImageBytes& b) { return b.le16(0) == 0x4d42; }
bool probeJpeg(const SImageBytes& b) { return b.at(0) == 0xFF && b.at(1) == 0xD8 && b.at(2) == 0xFF; }
bool probePng(const SImageBytes& b) { return memcmp(b.Data, "\x89PNG\r\n\x1a\n", 8) == 0; }
bool probeTga(const SImageBytes& b)
{
	// strcmp against the footer's signature: the 17 characters and its terminating zero.
	return memcmp(b.Data + b.Size - 18, "TRUEVISION-XFILE.", 18) == 0;
}
bool probePcx(const SImageBytes& b) { return b.at(0) == 0x0a; }
bool probePsd(const SImageBytes& b) { return b.at(2) == 2; }
bool probeSgi(const SImageBytes& b) { return b.has(0, 108) && b.be16(0) == 0x01DA; }
bool probePpm(const SImageBytes& b) { return b.at(0) == 'P' && b.at(1) > '0' && b.at(1) < '7'; }

u32 paddedRow(u32 bytes) { return bytes + (4 - bytes % 4) % 4; }

} // namespace

bool CImageHeaderCheck::check(const u8* data, u32 size, const io::path& name, core::stringc& reason)
{
	typedef E_VERDICT (*CheckFunction)(const SImageBytes&, core::stringc&);
	struct SLoaderModel
	{
		const c8* Format;
		bool (*MatchesName)(const io::path&);
		bool (*MatchesContent)(const SImageBytes&);
		CheckFunction Check;
		// libpng and libjpeg can still fail on sound-looking data; the driver then tries later loaders.
		bool MayFailLater;
	};
	// In the order in which the driver tries its loaders.
	static const SLoaderModel loaders[] = {
		{ "BMP", &isBmpName, &probeBmp, &CImageHeaderCheck::checkBmp, false },
		{ "JPEG", &isJpegName, &probeJpeg, &CImageHeaderCheck::checkJpeg, true },
		{ "PNG", &isPngName, &probePng, &CImageHeaderCheck::checkPng, true },
		{ "TGA", &isTgaName, &probeTga, &CImageHeaderCheck::checkTga, false },
		{ "PCX", &isPcxName, &probePcx, &CImageHeaderCheck::checkPcx, false },
		{ "PSD", &isPsdName, &probePsd, &CImageHeaderCheck::checkPsd, false },
		{ "SGI", &isSgiName, &probeSgi, &CImageHeaderCheck::checkSgi, false },
		{ "PPM", &isPpmName, &probePpm, &CImageHeaderCheck::checkPpm, false },
		{ "LMP", &isLmpName, 0, &CImageHeaderCheck::checkLmp, false },
		{ "WAL", &isWalName, 0, &CImageHeaderCheck::checkWal, false },
		{ "WAL2", &isWal2Name, 0, &CImageHeaderCheck::checkWal2, false },
	};
	const u32 loaderCount = sizeof(loaders) / sizeof(loaders[0]);

	if (!data || size < MIN_FILE_SIZE)
	{
		reason = number(data ? size : 0) + " bytes are too few for an image";
		return false;
	}
	if (size > MAX_FILE_SIZE)
	{
		reason = number(size) + " bytes are more than an image file may have (" + number(MAX_FILE_SIZE) + ")";
		return false;
	}
	const SImageBytes bytes = { data, size };
	bool sound = false;
	for (u32 phase = 0; phase < 2; ++phase)
	{
		for (u32 i = 0; i < loaderCount; ++i)
		{
			const SLoaderModel& loader = loaders[i];
			const bool tried = phase == 0 ? loader.MatchesName(name)
				: loader.MatchesContent && loader.MatchesContent(bytes);
			if (!tried)
				continue;
			core::stringc why;
			const E_VERDICT verdict = loader.Check(bytes, why);
			if (verdict == EV_UNSAFE)
			{
				reason = core::stringc(loader.Format) + ": " + why;
				return false;
			}
			if (verdict == EV_SOUND)
			{
				sound = true;
				if (!loader.MayFailLater)
					return true;
			}
		}
	}
	if (!sound)
		reason = "not in an image format that the engine reads";
	return sound;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkDimensions(s64 width, s64 height, core::stringc& reason)
{
	if (width <= 0 || height <= 0)
		return unsafe(reason, core::stringc("width ") + core::stringc(static_cast<long>(width)) + " and height "
			+ core::stringc(static_cast<long>(height)) + " (both must be positive)");
	if (width > MAX_SIDE || height > MAX_SIDE)
		return unsafe(reason, pixels(width, height) + " exceed the side limit of " + number(MAX_SIDE));
	if (width * height > MAX_PIXELS)
		return unsafe(reason, pixels(width, height) + " exceed the limit of " + number(MAX_PIXELS) + " pixels");
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::unsafe(core::stringc& reason, const core::stringc& text)
{
	reason = text;
	return EV_UNSAFE;
}

core::stringc CImageHeaderCheck::number(u64 value)
{
	c8 text[24];
	snprintf(text, sizeof(text), "%" PRIu64, value);
	return text;
}

core::stringc CImageHeaderCheck::pixels(u64 width, u64 height)
{
	return number(width) + " x " + number(height) + " pixels";
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkBmp(const SImageBytes& b, core::stringc& reason)
{
	if (!probeBmp(b))
		return EV_NOT_MINE;
	if (!b.has(0, 54))
		return unsafe(reason, "the header is cut off");
	const u32 dataOffset = b.le32(10);
	const s32 width = static_cast<s32>(b.le32(18));
	const s32 height = static_cast<s32>(b.le32(22));
	const u16 bits = b.le16(28);
	const u32 compression = b.le32(30);
	const u32 declaredDataSize = b.le32(34);
	// The loader turns these down itself before it reads on.
	if (compression > 2)
		return EV_NOT_MINE;
	if (compression == 2)
		return unsafe(reason, "4-bit run-length compression, which the engine decodes wrongly and past its buffer");
	if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
		return unsafe(reason, number(bits) + " bits per pixel");
	if (compression == 1 && bits != 8)
		return unsafe(reason, core::stringc("8-bit run-length compression in a ") + number(bits) + "-bit image");
	if (height < 0)
		return unsafe(reason, "rows stored top-down (negative height), which the engine cannot read");
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	// The colour table is whatever lies between the 54-byte header and the pixel data.
	if (dataOffset < 54 || dataOffset > b.Size)
		return unsafe(reason, core::stringc("pixel data offset ") + number(dataOffset) + " outside the file of "
			+ number(b.Size) + " bytes");
	const u32 paletteEntries = (dataOffset - 54) / 4;
	if ((bits == 4 || bits == 8) && paletteEntries == 0)
		return unsafe(reason, number(bits) + "-bit pixels without a colour table");

	// The loader allocates the declared size rounded up to 4 bytes (0: the rest of the file) and reads
	// what the file has of it.
	u32 dataSize = declaredDataSize + (4 - declaredDataSize % 4) % 4;
	if (dataSize == 0)
		dataSize = b.Size - dataOffset;
	const u32 inFile = b.Size - dataOffset;
	if (static_cast<u64>(dataSize) > static_cast<u64>(inFile) + 3)
		return unsafe(reason, core::stringc("declares ") + number(dataSize) + " bytes of pixel data, the file holds "
			+ number(inFile));
	const u32 available = core::min_(dataSize, inFile);
	const u8* pixelData = b.Data + dataOffset;

	const u32 rowBytes = (static_cast<u32>(width) * bits + 7) / 8;
	const u32 pitch = paddedRow(rowBytes) - rowBytes;
	if (compression == 1)
	{
		// RLE8, decoded like the loader into rows of width + pitch bytes, without the output.
		const u64 stride = static_cast<u64>(width) + pitch;
		const u64 end = stride * static_cast<u64>(height);
		const bool mustCover = paletteEntries < 256;
		// Pixels the decoder leaves unwritten between two output positions keep whatever the heap
		// held; with a short colour table those bytes would index past it.
		auto leavesPixels = [&](u64 from, u64 to) {
			to = core::min_(to, end);
			if (to <= from)
				return false;
			const u64 column = from % stride;
			return to - from >= stride || column < static_cast<u64>(width) || from - column + stride < to;
		};
		const core::stringc cutOff = "the run-length data ends before the image is complete";
		u64 d = 0;
		u64 line = 0;
		u32 p = 0;
		while (d < end)
		{
			if (p >= available)
				return unsafe(reason, cutOff);
			const u8 count = pixelData[p++];
			if (p >= available)
				return unsafe(reason, cutOff);
			if (count != 0)
			{
				const u8 colour = pixelData[p++];
				if (d + count > end)
					return unsafe(reason, "a run writes past the end of the image");
				if (colour >= paletteEntries)
					return unsafe(reason, core::stringc("a run uses colour ") + number(colour) + " of a table of "
						+ number(paletteEntries));
				d += count;
				continue;
			}
			const u8 code = pixelData[p++];
			if (code == 0)
			{
				const u64 next = ++line * stride;
				if (mustCover && leavesPixels(d, next))
					return unsafe(reason, core::stringc("pixels left unset with a colour table of ") + number(paletteEntries));
				d = next;
			}
			else if (code == 1)
			{
				if (mustCover && leavesPixels(d, end))
					return unsafe(reason, core::stringc("pixels left unset with a colour table of ") + number(paletteEntries));
				return EV_SOUND;
			}
			else if (code == 2)
			{
				if (p + 2 > available)
					return unsafe(reason, cutOff);
				const u64 next = d + pixelData[p] + static_cast<u64>(pixelData[p + 1]) * stride;
				p += 2;
				if (mustCover && leavesPixels(d, next))
					return unsafe(reason, core::stringc("pixels left unset with a colour table of ") + number(paletteEntries));
				d = next;
			}
			else
			{
				if (static_cast<u64>(p) + code > available)
					return unsafe(reason, cutOff);
				if (d + code > end)
					return unsafe(reason, "a run writes past the end of the image");
				for (u32 i = 0; i < code; ++i)
					if (pixelData[p + i] >= paletteEntries)
						return unsafe(reason, core::stringc("a pixel uses colour ") + number(pixelData[p + i]) + " of a table of "
							+ number(paletteEntries));
				d += code;
				// Absolute runs are padded to an even length.
				p += code + (code & 1);
			}
		}
		return EV_SOUND;
	}

	// The converters step rows by the padded row, except the 16-bit one, which adds the padding in
	// 16-bit units (so odd widths read two bytes more per row than the file has).
	const u64 stride = bits == 16 ? 2ull * width + 2ull * pitch : static_cast<u64>(rowBytes) + pitch;
	const u64 needed = stride * static_cast<u64>(height - 1) + rowBytes;
	if (needed > available)
		return unsafe(reason, pixels(width, height) + " at " + number(bits) + " bits need " + number(needed)
			+ " bytes of pixel data, the file holds " + number(available));
	if ((bits == 4 || bits == 8) && paletteEntries < (1u << bits))
	{
		for (s32 y = 0; y < height; ++y)
		{
			const u8* row = pixelData + static_cast<u64>(y) * stride;
			for (s32 x = 0; x < width; ++x)
			{
				const u32 index = bits == 8 ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
				if (index >= paletteEntries)
					return unsafe(reason, core::stringc("a pixel uses colour ") + number(index) + " of a table of "
						+ number(paletteEntries));
			}
		}
	}
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkTga(const SImageBytes& b, core::stringc& reason)
{
	const u8 idLength = b.at(0);
	const u8 colourMapType = b.at(1);
	const u8 imageType = b.at(2);
	const u16 colourMapLength = b.le16(5);
	const u8 colourMapEntryBits = b.at(7);
	const u16 width = b.le16(12);
	const u16 height = b.le16(14);
	const u8 depth = b.at(16);
	// Other image types are turned down after the (bounded) colour map is read.
	if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 10)
		return EV_NOT_MINE;
	u64 position = 18 + static_cast<u64>(idLength);
	if (colourMapType)
	{
		if (colourMapEntryBits != 16 && colourMapEntryBits != 24 && colourMapEntryBits != 32)
			return unsafe(reason, core::stringc("colour map entries of ") + number(colourMapEntryBits) + " bits");
		const u64 mapBytes = static_cast<u64>(colourMapEntryBits / 8) * colourMapLength;
		if (!b.has(position, mapBytes))
			return unsafe(reason, "the colour map passes the end of the file");
		position += mapBytes;
	}
	if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
		return unsafe(reason, number(depth) + " bits per pixel");
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	// 8-bit pixels are colour indices unless the image is grey.
	const bool indexed = depth == 8 && imageType != 3;
	if (indexed && !colourMapType)
		return unsafe(reason, "8-bit colour indices without a colour map");
	const u32 entries = colourMapType ? colourMapLength : 0;
	const bool checkIndices = indexed && entries < 256;
	const u32 pixelBytes = depth / 8;
	const u64 imageSize = static_cast<u64>(width) * height * pixelBytes;

	if (imageType != 10)
	{
		// The loader multiplies height, width and bits in 32-bit signed arithmetic before dividing.
		if (static_cast<u64>(width) * height * depth > 0x7fffffffull)
			return unsafe(reason, pixels(width, height) + " at " + number(depth) + " bits overflow the engine's size");
		if (!b.has(position, imageSize))
			return unsafe(reason, pixels(width, height) + " at " + number(depth) + " bits need " + number(imageSize)
				+ " bytes, the file holds " + number(b.Size - core::min_<u64>(position, b.Size)));
		if (checkIndices)
			for (u64 i = 0; i < imageSize; ++i)
				if (b.at(position + i) >= entries)
					return unsafe(reason, core::stringc("a pixel uses colour ") + number(b.at(position + i)) + " of a map of "
						+ number(entries));
		return EV_SOUND;
	}
	// Type 10: packets of a header byte and raw or repeated pixels, decoded without output. The loader
	// neither stops at the end of the file nor checks that a packet fits the image.
	u64 current = 0;
	while (current < imageSize)
	{
		if (!b.has(position, 1))
			return unsafe(reason, "the run-length data ends before the image is complete");
		const u8 header = b.at(position++);
		const bool raw = header < 128;
		const u32 count = raw ? header + 1u : header - 127u;
		const u64 packetBytes = raw ? static_cast<u64>(count) * pixelBytes : pixelBytes;
		if (!b.has(position, packetBytes))
			return unsafe(reason, "the run-length data ends before the image is complete");
		if (current + static_cast<u64>(count) * pixelBytes > imageSize)
			return unsafe(reason, "a packet writes past the end of the image");
		if (checkIndices)
			for (u64 i = 0; i < packetBytes; ++i)
				if (b.at(position + i) >= entries)
					return unsafe(reason, core::stringc("a pixel uses colour ") + number(b.at(position + i)) + " of a map of "
						+ number(entries));
		position += packetBytes;
		current += static_cast<u64>(count) * pixelBytes;
	}
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkPcx(const SImageBytes& b, core::stringc& reason)
{
	const u8 manufacturer = b.at(0);
	const u8 encoding = b.at(2);
	const u8 bits = b.at(3);
	// The loader's own test, which lets a file through when either byte is right.
	if (manufacturer != 0x0a && encoding != 1)
		return EV_NOT_MINE;
	if (bits != 1 && bits != 4 && bits != 8)
		return EV_NOT_MINE;
	if (!b.has(0, 128))
		return unsafe(reason, "the header is cut off");
	if (bits != 8)
		return unsafe(reason, number(bits) + "-bit pixels, which the engine reads past its buffer");
	const u8 planes = b.at(65);
	if (planes != 1 && planes != 3)
		return unsafe(reason, number(planes) + " colour planes");
	const s64 width = static_cast<s64>(b.le16(8)) - b.le16(4) + 1;
	const s64 height = static_cast<s64>(b.le16(10)) - b.le16(6) + 1;
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	const u16 bytesPerLine = b.le16(66);
	if (bytesPerLine < width)
		return unsafe(reason, number(bytesPerLine) + " bytes per line for " + number(width) + " pixels");
	// The loader computes the size in 32-bit signed arithmetic, times 8 bits before dividing.
	const u64 imageBytes = static_cast<u64>(bytesPerLine) * planes * height;
	if (imageBytes * 8 > 0x7fffffffull)
		return unsafe(reason, number(imageBytes) + " bytes of pixel data are too many");
	// A one-plane image takes its 256 colours from the last 768 bytes of the file.
	u64 dataEnd = b.Size;
	if (planes == 1)
	{
		if (b.Size < 128 + 768)
			return unsafe(reason, "no room for the 256-colour palette at the end of the file");
		dataEnd -= 768;
	}
	// Runs of up to 63 bytes, decoded without output: the loader neither stops at the end of the file
	// nor checks that a run fits the image.
	u64 position = 128;
	u64 offset = 0;
	while (offset < imageBytes)
	{
		if (position >= dataEnd)
			return unsafe(reason, "the run-length data ends before the image is complete");
		const u8 code = b.at(position++);
		u32 count = 1;
		if ((code & 0xC0) == 0xC0)
		{
			count = code & 0x3F;
			if (position >= dataEnd)
				return unsafe(reason, "the run-length data ends before the image is complete");
			++position;
		}
		if (offset + count > imageBytes)
			return unsafe(reason, "a run writes past the end of the image");
		offset += count;
	}
	return EV_SOUND;
}

} // namespace prismora
