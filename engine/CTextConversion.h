#ifndef PRISMORA_C_TEXT_CONVERSION_H
#define PRISMORA_C_TEXT_CONVERSION_H

#include <irrlicht.h>

namespace prismora
{

//! Conversions between the 8-bit text the player keeps (documents, scripts, logs) and the wide strings
//! Irrlicht draws. Every conversion is linear in the length of its text.
class CTextConversion
{
public:
	//! Text as shown: each well-formed UTF-8 sequence is its character, every other byte the Latin-1
	//! character of the same code, so UTF-8 text and 8-bit Western text both read right and no byte is lost.
	static irr::core::stringw utf8ToWide(const irr::core::stringc& text);
	//! The same for a zero-terminated text (0 gives the empty text).
	static irr::core::stringw utf8ToWide(const irr::c8* text);
	//! Encodes a wide string as UTF-8.
	static irr::core::stringc wideToUtf8(const irr::core::stringw& text);
	//! Length of the well-formed UTF-8 sequence at the start of bytes (at most available long), or 0 when
	//! none starts there (a stray byte, an overlong form, a surrogate, a code past U+10FFFF).
	/** \param code receives the character of a sequence. */
	static irr::u32 utf8SequenceLength(const irr::u8* bytes, size_t available, irr::u32& code);
};

} // namespace prismora

#endif
