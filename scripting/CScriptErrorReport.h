#ifndef PRISMORA_C_SCRIPT_ERROR_REPORT_H
#define PRISMORA_C_SCRIPT_ERROR_REPORT_H

#include <irrlicht.h>

struct JSContext;

namespace prismora
{

//! The console line of a script's failure: "file:line:message".
/** A thrown text, an error's message or a thrown object's text longer than a bound is shown by its length
only: the whole of it would be copied several times over on its way to the console (a text can have a
billion characters). */
class CScriptErrorReport
{
public:
	//! Takes the pending exception, if any, and makes its line; false when none was pending.
	static bool take(JSContext* context, irr::u32 maxText, irr::core::stringc& line);
};

} // namespace prismora

#endif
