#ifndef PRISMORA_C_SCRIPT_ARGUMENTS_H
#define PRISMORA_C_SCRIPT_ARGUMENTS_H

#include "engine/IScriptEngine.h"

#include <irrlicht.h>

namespace prismora
{

//! What a native reads of its call: the arguments (dropped with this object), the message channel and
//! arguments read as indices.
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

	//! Argument index as text (UTF-8); empty past the end.
	irr::core::stringc getText(irr::u32 index) const;
	//! Argument index truncated to an integer; false when it is no finite number in the s32 range
	//! (such a value is never a valid index or count).
	bool getInteger(irr::u32 index, irr::s32& value) const;

	//! Logs a line through the device's logger at information level (the hint follows after ": ").
	void log(const irr::c8* text, const irr::c8* hint = 0) const;

private:
	IScriptEngine* Engine;
	irr::io::IAttributes* Attributes;
};

} // namespace prismora

#endif
