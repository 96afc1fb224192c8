#ifndef PRISMORA_C_TRACE_TEXT_H
#define PRISMORA_C_TRACE_TEXT_H

#include <irrlicht.h>

namespace prismora
{

//! Names and values as the trace writes them: one quoted word, whatever they hold.
class CTraceText
{
public:
	//! The most bytes of a name or value the trace shows.
	static const irr::u32 MAX_SHOWN_BYTES = 1024;

	//! text between double quotes; '"' and '\' get a backslash, line ends and tabs are \n, \r, \t and other
	//! control bytes \xHH, so a value never breaks its line. Other bytes (UTF-8) stay as they are; 0 is "".
	//! At most MAX_SHOWN_BYTES of it (see below).
	static irr::core::stringc quote(const irr::c8* text) { return quote(text, MAX_SHOWN_BYTES); }

	//! The same for at most maxBytes bytes of text (0: all of it); a longer text is cut there (never inside
	//! a UTF-8 character) and followed by " (N bytes)", its whole length.
	static irr::core::stringc quote(const irr::c8* text, irr::u32 maxBytes)
	{
		if (!text)
			text = "";
		size_t length = 0;
		while (text[length])
			++length;
		size_t shown = length;
		if (maxBytes && length > maxBytes)
		{
			shown = maxBytes;
			while (shown > 0 && (static_cast<irr::u8>(text[shown]) & 0xC0) == 0x80)
				--shown;
		}
		irr::core::stringc quoted = quoteBytes(text, shown);
		if (shown < length)
		{
			quoted.append(" (");
			quoted.append(irr::core::stringc(static_cast<irr::u32>(length > 0xffffffffu ? 0xffffffffu : length)));
			quoted.append(" bytes)");
		}
		return quoted;
	}

private:
	static irr::core::stringc quoteBytes(const irr::c8* text, size_t count)
	{
		static const irr::c8 hex[] = "0123456789abcdef";
		irr::core::stringc quoted("\"");
		for (const irr::c8* c = text; c < text + count; ++c)
		{
			const irr::u8 byte = static_cast<irr::u8>(*c);
			if (byte == '"' || byte == '\\')
			{
				quoted.append('\\');
				quoted.append(*c);
			}
			else if (byte == '\n')
				quoted.append("\\n");
			else if (byte == '\r')
				quoted.append("\\r");
			else if (byte == '\t')
				quoted.append("\\t");
			else if (byte < 0x20 || byte == 0x7f)
			{
				quoted.append("\\x");
				quoted.append(hex[byte >> 4]);
				quoted.append(hex[byte & 15]);
			}
			else
				quoted.append(*c);
		}
		quoted.append('"');
		return quoted;
	}
};

} // namespace prismora

#endif
