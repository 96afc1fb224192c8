/*
 * Converts between engine strings and byte strings in both directions. On the way out, a string is
 * flattened and its characters written one by one, with codes up to 0xFF as single bytes and
 * higher ones through the UTF-8 encoder. On the way in, each byte is widened to a character.
 * Failed engine calls have their exception cleared here, so callers only test the result.
 */
#include "scripting/CScriptText.h"

#include "engine/CTextConversion.h"

#include <js/Conversions.h>
#include <js/GCAPI.h>
#include <js/String.h>
#include <jsapi.h>

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Has no one-byte form because its caller passes only codes above 0xFF. For example, 0x20AC takes
// the second branch and gives E2 82 AC.
void appendUtf8(std::string& bytes, u32 code)
{
	if (code < 0x800)
	{
		bytes += static_cast<char>(0xC0 | (code >> 6));
		bytes += static_cast<char>(0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		bytes += static_cast<char>(0xE0 | (code >> 12));
		bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
		bytes += static_cast<char>(0x80 | (code & 0x3F));
	}
	else
	{
		bytes += static_cast<char>(0xF0 | (code >> 18));
		bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
		bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
		bytes += static_cast<char>(0x80 | (code & 0x3F));
	}
}

// The character a string holds at at, surrogate pairs joined; a lone surrogate is U+FFFD.
u32 characterAt(const char16_t* units, size_t length, size_t& at)
{
	const u32 unit = units[at++];
	if (unit < 0xD800 || unit > 0xDFFF)
		return unit;
	// The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the second increment
	// consumes the low half.
	if (unit <= 0xDBFF && at < length && units[at] >= 0xDC00 && units[at] <= 0xDFFF)
		return 0x10000 + ((unit - 0xD800) << 10) + (units[at++] - 0xDC00);
	return 0xFFFD;
}
} // namespace

bool CScriptText::toBytes(JSContext* context, JS::HandleString string, std::string& bytes)
{
	bytes.clear();
	JSLinearString* linear = JS_EnsureLinearString(context, string);
	if (!linear)
	{
		JS_ClearPendingException(context);
		return false;
	}
	const size_t length = JS::GetLinearStringLength(linear);
	// Sized once up front: a text of millions of characters converts in one pass.
	bytes.reserve(length);
	// The character pointers below point into memory the collector may move or free, so nothing
	// here may trigger a collection while they are in use.
	JS::AutoCheckCannotGC noCollection;
	if (JS::LinearStringHasLatin1Chars(linear))
	{
		bytes.assign(reinterpret_cast<const char*>(JS::GetLatin1LinearStringChars(noCollection, linear)), length);
		return true;
	}
	const char16_t* units = JS::GetTwoByteLinearStringChars(noCollection, linear);
	for (size_t at = 0; at < length;)
	{
		const u32 code = characterAt(units, length, at);
		if (code <= 0xFF)
			bytes += static_cast<char>(code);
		else
			appendUtf8(bytes, code);
	}
	return true;
}

bool CScriptText::valueToBytes(JSContext* context, JS::HandleValue value, std::string& bytes)
{
	bytes.clear();
	// For an object this can run the script's own toString, which may throw.
	JS::RootedString string(context, JS::ToString(context, value));
	if (!string)
	{
		JS_ClearPendingException(context);
		return false;
	}
	return toBytes(context, string, bytes);
}

// A null pointer gives an empty string whatever the length. The result is not rooted, so the
// caller must root or store it before anything can collect.
JSString* CScriptText::fromBytes(JSContext* context, const char* bytes, size_t length)
{
	// Copied as Latin-1: each byte is the character of the same code.
	JSString* string = JS_NewStringCopyN(context, bytes ? bytes : "", bytes ? length : 0);
	if (!string)
		JS_ClearPendingException(context);
	return string;
}

void CScriptText::toSource(const char* bytes, size_t length, std::u16string& source)
{
	source.clear();
	if (!bytes)
		return;
	size_t start = 0;
	if (length >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
		start = 3;
	source.resize(length - start);
	// Without the unsigned step, a signed char 0xE9 would widen to 0xFFE9.
	for (size_t i = start; i < length; ++i)
		source[i - start] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
}

std::string CScriptText::fromEngineUtf8(const char* text)
{
	std::string bytes;
	if (!text)
		return bytes;
	const size_t length = strlen(text);
	bytes.reserve(length);
	const u8* at = reinterpret_cast<const u8*>(text);
	const u8* const end = at + length;
	while (at < end)
	{
		u32 code = 0;
		const u32 sequence = CTextConversion::utf8SequenceLength(at, static_cast<size_t>(end - at), code);
		// A character of U+00FF or below was one byte of the script; anything else stays as it came.
		if (sequence && code <= 0xFF)
			bytes += static_cast<char>(code);
		else
			bytes.append(reinterpret_cast<const char*>(at), sequence ? sequence : 1);
		// A zero length still advances one byte, so malformed input cannot stall the loop.
		at += sequence ? sequence : 1;
	}
	return bytes;
}

} // namespace prismora
