#include "scripting/CScriptErrorReport.h"

#include "scripting/CScriptText.h"

#include <js/CharacterEncoding.h>
#include <js/Class.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Object.h>
#include <js/PropertyDescriptor.h>
#include <js/SavedFrameAPI.h>
#include <jsapi.h>

#include <cstdio>

using namespace irr;

namespace prismora
{

namespace
{
const c8* const UNKNOWN = "<no filename>:0:uncaught exception";

// "file:line:" of the innermost script frame of the exception's stack, as the engine's own report gives.
core::stringc locationOf(JSContext* context, JS::HandleObject frame)
{
	core::stringc file = "<no filename>";
	uint32_t line = 0;
	JS::RootedString source(context);
	if (frame &&
		JS::GetSavedFrameSource(context, nullptr, frame, &source, JS::SavedFrameSelfHosted::Exclude) ==
			JS::SavedFrameResult::Ok &&
		source)
	{
		JS::UniqueChars chars = JS_EncodeStringToUTF8(context, source);
		if (chars)
			file = chars.get();
		JS::GetSavedFrameLine(context, nullptr, frame, &line, JS::SavedFrameSelfHosted::Exclude);
	}
	JS_ClearPendingException(context);
	return file + ":" + core::stringc(static_cast<u32>(line)) + ":";
}

core::stringc lengthOnly(const c8* what, size_t length)
{
	char text[160];
	snprintf(text, sizeof(text), "%s of %zu characters, not shown", what, length);
	return text;
}

// The script's own bytes of a text, as every other text that leaves the engine.
core::stringc textOf(JSContext* context, JS::HandleString text)
{
	std::string bytes;
	if (!CScriptText::toBytes(context, text, bytes))
	{
		JS_ClearPendingException(context);
		return core::stringc();
	}
	return core::stringc(bytes.c_str());
}
} // namespace

bool CScriptErrorReport::take(JSContext* context, u32 maxText, core::stringc& line)
{
	if (!JS_IsExceptionPending(context))
		return false;
	JS::ExceptionStack stack(context);
	if (!JS::StealPendingExceptionStack(context, &stack))
	{
		JS_ClearPendingException(context);
		line = UNKNOWN;
		return true;
	}
	const JS::HandleValue value = stack.exception();
	if (value.isString() && JS::GetStringLength(value.toString()) > maxText)
	{
		line = locationOf(context, stack.stack()) + lengthOnly("uncaught exception: a text", JS::GetStringLength(value.toString()));
		return true;
	}
	if (value.isObject())
	{
		JS::RootedObject object(context, &value.toObject());
		js::ESClass kind = js::ESClass::Other;
		if (!JS::GetBuiltinClass(context, object, &kind))
			JS_ClearPendingException(context);
		if (kind == js::ESClass::Error)
		{
			// Its own data property: reading it runs no script.
			JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> message(context);
			if (JS_GetOwnPropertyDescriptor(context, object, "message", &message) && message.isSome() &&
				message->hasValue() && message->value().isString() &&
				JS::GetStringLength(message->value().toString()) > maxText)
			{
				line = locationOf(context, stack.stack()) +
					lengthOnly("an error message", JS::GetStringLength(message->value().toString()));
				return true;
			}
			JS_ClearPendingException(context);
		}
		else
		{
			// Converted once, here, as the engine's report would (its toString may be script).
			JS::RootedString text(context, JS::ToString(context, value));
			if (!text)
			{
				JS_ClearPendingException(context);
				line = locationOf(context, stack.stack()) + "uncaught exception";
				return true;
			}
			const size_t length = JS::GetStringLength(text);
			line = locationOf(context, stack.stack()) +
				(length > maxText ? lengthOnly("uncaught exception: a text", length)
								  : core::stringc("uncaught exception: ") + textOf(context, text));
			return true;
		}
	}
	JS::ErrorReportBuilder report(context);
	if (!report.init(context, stack, JS::ErrorReportBuilder::WithSideEffects) || !report.report())
	{
		JS_ClearPendingException(context);
		line = UNKNOWN;
		return true;
	}
	const JSErrorReport* error = report.report();
	const char* message = error->message().c_str();
	line = error->filename ? error->filename : "<no filename>";
	line += ":";
	line += core::stringc(static_cast<u32>(error->lineno));
	line += ":";
	// The message quotes the script in the engine's UTF-8: back to the script's own bytes.
	line += message ? CScriptText::fromEngineUtf8(message).c_str() : "";
	JS_ClearPendingException(context);
	return true;
}

} // namespace prismora
