/*
 * Converts between UTF-8 bytes and wide strings, one character at a time. The decoder takes the
 * payload bits of a lead byte and folds in six more from each continuation byte; the encoder cuts
 * a code into the same groups. The third conversion knows no encoding and maps each byte to one
 * character.
 */
#include "engine/CTextConversion.h"

using namespace irr;

namespace prismora
{

core::stringw CTextConversion::utf8ToWide(const core::stringc& text)
{
	core::stringw out;
	out.reserve(text.size() + 1);
	const u8* p = reinterpret_cast<const u8*>(text.c_str());
	const u8* end = p + text.size();
	while (p < end)
	{
		const u8 lead = *p;
		u32 code;
		u32 extra;
		if (lead < 0x80)
		{
			code = lead;
			extra = 0;
		}
		else if ((lead & 0xE0) == 0xC0)
		{
			code = lead & 0x1F;
			extra = 1;
		}
		else if ((lead & 0xF0) == 0xE0)
		{
			code = lead & 0x0F;
			extra = 2;
		}
		else if ((lead & 0xF8) == 0xF0)
		{
			code = lead & 0x07;
			extra = 3;
		}
		else
		{
			out.append(static_cast<wchar_t>(0xFFFD));
			++p;
			continue;
		}
		if (static_cast<u32>(end - p) <= extra)
		{
			// The sequence would run past the end, so one U+FFFD stands for all the bytes left.
			out.append(static_cast<wchar_t>(0xFFFD));
			break;
		}
		bool good = true;
		for (u32 i = 1; i <= extra; ++i)
		{
			if ((p[i] & 0xC0) != 0x80)
			{
				good = false;
				break;
			}
			// For E2 82 AC, code goes from 0x2 to 0x82 to 0x20AC.
			code = (code << 6) | (p[i] & 0x3F);
		}
		if (!good)
		{
			out.append(static_cast<wchar_t>(0xFFFD));
			// Only the lead byte is skipped, so the byte that broke the sequence is decoded
			// afresh: C3 41 gives U+FFFD, then A.
			++p;
			continue;
		}
		p += extra + 1;
		out.append(static_cast<wchar_t>(code));
	}
	return out;
}

core::stringc CTextConversion::wideToUtf8(const core::stringw& text)
{
	core::stringc out;
	for (u32 i = 0; i < text.size(); ++i)
	{
		const u32 code = static_cast<u32>(text[i]);
		if (code < 0x80)
			out.append(static_cast<c8>(code));
		else if (code < 0x800)
		{
			out.append(static_cast<c8>(0xC0 | (code >> 6)));
			out.append(static_cast<c8>(0x80 | (code & 0x3F)));
		}
		else if (code < 0x10000)
		{
			out.append(static_cast<c8>(0xE0 | (code >> 12)));
			out.append(static_cast<c8>(0x80 | ((code >> 6) & 0x3F)));
			out.append(static_cast<c8>(0x80 | (code & 0x3F)));
		}
		else
		{
			out.append(static_cast<c8>(0xF0 | (code >> 18)));
			out.append(static_cast<c8>(0x80 | ((code >> 12) & 0x3F)));
			out.append(static_cast<c8>(0x80 | ((code >> 6) & 0x3F)));
			out.append(static_cast<c8>(0x80 | (code & 0x3F)));
		}
	}
	return out;
}

core::stringw CTextConversion::widenBytes(const c8* text)
{
	core::stringw out;
	if (!text)
		return out;
	// Read as unsigned, so byte E9 becomes 0xE9 and is not sign-extended where c8 is signed.
	for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p)
		out.append(static_cast<wchar_t>(*p));
	return out;
}

} // namespace prismora
