/*
 * Converts between 8-bit text and Irrlicht's wide strings. Both utf8ToWide overloads reduce their
 * text to a pointer and a length for decode, which asks utf8SequenceLength at each position and
 * falls back to the single byte when it answers 0. wideToUtf8 goes the other way, choosing one to
 * four bytes by the size of each code. No state is kept between calls.
 */
#include "engine/CTextConversion.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
core::stringw decode(const u8* bytes, size_t length)
{
	// One character per byte at most: a single allocation, never one per character.
	core::array<wchar_t> characters(static_cast<u32>(length) + 1);
	const u8* at = bytes;
	const u8* const end = bytes + length;
	while (at < end)
	{
		u32 code = *at;
		const u32 sequence = CTextConversion::utf8SequenceLength(at, static_cast<size_t>(end - at), code);
		// On 0 the raw byte is the character, and the step of one keeps the loop moving. So C3 A9
		// gives U+00E9, and a lone E9 gives U+00E9 too.
		if (sequence)
			at += sequence;
		else
			code = *at++;
		characters.push_back(static_cast<wchar_t>(code));
	}
	characters.push_back(0);
	return core::stringw(characters.const_pointer());
}
} // namespace

u32 CTextConversion::utf8SequenceLength(const u8* bytes, size_t available, u32& code)
{
	if (!available)
		return 0;
	const u8 lead = bytes[0];
	u32 length;
	u32 value;
	if (lead < 0x80)
	{
		code = lead;
		return 1;
	}
	if ((lead & 0xE0) == 0xC0)
	{
		length = 2;
		value = lead & 0x1F;
	}
	else if ((lead & 0xF0) == 0xE0)
	{
		length = 3;
		value = lead & 0x0F;
	}
	else if ((lead & 0xF8) == 0xF0)
	{
		length = 4;
		value = lead & 0x07;
	}
	else
		return 0;
	// A sequence cut off by the end of the text is refused before its missing bytes would be read.
	if (available < length)
		return 0;
	for (u32 i = 1; i < length; ++i)
	{
		if ((bytes[i] & 0xC0) != 0x80)
			return 0;
		value = (value << 6) | (bytes[i] & 0x3F);
	}
	// Indexed by length: the least code that needs so many bytes. C0 AF decodes to 0x2F, below
	// 0x80, and is refused as overlong; code is left untouched.
	const u32 smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
	if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
		return 0;
	code = value;
	return length;
}

core::stringw CTextConversion::utf8ToWide(const core::stringc& text)
{
	return decode(reinterpret_cast<const u8*>(text.c_str()), text.size());
}

core::stringw CTextConversion::utf8ToWide(const c8* text)
{
	if (!text)
		return core::stringw();
	return decode(reinterpret_cast<const u8*>(text), strlen(text));
}

core::stringc CTextConversion::wideToUtf8(const core::stringw& text)
{
	// Four bytes per character at most: a single allocation.
	core::array<c8> bytes(text.size() * 4 + 1);
	for (u32 i = 0; i < text.size(); ++i)
	{
		const u32 code = static_cast<u32>(text[i]);
		if (code < 0x80)
			bytes.push_back(static_cast<c8>(code));
		else if (code < 0x800)
		{
			bytes.push_back(static_cast<c8>(0xC0 | (code >> 6)));
			bytes.push_back(static_cast<c8>(0x80 | (code & 0x3F)));
		}
		else if (code < 0x10000)
		{
			// U+20AC, for example, becomes E2 82 AC: its top 4 bits, then 6 and 6.
			bytes.push_back(static_cast<c8>(0xE0 | (code >> 12)));
			bytes.push_back(static_cast<c8>(0x80 | ((code >> 6) & 0x3F)));
			bytes.push_back(static_cast<c8>(0x80 | (code & 0x3F)));
		}
		else
		{
			bytes.push_back(static_cast<c8>(0xF0 | ((code >> 18) & 0x07)));
			bytes.push_back(static_cast<c8>(0x80 | ((code >> 12) & 0x3F)));
			bytes.push_back(static_cast<c8>(0x80 | ((code >> 6) & 0x3F)));
			bytes.push_back(static_cast<c8>(0x80 | (code & 0x3F)));
		}
	}
	bytes.push_back(0);
	return core::stringc(bytes.const_pointer());
}

} // namespace prismora
