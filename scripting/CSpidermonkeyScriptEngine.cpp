#include "scripting/CSpidermonkeyScriptEngine.h"

#include "engine/CTextConversion.h"
#include "scripting/CScriptRuntime.h"
#include "scripting/CScriptWatchdog.h"
#include "scripting/ScriptNativeTable.h"
#include "scripting/ScriptPrelude.h"
#include "sound/ISoundEngine.h"

#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include <charconv>
#include <cstring>

using namespace irr;

namespace prismora
{

//! The native call in progress: its arguments and return slot, valid only while the native runs.
struct SScriptCallState
{
	const JS::CallArgs* Args;
	SScriptCallState* Previous;
};

//! What the engine keeps rooted for its whole life.
struct SScriptContextRoots
{
	explicit SScriptContextRoots(JSContext* context) : Global(context), VectorConstructor(context) {}
	JS::PersistentRootedObject Global;
	JS::PersistentRootedObject VectorConstructor;
};

namespace
{
// The GC-heap limit of a context; exceeding it is a catchable out-of-memory error, not a crash.
const u32 HEAP_LIMIT = 0x800000;
// Memory a script holds outside the GC heap (string characters, object slots, the compiled text of every
// action run) is collected once it grows past a multiple of what survived the last collection, or of this
// base when less survived. The engine's own base of 38 MB let a frame handler or a timer's script grow the
// player by 20 MB or more before anything was collected.
const u32 MALLOC_COLLECTION_BASE_MB = 1;
// Keeps runaway recursion a script error well before the thread's own stack ends.
const size_t NATIVE_STACK_QUOTA = 1024 * 1024;
// Slot 0: the node pointer; slot 1: the serial the registry gave it.
const u32 NODE_SLOT_POINTER = 0;
const u32 NODE_SLOT_SERIAL = 1;

const JSClassOps noClassOps = { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	nullptr };
const JSClass globalClass = { "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr };
// No finalizer: a handle owns nothing, the registry does.
const JSClass nodeClass = { "prismoraSceneNode", JSCLASS_HAS_RESERVED_SLOTS(2), &noClassOps, nullptr, nullptr,
	nullptr };

CSpidermonkeyScriptEngine* engineOf(JSContext* context)
{
	return static_cast<CSpidermonkeyScriptEngine*>(JS_GetContextPrivate(context));
}

// Text of a value in UTF-8; a conversion that throws gives the empty text and leaves nothing pending.
core::stringc toText(JSContext* context, JS::HandleValue value)
{
	JS::RootedString string(context, JS::ToString(context, value));
	if (!string)
	{
		JS_ClearPendingException(context);
		return core::stringc();
	}
	JS::UniqueChars chars = JS_EncodeStringToUTF8(context, string);
	if (!chars)
	{
		JS_ClearPendingException(context);
		return core::stringc();
	}
	return core::stringc(chars.get());
}

f32 propertyAsNumber(JSContext* context, JS::HandleObject object, const char* name)
{
	JS::RootedValue value(context);
	if (!JS_GetProperty(context, object, name, &value) || value.isUndefined())
	{
		JS_ClearPendingException(context);
		return 0.0f;
	}
	double number = 0.0;
	if (!JS::ToNumber(context, value, &number))
	{
		JS_ClearPendingException(context);
		return 0.0f;
	}
	return static_cast<f32>(number);
}

// The number a "%0.6f" text of the value stands for, without depending on the C locale's decimal point.
double sixDecimals(f32 value)
{
	char text[400];
	const std::to_chars_result written =
		std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, 6);
	if (written.ec != std::errc())
		return static_cast<double>(value);
	double parsed = 0.0;
	const std::from_chars_result read = std::from_chars(text, written.ptr, parsed);
	return read.ec == std::errc() ? parsed : static_cast<double>(value);
}
} // namespace

CSpidermonkeyScriptEngine::CSpidermonkeyScriptEngine(IrrlichtDevice* device, ISoundEngine* soundEngine,
	bool registerNatives, bool echoResults)
	: Device(device), SoundEngine(soundEngine), SceneManager(0), EchoResults(echoResults), Context(0), Roots(0),
	  Call(0), Depth(0), Watchdog(0), Interrupted(false)
{
	if (SoundEngine)
		SoundEngine->grab();
	if (!CScriptRuntime::acquire())
		return;
	if (!CScriptRuntime::claimThread())
	{
		log("Could not create the script engine: another one is running on this thread.");
		return;
	}
	JSContext* context = JS_NewContext(HEAP_LIMIT);
	if (!context)
	{
		CScriptRuntime::releaseThread();
		return;
	}
	JS_SetNativeStackQuota(context, NATIVE_STACK_QUOTA);
	JS_SetGCParameter(context, JSGC_MALLOC_THRESHOLD_BASE, MALLOC_COLLECTION_BASE_MB);
	if (!CScriptRuntime::initSelfHostedCode(context))
	{
		JS_DestroyContext(context);
		CScriptRuntime::releaseThread();
		return;
	}
	JS_SetContextPrivate(context, this);
	JS_AddInterruptCallback(context, interruptCallback);
	Roots = new SScriptContextRoots(context);
	JS::RealmOptions options;
	Roots->Global = JS_NewGlobalObject(context, &globalClass, nullptr, JS::FireOnNewGlobalHook, options);
	if (!Roots->Global)
	{
		delete Roots;
		Roots = 0;
		JS_DestroyContext(context);
		CScriptRuntime::releaseThread();
		return;
	}
	{
		JSAutoRealm realm(context, Roots->Global);
		if (!JS::InitRealmStandardClasses(context))
		{
			JS_ClearPendingException(context);
			delete Roots;
			Roots = 0;
			JS_DestroyContext(context);
			CScriptRuntime::releaseThread();
			return;
		}
	}
	Context = context;
	if (registerNatives)
	{
		runPrelude();
		registerEngineNatives();
	}
}

CSpidermonkeyScriptEngine::~CSpidermonkeyScriptEngine()
{
	delete Watchdog;
	if (Context)
	{
		// Roots go before their context.
		delete Roots;
		JS_DestroyContext(Context);
		CScriptRuntime::releaseThread();
	}
	Natives.clear();
	Nodes.clear();
	if (SceneManager)
		SceneManager->drop();
	if (SoundEngine)
		SoundEngine->drop();
}

void CSpidermonkeyScriptEngine::setSceneManager(scene::ISceneManager* sceneManager)
{
	if (sceneManager)
		sceneManager->grab();
	if (SceneManager)
		SceneManager->drop();
	SceneManager = sceneManager;
}

scene::ISceneManager* CSpidermonkeyScriptEngine::getSceneManager() const
{
	if (SceneManager)
		return SceneManager;
	return Device ? Device->getSceneManager() : 0;
}

void CSpidermonkeyScriptEngine::log(const c8* text, const c8* hint) const
{
	if (!Device || !Device->getLogger() || !text)
		return;
	if (hint)
		Device->getLogger()->log(text, hint, ELL_INFORMATION);
	else
		Device->getLogger()->log(text, ELL_INFORMATION);
}

void CSpidermonkeyScriptEngine::setTimeLimit(u32 milliseconds)
{
	delete Watchdog;
	Watchdog = 0;
	if (Context && milliseconds)
		Watchdog = new CScriptWatchdog(Context, milliseconds);
}

void CSpidermonkeyScriptEngine::releaseNodes()
{
	Nodes.clear();
}

bool CSpidermonkeyScriptEngine::interruptCallback(JSContext* context)
{
	CSpidermonkeyScriptEngine* engine = engineOf(context);
	// The library also calls this for its own reasons: only a passed time limit stops the script.
	if (!engine || !engine->Watchdog || !engine->Watchdog->hasFired())
		return true;
	engine->Interrupted = true;
	return false;
}

void CSpidermonkeyScriptEngine::enter()
{
	if (Depth++ == 0)
	{
		Interrupted = false;
		if (Watchdog)
			Watchdog->arm();
	}
}

void CSpidermonkeyScriptEngine::leave(const c8* what)
{
	if (--Depth != 0)
		return;
	const bool fired = Watchdog && Watchdog->disarm();
	if (fired || Interrupted)
	{
		char line[512];
		snprintf(line, sizeof(line), "%s: stopped after running longer than the script time limit of %u ms", what,
			Watchdog ? Watchdog->getLimit() : 0);
		log(line);
	}
	Interrupted = false;
	// Nodes removed by this script can go now that no native of it runs.
	Nodes.sweep();
}

void CSpidermonkeyScriptEngine::reportFailure()
{
	if (!JS_IsExceptionPending(Context))
		return;
	JS::ExceptionStack stack(Context);
	if (!JS::StealPendingExceptionStack(Context, &stack))
	{
		JS_ClearPendingException(Context);
		log("<no filename>:0:uncaught exception");
		return;
	}
	JS::ErrorReportBuilder report(Context);
	if (!report.init(Context, stack, JS::ErrorReportBuilder::WithSideEffects) || !report.report())
	{
		JS_ClearPendingException(Context);
		log("<no filename>:0:uncaught exception");
		return;
	}
	const JSErrorReport* error = report.report();
	const char* message = error->message().c_str();
	core::stringc line = error->filename ? error->filename : "<no filename>";
	line += ":";
	line += core::stringc(static_cast<u32>(error->lineno));
	line += ":";
	line += message ? message : "";
	log(line.c_str());
	JS_ClearPendingException(Context);
}

bool CSpidermonkeyScriptEngine::evaluate(const c8* text, size_t length, const c8* fileName)
{
	if (!Context || !text)
		return false;
	JSAutoRealm realm(Context, Roots->Global);
	enter();
	JS::CompileOptions options(Context);
	options.setFileAndLine(fileName, 1);
	JS::SourceText<mozilla::Utf8Unit> source;
	bool success = source.init(Context, text, length, JS::SourceOwnership::Borrowed);
	JS::RootedValue result(Context);
	if (success)
		success = JS::Evaluate(Context, options, source, &result);
	if (!success)
		reportFailure();
	else if (EchoResults && !result.isNullOrUndefined())
	{
		JS::RootedString string(Context, JS::ToString(Context, result));
		JS::UniqueChars chars = string ? JS_EncodeStringToUTF8(Context, string) : JS::UniqueChars();
		if (chars)
			log(chars.get());
		else
			reportFailure();
	}
	leave(fileName);
	return success;
}

bool CSpidermonkeyScriptEngine::executeCode(const c8* code)
{
	return code && evaluate(code, strlen(code), "script");
}

bool CSpidermonkeyScriptEngine::executeScript(io::IReadFile* file)
{
	if (!file || !Context)
		return false;
	const long size = file->getSize();
	if (size < 0)
		return false;
	core::array<c8> text;
	text.set_used(static_cast<u32>(size) + 1);
	const s32 read = size ? file->read(text.pointer(), static_cast<u32>(size)) : 0;
	if (read != size)
		return false;
	text[static_cast<u32>(size)] = 0;
	const core::stringc name = file->getFileName();
	return evaluate(text.const_pointer(), static_cast<size_t>(size), name.c_str());
}

bool CSpidermonkeyScriptEngine::executeScriptFile(const io::path& fileName)
{
	if (!Device || !Context)
		return false;
	io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(fileName);
	if (!file)
		return false;
	const bool success = executeScript(file);
	file->drop();
	return success;
}

bool CSpidermonkeyScriptEngine::call(const c8* name, const s32* value)
{
	if (!Context || !name)
		return false;
	JSAutoRealm realm(Context, Roots->Global);
	enter();
	JS::RootedValue function(Context);
	bool success = JS_GetProperty(Context, Roots->Global, name, &function);
	if (success && !(function.isObject() && JS::IsCallable(&function.toObject())))
	{
		// Calling it would only say "undefined is not a function": name the handler instead.
		const core::stringc line = core::stringc("<no filename>:0:") + name + " is not a function";
		log(line.c_str());
		leave(name);
		return false;
	}
	JS::RootedValue result(Context);
	if (success)
	{
		if (value)
		{
			JS::RootedValueArray<1> arguments(Context);
			arguments[0].setInt32(*value);
			success = JS_CallFunctionValue(Context, Roots->Global, function, arguments, &result);
		}
		else
			success = JS_CallFunctionValue(Context, Roots->Global, function, JS::HandleValueArray::empty(), &result);
	}
	if (!success)
		reportFailure();
	leave(name);
	return success;
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name)
{
	return call(name, 0);
}

bool CSpidermonkeyScriptEngine::callFunctionWithInt(const c8* name, s32 value)
{
	return call(name, &value);
}

bool CSpidermonkeyScriptEngine::registerFunction(PScriptNative native, const c8* name)
{
	return registerFunction(native, name, 0, 0);
}

bool CSpidermonkeyScriptEngine::registerFunction(PScriptNative native, const c8* name, void*, void*)
{
	if (!Context || !native || !name)
		return false;
	JSAutoRealm realm(Context, Roots->Global);
	JSFunction* function = js::DefineFunctionWithReserved(Context, Roots->Global, name,
		&CSpidermonkeyScriptEngine::trampoline, 0, JSPROP_ENUMERATE);
	if (!function)
	{
		JS_ClearPendingException(Context);
		return false;
	}
	// Function objects move in a compacting collection: the native is found by its index, kept in the
	// function itself.
	js::SetFunctionNativeReserved(JS_GetFunctionObject(function), 0, JS::Int32Value(static_cast<s32>(Natives.size())));
	SNativeFunctions entry = { native, name };
	Natives.push_back(entry);
	return true;
}

bool CSpidermonkeyScriptEngine::trampoline(JSContext* context, unsigned argc, JS::Value* vp)
{
	JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
	// The return slot shares its place with the callee: read the callee first.
	const JS::Value& slot = js::GetFunctionNativeReserved(&args.callee(), 0);
	CSpidermonkeyScriptEngine* engine = engineOf(context);
	args.rval().setUndefined();
	if (!engine || !slot.isInt32() || slot.toInt32() < 0 || static_cast<u32>(slot.toInt32()) >= engine->Natives.size())
		return true;
	SScriptCallState state = { &args, engine->Call };
	engine->Call = &state;
	engine->Natives[static_cast<u32>(slot.toInt32())].Native(engine);
	engine->Call = state.Previous;
	// A time limit that passed inside a native's own script ends the outer script too.
	return !engine->Interrupted;
}

u32 CSpidermonkeyScriptEngine::getCallArgumentCount() const
{
	return Call ? Call->Args->length() : 0;
}

bool CSpidermonkeyScriptEngine::getNumberArgument(u32 index, f64& value) const
{
	if (!Call || index >= Call->Args->length() || !(*Call->Args)[index].isNumber())
		return false;
	value = (*Call->Args)[index].toNumber();
	return true;
}

io::IAttributes* CSpidermonkeyScriptEngine::getCallArguments()
{
	if (!Call || !Device)
		return 0;
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(0);
	const JS::CallArgs& args = *Call->Args;
	for (u32 i = 0; i < args.length(); ++i)
	{
		JS::RootedValue value(Context, args[i]);
		if (value.isString())
			attributes->addString("", toText(Context, value).c_str());
		else if (value.isNumber())
			attributes->addFloat("", static_cast<f32>(value.toNumber()));
		else if (value.isBoolean())
			attributes->addBool("", value.toBoolean());
		else if (value.isObject())
		{
			JS::RootedObject object(Context, &value.toObject());
			if (JS::GetClass(object) == &nodeClass)
				attributes->addUserPointer("",
					JS::GetMaybePtrFromReservedSlot<scene::ISceneNode>(object, NODE_SLOT_POINTER));
			else if (JS::IsCallable(object))
				attributes->addInt("", 0);
			else
				attributes->addVector3d("", core::vector3df(propertyAsNumber(Context, object, "x"),
					propertyAsNumber(Context, object, "y"), propertyAsNumber(Context, object, "z")));
		}
		else
			attributes->addInt("", 0);
	}
	return attributes;
}

scene::ISceneNode* CSpidermonkeyScriptEngine::getNodeArgument(u32 index)
{
	if (!Call || index >= Call->Args->length() || !(*Call->Args)[index].isObject())
		return 0;
	JSObject* object = &(*Call->Args)[index].toObject();
	if (JS::GetClass(object) != &nodeClass)
		return 0;
	scene::ISceneNode* node = JS::GetMaybePtrFromReservedSlot<scene::ISceneNode>(object, NODE_SLOT_POINTER);
	const JS::Value serial = JS::GetReservedSlot(object, NODE_SLOT_SERIAL);
	if (!node || !serial.isNumber())
		return 0;
	// The registry is asked before the node is touched: a stale pointer is never followed.
	if (!Nodes.isCurrent(node, static_cast<u64>(serial.toNumber())))
		return 0;
	return isNodeInScene(node, getSceneManager()) ? node : 0;
}

void CSpidermonkeyScriptEngine::setReturnVector(f32 x, f32 y, f32 z)
{
	if (!Call || !Roots->VectorConstructor)
		return;
	JS::RootedValueArray<3> components(Context);
	components[0].setDouble(sixDecimals(x));
	components[1].setDouble(sixDecimals(y));
	components[2].setDouble(sixDecimals(z));
	JS::RootedValue constructor(Context, JS::ObjectValue(*Roots->VectorConstructor));
	JS::RootedObject vector(Context);
	if (!JS::Construct(Context, constructor, components, &vector))
	{
		reportFailure();
		return;
	}
	Call->Args->rval().setObject(*vector);
}

void CSpidermonkeyScriptEngine::setReturnInt(s32 value)
{
	if (Call)
		Call->Args->rval().setInt32(value);
}

void CSpidermonkeyScriptEngine::setReturnBool(bool value)
{
	if (Call)
		Call->Args->rval().setBoolean(value);
}

void CSpidermonkeyScriptEngine::setReturnStringW(const wchar_t* text)
{
	if (!text)
	{
		setReturnString(0);
		return;
	}
	setReturnString(CTextConversion::wideToUtf8(text).c_str());
}

void CSpidermonkeyScriptEngine::setReturnString(const c8* text)
{
	if (!Call)
		return;
	const char* chars = text ? text : "";
	JSString* string = JS_NewStringCopyUTF8Z(Context, JS::ConstUTF8CharsZ(chars, strlen(chars)));
	if (!string)
	{
		JS_ClearPendingException(Context);
		return;
	}
	Call->Args->rval().setString(string);
}

void CSpidermonkeyScriptEngine::setReturnFloat(f32 value)
{
	if (Call)
		Call->Args->rval().setDouble(static_cast<double>(value));
}

void CSpidermonkeyScriptEngine::setReturnSceneNode(scene::ISceneNode* node)
{
	if (!Call)
		return;
	JS::RootedObject handle(Context, JS_NewObject(Context, &nodeClass));
	if (!handle)
	{
		JS_ClearPendingException(Context);
		return;
	}
	JS::SetReservedSlot(handle, NODE_SLOT_POINTER, JS::PrivateValue(node));
	JS::SetReservedSlot(handle, NODE_SLOT_SERIAL, JS::NumberValue(static_cast<double>(Nodes.enter(node))));
	Call->Args->rval().setObject(*handle);
}

void CSpidermonkeyScriptEngine::runPrelude()
{
	executeCode(SCRIPT_PRELUDE);
	JSAutoRealm realm(Context, Roots->Global);
	JS::RootedValue constructor(Context);
	if (JS_GetProperty(Context, Roots->Global, "vector3d", &constructor) && constructor.isObject())
		Roots->VectorConstructor = &constructor.toObject();
	JS_ClearPendingException(Context);
}

void CSpidermonkeyScriptEngine::registerEngineNatives()
{
	registerNativeTable(this, getSceneNodeNatives());
	registerNativeTable(this, getMeshBufferNatives());
}

bool registerNativeTable(IScriptEngine* engine, const SScriptNativeTable& table)
{
	bool all = true;
	for (u32 i = 0; i < table.Count; ++i)
		all = engine->registerFunction(table.Entries[i].Function, table.Entries[i].Name) && all;
	return all;
}

} // namespace prismora
