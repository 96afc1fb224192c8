#ifndef PRISMORA_C_TRACE_TEXT_H
#define PRISMORA_C_TRACE_TEXT_H

#include <irrlicht.h>

namespace prismora
{

//! Names and values as the trace writes them: one quoted word, whatever they hold.
class CTraceText
{
public:
	//! text between double quotes; '"' and '\' get a backslash, line ends and tabs are \n, \r, \t and other
	//! control bytes \xHH, so a value never breaks its line. Other bytes (UTF-8) stay as they are; 0 is "".
	static irr::core::stringc quote(const irr::c8* text)
	{
		static const irr::c8 hex[] = "0123456789abcdef";
		irr::core::stringc quoted("\"");
		for (const irr::c8* c = text ? text : ""; *c; ++c)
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
