#ifndef PRISMORA_C_SCRIPT_ARGUMENTS_H
#define PRISMORA_C_SCRIPT_ARGUMENTS_H

#include "engine/IScriptEngine.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! What a native reads of its call: the arguments (dropped with this object), the message channel and
//! arguments read as text or indices.
/** Text is the script's 8-bit text, byte for byte (the host's one conversion, in CScriptText): a string
character U+0000 to U+00FF is that byte, a character above is its UTF-8 bytes. */
class CScriptArguments
{
public:
	explicit CScriptArguments(IScriptEngine* engine);
	~CScriptArguments();
	CScriptArguments(const CScriptArguments&) = delete;
	CScriptArguments& operator=(const CScriptArguments&) = delete;

	//! Number of arguments; 0 when the host gave no attribute set.
	irr::u32 count() const { return Attributes ? Attributes->getAttributeCount() : 0; }
	irr::io::IAttributes* operator->() const { return Attributes; }
	irr::io::IAttributes* get() const { return Attributes; }

	//! Argument index as text, up to its first zero byte; empty past the end. A node handle reads as its
	//! description (describeNodeHandle), never as an address.
	irr::core::stringc getText(irr::u32 index) const;
	//! Argument index as text with every byte, zeros included (what a file is written from).
	std::string getBytes(irr::u32 index) const;
	//! Argument index truncated to an integer; false when it is no finite number in the s32 range
	//! (such a value is never a valid index or count).
	bool getInteger(irr::u32 index, irr::s32& value) const;

	//! Logs a line through the device's logger at information level (the hint follows after ": ").
	void log(const irr::c8* text, const irr::c8* hint = 0) const;
	//! True when the call has exactly that many arguments; otherwise logs the message and answers false.
	bool hasCount(irr::u32 expected, const irr::c8* message) const;

private:
	IScriptEngine* Engine;
	irr::io::IAttributes* Attributes;
};

} // namespace prismora

#endif
