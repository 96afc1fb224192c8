// The checks of the less common formats: PSD, SGI, PPM/PGM, and the palette textures LMP, WAL and WAL2.
#include "engine/CImageHeaderCheck.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{

//! The PPM loader's token reader: skips white space and '#' comments (also inside a token) and
//! returns the next run of other bytes.
core::stringc nextPpmToken(const SImageBytes& b, u64& position)
{
	core::stringc token;
	auto skipComment = [&](c8 c) {
		while (c != '\n' && c != '\r' && position < b.Size)
			c = static_cast<c8>(b.at(position++));
	};
	while (position < b.Size)
	{
		const c8 c = static_cast<c8>(b.at(position++));
		if (c == '#')
			skipComment(c);
		else if (!core::isspace(c))
		{
			token.append(c);
			break;
		}
	}
	while (position < b.Size)
	{
		const c8 c = static_cast<c8>(b.at(position++));
		if (c == '#')
			skipComment(c);
		else if (!core::isspace(c))
			token.append(c);
		else
			break;
	}
	return token;
}

//! The PPM loader's skip to the start of the pixel data.
void skipPpmSpace(const SImageBytes& b, u64& position)
{
	while (position < b.Size)
	{
		c8 c = static_cast<c8>(b.at(position++));
		if (c == '#')
		{
			while (c != '\n' && c != '\r' && position < b.Size)
				c = static_cast<c8>(b.at(position++));
		}
		else if (!core::isspace(c))
		{
			--position;
			break;
		}
	}
}

} // namespace

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkPsd(const SImageBytes& b, core::stringc& reason)
{
	// The loader's own tests, all before it allocates.
	if (memcmp(b.Data, "8BPS", 4) != 0 || b.be16(4) != 1 || b.be16(22) != 8 || b.be16(24) != 3)
		return EV_NOT_MINE;
	const u32 channels = b.be16(12);
	const u32 height = b.be32(14);
	const u32 width = b.be32(18);
	if (channels < 3 || channels > 56)
		return unsafe(reason, number(channels) + " channels in an RGB image");
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	const u64 planeBytes = static_cast<u64>(width) * height;
	if (planeBytes * channels > 4ull * MAX_PIXELS)
		return unsafe(reason, number(channels) + " channels of " + pixels(width, height) + " are too many bytes");
	// Colour mode data, image resources, and layers and masks, each after its length.
	u64 position = 26;
	for (u32 section = 0; section < 3; ++section)
	{
		if (!b.has(position, 4) || !b.has(position + 4, b.be32(position)))
			return unsafe(reason, "a section passes the end of the file");
		position += 4 + static_cast<u64>(b.be32(position));
	}
	if (!b.has(position, 2))
		return unsafe(reason, "cut off before the image data");
	const u16 compression = b.be16(position);
	position += 2;
	if (compression == 0)
	{
		// Raw planes; the loader reads at most three.
		const u64 needed = planeBytes * core::min_<u32>(channels, 3);
		if (!b.has(position, needed))
			return unsafe(reason, pixels(width, height) + " need " + number(needed) + " bytes, the file holds "
				+ number(b.Size - position));
		return EV_SOUND;
	}
	if (compression != 1)
		return EV_NOT_MINE;
	// PackBits: a table of the compressed length of every row of every channel, then the rows.
	const u64 rows = static_cast<u64>(height) * channels;
	if (!b.has(position, rows * 2))
		return unsafe(reason, "the row length table passes the end of the file");
	const u64 table = position;
	u64 total = 0;
	for (u64 row = 0; row < rows; ++row)
		total += b.be16(table + row * 2);
	const u64 data = table + rows * 2;
	if (!b.has(data, total) || total > 0x7fffffffull)
		return unsafe(reason, "the compressed rows pass the end of the file");
	// The loader reads the rows in one call and gives up when it reads nothing; the driver would then
	// hand the file to the next loader.
	if (total == 0)
		return unsafe(reason, "run-length rows without any data");
	// Decoded without output like the loader, which reads on through the rows without regard to where
	// each row's data ends and writes without regard to the row's end. Its count of bytes read is 16-bit
	// and wraps.
	const u8* in = b.Data + data;
	u64 p = 0;
	for (u64 row = 0; row < rows; ++row)
	{
		const u16 rowCount = b.be16(table + row * 2);
		u16 bytesRead = 0;
		u64 written = 0;
		while (bytesRead < rowCount)
		{
			if (p >= total)
				return unsafe(reason, "the compressed data ends before the image is complete");
			const s8 code = static_cast<s8>(in[p++]);
			++bytesRead;
			if (code >= 0)
			{
				const u32 count = code + 1u;
				if (p + count > total)
					return unsafe(reason, "the compressed data ends before the image is complete");
				if (written + count > width)
					return unsafe(reason, "a run passes the end of its row");
				p += count;
				bytesRead = static_cast<u16>(bytesRead + count);
				written += count;
			}
			else if (code > -128)
			{
				const u32 count = 1u - code;
				if (p >= total)
					return unsafe(reason, "the compressed data ends before the image is complete");
				if (written + count > width)
					return unsafe(reason, "a run passes the end of its row");
				++p;
				++bytesRead;
				written += count;
			}
		}
	}
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkSgi(const SImageBytes& b, core::stringc& reason)
{
	// The loader's own tests: a whole header, the magic number, one byte a sample and no colour map.
	if (!b.has(0, 108) || b.be16(0) != 0x01DA || b.at(3) != 1 || b.be32(104) != 0)
		return EV_NOT_MINE;
	const u8 storage = b.at(2);
	const u32 width = b.be16(6);
	const u32 height = b.be16(8);
	const u32 channels = b.be16(10);
	if (storage > 1)
		return unsafe(reason, core::stringc("storage kind ") + number(storage));
	if (channels != 1 && channels != 3 && channels != 4)
		return unsafe(reason, number(channels) + " channels");
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	const u64 rows = static_cast<u64>(height) * channels;
	if (storage == 0)
	{
		const u64 needed = rows * width;
		if (!b.has(512, needed))
			return unsafe(reason, pixels(width, height) + " need " + number(needed) + " bytes after the header");
		return EV_SOUND;
	}
	// Run-length rows, each found through a table of offsets and a table of lengths.
	if (!b.has(512, rows * 8))
		return unsafe(reason, "the row tables pass the end of the file");
	for (u64 row = 0; row < rows; ++row)
	{
		const u32 start = b.be32(512 + row * 4);
		const u32 length = b.be32(512 + rows * 4 + row * 4);
		// The loader reads each row into a buffer of 256 bytes a pixel.
		if (length > 256ull * width)
			return unsafe(reason, core::stringc("a row of ") + number(length) + " bytes is longer than the engine's row buffer");
		if (!b.has(start, length))
			return unsafe(reason, "a row passes the end of the file");
		// Runs until one with a count of 0 (counts are cut at the end of the row).
		const u8* in = b.Data + start;
		u32 p = 0;
		u32 written = 0;
		for (;;)
		{
			if (p >= length)
				return unsafe(reason, "a row's data ends before its end marker");
			const u8 code = in[p++];
			const u32 count = core::min_<u32>(code & 0x7F, width - written);
			if (count == 0)
				break;
			const u32 consumed = (code & 0x80) ? count : 1;
			if (p + consumed > length)
				return unsafe(reason, "a row's data ends before its end marker");
			p += consumed;
			written += count;
		}
	}
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkPpm(const SImageBytes& b, core::stringc& reason)
{
	if (b.at(0) != 'P' || b.at(1) < '1' || b.at(1) > '6')
		return EV_NOT_MINE;
	const u32 format = b.at(1) - '0';
	// The loader sizes bitmaps with an operator-precedence slip: one byte, whatever the size.
	if (format == 1 || format == 4)
		return unsafe(reason, "bitmaps (P1 and P4), which the engine reads and writes past its buffer");
	u64 position = 2;
	const u32 width = core::strtoul10(nextPpmToken(b, position).c_str());
	const u32 height = core::strtoul10(nextPpmToken(b, position).c_str());
	const u32 maxValue = core::strtoul10(nextPpmToken(b, position).c_str());
	if (maxValue > 255)
		return unsafe(reason, "16-bit samples");
	skipPpmSpace(b, position);
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	const u64 samples = static_cast<u64>(width) * height * (format == 3 || format == 6 ? 3 : 1);
	// Text samples: the loader's own test, at least two bytes each.
	const u64 needed = format <= 3 ? 2 * samples : samples;
	if (!b.has(position, needed))
		return unsafe(reason, pixels(width, height) + " need " + number(needed) + " bytes of samples, the file holds "
			+ number(b.Size - position));
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkLmp(const SImageBytes& b, core::stringc& reason)
{
	const u32 width = b.le32(0);
	const u32 height = b.le32(4);
	// The loader takes only a file of exactly the 8-byte header and the pixels, computed in 32 bits.
	if (static_cast<u64>(width * height) + 8 != b.Size)
		return EV_NOT_MINE;
	return checkDimensions(width, height, reason);
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkWal(const SImageBytes& b, core::stringc& reason)
{
	if (!b.has(0, 100))
		return unsafe(reason, "the header is cut off");
	const u32 width = b.le32(32);
	const u32 height = b.le32(36);
	const u32 offset = b.le32(40);
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	if (!b.has(offset, static_cast<u64>(width) * height))
		return unsafe(reason, "the pixels pass the end of the file");
	return EV_SOUND;
}

CImageHeaderCheck::E_VERDICT CImageHeaderCheck::checkWal2(const SImageBytes& b, core::stringc& reason)
{
	// The palette is read from 770 bytes before the end; a shorter file would put that before the start.
	if (b.Size < 40 + 770)
		return unsafe(reason, "no room for the palette at the end of the file");
	const u32 width = b.le32(16);
	const u32 height = b.le32(20);
	const u32 offset = b.le32(24);
	if (checkDimensions(width, height, reason) != EV_SOUND)
		return EV_UNSAFE;
	if (!b.has(offset, static_cast<u64>(width) * height))
		return unsafe(reason, "the pixels pass the end of the file");
	return EV_SOUND;
}

} // namespace prismora
