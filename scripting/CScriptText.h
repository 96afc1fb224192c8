#ifndef PRISMORA_C_SCRIPT_TEXT_H
#define PRISMORA_C_SCRIPT_TEXT_H

#include <js/TypeDecls.h>

#include <cstddef>
#include <string>

namespace prismora
{

//! The one conversion between script strings and the 8-bit text the rest of the player keeps.
/** Games were written for an 8-bit script engine: a byte N is the character U+00NN and back, so every byte
of a file, a name or a variable survives a trip through a script, whatever its code page. A character
above U+00FF, which only an escape such as "\u20ac" makes, leaves as its UTF-8 bytes. */
class CScriptText
{
public:
	//! The bytes of a string; false (nothing pending) when the engine could not read it.
	static bool toBytes(JSContext* context, JS::HandleString string, std::string& bytes);
	//! The bytes of String(value); false, with the exception cleared, when the conversion threw.
	static bool valueToBytes(JSContext* context, JS::HandleValue value, std::string& bytes);
	//! A new string of one character per byte; 0, with the exception cleared, when it could not be made.
	static JSString* fromBytes(JSContext* context, const char* bytes, size_t length);
	//! Script source from its bytes, one character per byte. A leading UTF-8 byte-order mark is left out:
	//! as characters it would be a syntax error before the first statement.
	static void toSource(const char* bytes, size_t length, std::u16string& source);
	//! Text the engine gives in UTF-8 (an error message quoting the script) as the bytes the script's own
	//! characters stand for, so that a name from the script reads as it was written.
	static std::string fromEngineUtf8(const char* text);
};

} // namespace prismora

#endif
