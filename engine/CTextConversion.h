#ifndef PRISMORA_C_TEXT_CONVERSION_H
#define PRISMORA_C_TEXT_CONVERSION_H

#include <irrlicht.h>

namespace prismora
{

//! Conversions between the UTF-8 text of documents and the wide strings Irrlicht draws.
class CTextConversion
{
public:
	//! Decodes UTF-8; malformed bytes become U+FFFD, so any byte string gives some text.
	static irr::core::stringw utf8ToWide(const irr::core::stringc& text);
	//! Encodes a wide string as UTF-8.
	static irr::core::stringc wideToUtf8(const irr::core::stringw& text);
	//! Widens byte by byte (what the engine log and 8-bit names need).
	static irr::core::stringw widenBytes(const irr::c8* text);
};

} // namespace prismora

#endif
