/*
 * Gives native functions checked access to the arguments of a script call and a way to log. The
 * constructor fetches the attribute set from the engine and the destructor drops it, so an object
 * belongs to one call. Without an engine or a set, count() is 0 and the readers give empty or
 * false results.
 */
#include "scripting/CScriptArguments.h"

#include "scripting/CScriptNodeRegistry.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cmath>

using namespace irr;

namespace prismora
{

CScriptArguments::CScriptArguments(IScriptEngine* engine)
	: Engine(engine), Attributes(engine ? engine->getCallArguments() : 0)
{
}

CScriptArguments::~CScriptArguments()
{
	if (Attributes)
		Attributes->drop();
}

core::stringc CScriptArguments::getText(u32 index) const
{
	// An index below count() proves that Attributes, and so Engine, is not null, which the lines
	// below depend on.
	if (index >= count())
		return core::stringc();
	// The attribute's own text of a pointer is the address.
	if (Attributes->getAttributeType(static_cast<s32>(index)) == io::EAT_USER_POINTER)
		return describeNodeHandle(Engine->getNodeArgument(index));
	return Attributes->getAttributeAsString(static_cast<s32>(index));
}

std::string CScriptArguments::getBytes(u32 index) const
{
	std::string bytes;
	// Only this engine hands out raw string bytes; other engines, and arguments it gives no string
	// for, fall back to getText.
	const CSpidermonkeyScriptEngine* host = dynamic_cast<const CSpidermonkeyScriptEngine*>(Engine);
	if (host && host->getStringArgument(index, bytes))
		return bytes;
	const core::stringc text = getText(index);
	return std::string(text.c_str(), text.size());
}

bool CScriptArguments::getInteger(u32 index, s32& value) const
{
	value = 0;
	if (index >= count())
		return false;
	// Read as a number first: converting a huge or non-finite value straight to an integer is undefined.
	const double number = Attributes->getAttributeAsFloat(static_cast<s32>(index));
	// Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
	if (!std::isfinite(number) || number < -2147483648.0 || number >= 2147483648.0)
		return false;
	value = static_cast<s32>(number);
	return true;
}

void CScriptArguments::log(const c8* text, const c8* hint) const
{
	IrrlichtDevice* device = Engine ? Engine->getDevice() : 0;
	if (!device || !device->getLogger() || !text)
		return;
	if (hint)
		device->getLogger()->log(text, hint, ELL_INFORMATION);
	else
		device->getLogger()->log(text, ELL_INFORMATION);
}

bool CScriptArguments::hasCount(u32 expected, const c8* message) const
{
	if (count() == expected)
		return true;
	log(message);
	return false;
}

} // namespace prismora
