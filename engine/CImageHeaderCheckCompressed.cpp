// The checks of the two formats that Irrlicht hands to libraries: PNG (libpng) and JPEG (libjpeg).
#include "engine/CImageHeaderCheck.h"

#include <cstdio>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{

//! Most bytes that deflate can expand one byte of its stream to (258-byte matches in 2 bits).
const u64 DEFLATE_MAX_RATIO = 1032;

} // namespace

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkPng(const SImageBytes& b, core::stringc& reason)
{
	if (memcmp(b.Data, "\x89PNG\r\n\x1a\n", 8) != 0)
		return EV_NOT_MINE;
	u64 position = 8;
	bool headerSeen = false;
	bool paletteSeen = false;
	u32 width = 0;
	u32 height = 0;
	u8 depth = 0;
	u8 colourType = 0;
	u64 compressedBytes = 0;
	for (;;)
	{
		if (!b.has(position, 12))
			return unsafe(reason, "cut off before the end chunk");
		const u32 length = b.be32(position);
		const u8* type = b.Data + position + 4;
		if (length > 0x7fffffffu || !b.has(position + 8, static_cast<u64>(length) + 4))
			return unsafe(reason, core::stringc("a chunk of ") + number(length) + " bytes passes the end of the file");
		const u64 body = position + 8;
		if (!headerSeen)
		{
			if (memcmp(type, "IHDR", 4) != 0 || length != 13)
				return unsafe(reason, "the file does not start with a header chunk");
			headerSeen = true;
			width = b.be32(body);
			height = b.be32(body + 4);
			depth = b.at(body + 8);
			colourType = b.at(body + 9);
			if (b.at(body + 10) != 0 || b.at(body + 11) != 0 || b.at(body + 12) > 1)
				return unsafe(reason, "unknown compression, filter or interlace method");
		}
		else if (memcmp(type, "PLTE", 4) == 0)
			paletteSeen = true;
		else if (memcmp(type, "IDAT", 4) == 0)
			compressedBytes += length;
		else if (memcmp(type, "IEND", 4) == 0)
			break;
		position = body + length + 4;
	}
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	u32 channels = 0;
	switch (colourType)
	{
	case 0:
		channels = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 ? 1 : 0;
		break;
	case 3:
		channels = depth == 1 || depth == 2 || depth == 4 || depth == 8 ? 1 : 0;
		break;
	case 2:
	case 4:
	case 6:
		channels = depth == 8 || depth == 16 ? (colourType == 2 ? 3 : colourType == 4 ? 2 : 4) : 0;
		break;
	default:
		break;
	}
	if (!channels)
		return unsafe(reason, core::stringc("colour type ") + number(colourType) + " with " + number(depth) + "-bit samples");
	if (colourType == 3 && !paletteSeen)
		return unsafe(reason, "palette image without a palette");
	// Each row is a filter byte and its samples; the compressed stream must be able to expand to them.
	const u64 rawBytes = static_cast<u64>(height) * (1 + (static_cast<u64>(width) * channels * depth + 7) / 8);
	if (compressedBytes * DEFLATE_MAX_RATIO < rawBytes)
		return unsafe(reason, number(compressedBytes) + " bytes of compressed data cannot hold " + pixels(width, height));
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkJpeg(const SImageBytes& b, core::stringc& reason)
{
	// libjpeg reads the first two bytes and gives up unless they are the start-of-image marker.
	if (b.at(0) != 0xFF || b.at(1) != 0xD8)
		return EV_NOT_MINE;
	// Irrlicht's source manager has nothing to give when the buffer runs out, and libjpeg then reads on
	// past it: every byte libjpeg reads up to the end-of-image marker must be inside the file.
	const core::stringc cutOff = "cut off before the end-of-image marker";
	u64 position = 2;
	bool frameSeen = false;
	bool arithmetic = false;
	bool progressive = false;
	bool singleScan = false;
	u32 width = 0;
	u32 height = 0;
	u32 components = 0;
	u32 scans = 0;
	u64 entropyBytes = 0;
	for (;;)
	{
		// Find the next marker as libjpeg does: skip bytes up to 0xFF, fill bytes, and stuffed zeros.
		while (position < b.Size && b.at(position) != 0xFF)
			++position;
		while (position < b.Size && b.at(position) == 0xFF)
			++position;
		if (position >= b.Size)
			return unsafe(reason, cutOff);
		const u8 marker = b.at(position++);
		if (marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
			continue;
		if (marker == 0xD9)
			break;
		if (marker == 0xD8)
			return unsafe(reason, "a second start-of-image marker");
		if (!b.has(position, 2))
			return unsafe(reason, cutOff);
		const u32 length = b.be16(position);
		if (length < 2 || !b.has(position, length))
			return unsafe(reason, core::stringc("a segment of ") + number(length) + " bytes passes the end of the file");
		const u64 body = position + 2;
		const u32 bodyLength = length - 2;
		position += length;
		switch (marker)
		{
		case 0xC0: // baseline, extended and progressive Huffman, sequential and progressive arithmetic
		case 0xC1:
		case 0xC2:
		case 0xC9:
		case 0xCA:
			if (frameSeen)
				return unsafe(reason, "a second frame header");
			frameSeen = true;
			arithmetic = marker >= 0xC9;
			progressive = marker == 0xC2 || marker == 0xCA;
			if (bodyLength < 6)
				return unsafe(reason, "the frame header is cut off");
			height = b.be16(body + 1);
			width = b.be16(body + 3);
			components = b.at(body + 5);
			if (bodyLength != 6 + 3 * components)
				return unsafe(reason, "the frame header's length does not match its components");
			if (components != 1 && components != 3 && components != 4)
				return unsafe(reason, number(components) + " colour components");
			break;
		case 0xC4: // Huffman tables: class and index, 16 code counts, the symbols
		{
			u64 at = body;
			u32 left = bodyLength;
			while (left > 16)
			{
				// Class 0 or 1 (the 0x10 bit), table 0 to 3.
				if ((b.at(at) & ~0x10u) >= 4)
					return unsafe(reason, "a Huffman table of a class or index that does not exist");
				u32 symbols = 0;
				for (u32 i = 1; i <= 16; ++i)
					symbols += b.at(at + i);
				left -= 17;
				if (symbols > 256 || symbols > left)
					return unsafe(reason, "a Huffman table longer than its segment");
				left -= symbols;
				at += 17 + symbols;
			}
			if (left != 0)
				return unsafe(reason, "a Huffman table segment with stray bytes");
			break;
		}
		case 0xDB: // quantisation tables: precision and index, 64 values of 8 or 16 bits
		{
			u64 at = body;
			u32 left = bodyLength;
			while (left > 0)
			{
				const u8 info = b.at(at);
				const u32 tableBytes = 1 + ((info >> 4) ? 128 : 64);
				if ((info & 0x0F) >= 4 || tableBytes > left)
					return unsafe(reason, "a quantisation table longer than its segment");
				left -= tableBytes;
				at += tableBytes;
			}
			break;
		}
		case 0xDD:
			if (bodyLength != 2)
				return unsafe(reason, "a restart interval segment of the wrong length");
			break;
		case 0xCC: // arithmetic conditioning: pairs of a table (DC 0 to 15, AC 16 to 31) and its value
			if (bodyLength % 2)
				return unsafe(reason, "an arithmetic conditioning segment of odd length");
			for (u32 i = 0; i < bodyLength; i += 2)
			{
				const u8 table = b.at(body + i);
				const u8 value = b.at(body + i + 1);
				const bool sound = table < 16 ? (value & 0x0F) <= (value >> 4) : table < 32 && value >= 1 && value <= 63;
				if (!sound)
					return unsafe(reason, "arithmetic conditioning that libjpeg refuses");
			}
			break;
		case 0xDA: // start of scan, then entropy-coded data up to the next marker other than a restart
		{
			if (!frameSeen)
				return unsafe(reason, "a scan before the frame header");
			const u32 scanComponents = bodyLength ? b.at(body) : 0;
			if (scanComponents < 1 || scanComponents > 4 || bodyLength != 4 + 2 * scanComponents)
				return unsafe(reason, "a scan header of the wrong length");
			// A sequential image whose first scan holds every component is decoded while the engine
			// reads its rows; libjpeg stops at a further scan with an error, and the engine's loader
			// then loses the rows it allocated. Other images are read whole before that.
			if (scans == 0)
				singleScan = !progressive && scanComponents == components;
			else if (singleScan)
				return unsafe(reason, "a further scan after the single scan of a sequential image");
			++scans;
			for (;;)
			{
				if (position >= b.Size)
					return unsafe(reason, cutOff);
				if (b.at(position) != 0xFF)
				{
					++position;
					++entropyBytes;
					continue;
				}
				u64 next = position + 1;
				while (next < b.Size && b.at(next) == 0xFF)
					++next;
				if (next >= b.Size)
					return unsafe(reason, cutOff);
				const u8 code = b.at(next);
				if (code == 0)
				{
					entropyBytes += next + 1 - position;
					position = next + 1;
				}
				else if (code >= 0xD0 && code <= 0xD7)
					position = next + 1;
				else
					break;
			}
			break;
		}
		default:
			// Application data, comments and the line count are skipped by length; libjpeg stops at
			// every other marker (lossless, hierarchical and reserved ones).
			if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC))
			{
				c8 text[8];
				snprintf(text, sizeof(text), "0x%02X", marker);
				return unsafe(reason, core::stringc("marker ") + text + ", which the engine does not read");
			}
			break;
		}
	}
	if (!frameSeen || scans == 0)
		return unsafe(reason, "no image data before the end-of-image marker");
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	// Irrlicht keeps the output row size in 16 bits; CMYK images have four bytes a pixel.
	const u32 rowBytes = width * (components == 4 ? 4 : 3);
	if (rowBytes > 0xFFFF)
		return unsafe(reason, number(width) + " pixels a row overflow the engine's 16-bit row size");
	// Huffman coding spends at least one bit on each 8 x 8 block's DC value.
	const u64 blocks = static_cast<u64>((width + 7) / 8) * ((height + 7) / 8);
	if (!arithmetic && entropyBytes * 8 < blocks)
		return unsafe(reason, number(entropyBytes) + " bytes of image data cannot hold " + pixels(width, height));
	return EV_SOUND;
}

} // namespace prismora
