#include "scripting/CSpidermonkeyScriptEngine.h"

#include "engine/CTextConversion.h"
#include "scripting/CScriptErrorReport.h"
#include "scripting/CScriptMemoryLimit.h"
#include "scripting/CScriptRuntime.h"
#include "scripting/CScriptText.h"
#include "scripting/CScriptSourceRewriter.h"
#include "scripting/CScriptWatchdog.h"
#include "scripting/ScriptNativeTable.h"
#include "scripting/ScriptPrelude.h"
#include "sound/ISoundEngine.h"

#include <js/CallAndConstruct.h>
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
#include <string>

using namespace irr;

namespace prismora
{

//! The native call in progress: its arguments and return slot, valid only while the native runs.
struct SScriptCallState
{
	// Both pointers lead to data on trampoline()'s stack. Previous is the native call whose own
	// script led to this one, or null for the outermost.
	const JS::CallArgs* Args;
	SScriptCallState* Previous;
};

//! What the engine keeps rooted for its whole life.
struct SScriptContextRoots
{
	explicit SScriptContextRoots(JSContext* context)
		: Global(context), VectorConstructor(context), NodePrototype(context)
	{
	}
	JS::PersistentRootedObject Global;
	//! The prelude's vector3d, for when a script took the global one away.
	JS::PersistentRootedObject VectorConstructor;
	//! What node handles inherit: a toString that names the node without its address.
	JS::PersistentRootedObject NodePrototype;
};

namespace
{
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

// Text of a value as the bytes natives see; a conversion that throws gives the empty text and leaves
// nothing pending.
core::stringc toText(JSContext* context, JS::HandleValue value)
{
	std::string bytes;
	CScriptText::valueToBytes(context, value, bytes);
	return core::stringc(bytes.c_str());
}

// Reads one component of a vector-like object. A missing property, a throwing getter or a value
// that cannot become a number gives 0, so { x: 1, y: 2 } reads as (1, 2, 0). Undefined is caught
// before the conversion, which would turn it into NaN. Getters and valueOf may run script code
// here.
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

// What natives return vectors with: the script's own vector3d while it is a constructor, else the prelude's
// (a script may have set it to something else).
void findVectorConstructor(JSContext* context, JS::HandleObject global, JS::HandleObject prelude,
	JS::MutableHandleObject constructor)
{
	JS::RootedValue value(context);
	if (JS_GetProperty(context, global, "vector3d", &value) && value.isObject() && JS::IsConstructor(&value.toObject()))
		constructor.set(&value.toObject());
	else
	{
		JS_ClearPendingException(context);
		constructor.set(prelude);
	}
}

// The value a bare name has at the top level: top-level let and const (and arrow functions held in them)
// live in the global lexical scope, which comes before the global object's properties, as for a name in
// the script. A binding not yet initialised gives undefined.
bool lookUpGlobal(JSContext* context, JS::HandleObject global, const char* name, JS::MutableHandleValue value)
{
	JS::RootedObject lexical(context, JS_GlobalLexicalEnvironment(global));
	bool found = false;
	if (lexical && JS_HasOwnProperty(context, lexical, name, &found) && found)
	{
		if (!JS_GetProperty(context, lexical, name, value))
			return false;
		// The magic value of a binding still in its temporal dead zone must not reach a call.
		if (value.isMagic())
			value.setUndefined();
		return true;
	}
	JS_ClearPendingException(context);
	return JS_GetProperty(context, global, name, value);
}

// The number a "%0.6f" text of the value stands for, without depending on the C locale's decimal point.
double sixDecimals(f32 value)
{
	// The largest f32 has 39 digits before the point; with sign, point and six decimals a finite
	// value needs at most 47 characters.
	char text[400];
	const std::to_chars_result written =
		std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, 6);
	if (written.ec != std::errc())
		return static_cast<double>(value);
	// The f32 nearest to 0.1 widens to about 0.1000000015, is written as 0.100000 and read back as
	// the double 0.1, which is what the script sees.
	double parsed = 0.0;
	const std::from_chars_result read = std::from_chars(text, written.ptr, parsed);
	return read.ec == std::errc() ? parsed : static_cast<double>(value);
}
} // namespace

CSpidermonkeyScriptEngine::CSpidermonkeyScriptEngine(IrrlichtDevice* device, ISoundEngine* soundEngine,
	bool registerNatives, bool echoResults)
	: Device(device), SoundEngine(soundEngine), SceneManager(0), EchoResults(echoResults), Context(0), Roots(0),
	  Call(0), Depth(0), Watchdog(0), Memory(0), Stopped(STOP_NONE), Exhausted(false)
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
	JSContext* context = JS_NewContext(DEFAULT_MEMORY_LIMIT_MB * 1024 * 1024);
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
		bool ready = JS::InitRealmStandardClasses(context);
		if (ready)
		{
			Roots->NodePrototype = JS_NewPlainObject(context);
			ready = Roots->NodePrototype
				&& JS_DefineFunction(context, Roots->NodePrototype, "toString", &CSpidermonkeyScriptEngine::nodeToString,
					0, 0);
		}
		if (!ready)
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
	Watchdog = new CScriptWatchdog(Context);
	Watchdog->setLimit(DEFAULT_TIME_LIMIT_MS);
	if (!Watchdog->isRunning() && device)
		device->getLogger()->log((core::stringc("scripts run without a time or memory check: no thread could be "
			"started for it (") + Watchdog->getStartError().c_str() + ")").c_str(), ELL_WARNING);
	Memory = new CScriptMemoryLimit(Context, Roots->Global);
	Memory->setLimit(DEFAULT_MEMORY_LIMIT_MB);
	if (registerNatives)
	{
		runPrelude();
		registerEngineNatives();
	}
}

CSpidermonkeyScriptEngine::~CSpidermonkeyScriptEngine()
{
	delete Watchdog;
	delete Memory;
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
	// Grabbing the new manager before dropping the old one keeps it alive when both are the same.
	if (sceneManager)
		sceneManager->grab();
	if (SceneManager)
		SceneManager->drop();
	SceneManager = sceneManager;
}

void CSpidermonkeyScriptEngine::setSoundEngine(ISoundEngine* soundEngine)
{
	if (soundEngine)
		soundEngine->grab();
	if (SoundEngine)
		SoundEngine->drop();
	SoundEngine = soundEngine;
}

// The manager set explicitly wins over the device's own. getNodeArgument() checks nodes against
// this scene, so after a switch, handles to nodes of the former scene are refused.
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

void CSpidermonkeyScriptEngine::logFailure(const c8* text) const
{
	if (Device && Device->getLogger() && text)
		Device->getLogger()->log(text, ELL_ERROR);
}

void CSpidermonkeyScriptEngine::setTimeLimit(u32 milliseconds)
{
	if (Watchdog)
		Watchdog->setLimit(milliseconds);
}

u32 CSpidermonkeyScriptEngine::getTimeLimit() const
{
	return Watchdog ? Watchdog->getLimit() : 0;
}

void CSpidermonkeyScriptEngine::setMemoryLimit(u32 megabytes)
{
	if (Memory)
		Memory->setLimit(megabytes);
}

u32 CSpidermonkeyScriptEngine::getMemoryLimit() const
{
	return Memory ? Memory->getLimit() : 0;
}

void CSpidermonkeyScriptEngine::releaseNodes()
{
	Nodes.clear();
}

bool CSpidermonkeyScriptEngine::interruptCallback(JSContext* context)
{
	CSpidermonkeyScriptEngine* engine = engineOf(context);
	// The library also calls this for its own reasons: only a passed limit stops the script.
	if (!engine || !engine->Depth)
		return true;
	if (engine->Stopped != STOP_NONE)
		return false;
	if (engine->Watchdog->hasFired())
		engine->Stopped = STOP_TIME;
	else if (engine->Memory->check())
		engine->Stopped = STOP_MEMORY;
	return engine->Stopped == STOP_NONE;
}

bool CSpidermonkeyScriptEngine::enter()
{
	if (Depth == 0)
	{
		if (Exhausted)
			return false;
		Stopped = STOP_NONE;
		Watchdog->arm();
	}
	++Depth;
	return true;
}

bool CSpidermonkeyScriptEngine::leave(const c8* what)
{
	if (--Depth != 0)
		return Stopped == STOP_NONE;
	Watchdog->disarm();
	const bool finished = reportStop(what);
	Stopped = STOP_NONE;
	// Nodes removed by this script can go now that no native of it runs.
	Nodes.sweep();
	return finished;
}

bool CSpidermonkeyScriptEngine::reportStop(const c8* what)
{
	char line[512];
	if (Stopped == STOP_TIME)
	{
		snprintf(line, sizeof(line), "%s: stopped after running longer than the script time limit of %u ms", what,
			Watchdog->getLimit());
		logFailure(line);
		return false;
	}
	if (Stopped == STOP_MEMORY)
	{
		snprintf(line, sizeof(line),
			"%s: stopped: its memory outside the engine heap reached %u MB, over the script memory limit of %u MB",
			what, Memory->getMeasuredMegabytes(), Memory->getLimit());
		logFailure(line);
	}
	// Measured again now that the stopped run's own values are garbage: what is still over the limit is
	// held by globals, and any further run could only add to it.
	if (Stopped == STOP_MEMORY ? Memory->checkNow() : Memory->check())
	{
		Exhausted = true;
		snprintf(line, sizeof(line),
			"Script memory stays over the limit of %u MB (%u MB outside the engine heap after a collection): "
			"scripts no longer run.",
			Memory->getLimit(), Memory->getMeasuredMegabytes());
		logFailure(line);
	}
	return Stopped == STOP_NONE && !Exhausted;
}

void CSpidermonkeyScriptEngine::reportFailure()
{
	core::stringc line;
	if (CScriptErrorReport::take(Context, MAX_NATIVE_TEXT, line))
		logFailure(line.c_str());
}

bool CSpidermonkeyScriptEngine::evaluate(const c8* text, size_t length, const c8* fileName)
{
	if (!Context || !text)
		return false;
	// Older-engine forms the engine refuses are rewritten first; every line keeps its number.
	std::string rewritten;
	if (CScriptSourceRewriter(text, length).rewrite(rewritten))
	{
		text = rewritten.c_str();
		length = rewritten.size();
	}
	JSAutoRealm realm(Context, Roots->Global);
	if (!enter())
		return false;
	JS::CompileOptions options(Context);
	options.setFileAndLine(fileName, 1);
	// One character per byte, as the engine the scripts were written for read them.
	std::u16string units;
	CScriptText::toSource(text, length, units);
	JS::SourceText<char16_t> source;
	bool success = source.init(Context, units.data(), units.size(), JS::SourceOwnership::Borrowed);
	JS::RootedValue result(Context);
	if (success)
		success = JS::Evaluate(Context, options, source, &result);
	if (!success)
		reportFailure();
	else if (EchoResults && !result.isNullOrUndefined())
	{
		JS::RootedString string(Context, JS::ToString(Context, result));
		std::string bytes;
		if (string && CScriptText::toBytes(Context, string, bytes))
			log(bytes.c_str());
		else
			reportFailure();
	}
	return leave(fileName) && success;
}

bool CSpidermonkeyScriptEngine::executeCode(const c8* code)
{
	return code && evaluate(code, strlen(code), "script");
}

bool CSpidermonkeyScriptEngine::executeCodeAs(const c8* code, const c8* fileName)
{
	return code && evaluate(code, strlen(code), fileName && *fileName ? fileName : "script");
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
	// Reads from the file's current position: a file of 100 bytes already advanced by 10 yields 90
	// and is refused rather than run in part. An empty file skips the read and is evaluated as
	// empty text.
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
	if (!enter())
		return false;
	JS::RootedValue function(Context);
	bool success = lookUpGlobal(Context, Roots->Global, name, &function);
	if (success && !(function.isObject() && JS::IsCallable(&function.toObject())))
	{
		// Calling it would only say "undefined is not a function": name the handler instead.
		const core::stringc line = core::stringc("<no filename>:0:") + name + " is not a function";
		logFailure(line.c_str());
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
	return leave(name) && success;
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

// The two unnamed pointers are ignored.
bool CSpidermonkeyScriptEngine::registerFunction(PScriptNative native, const c8* name, void*, void*)
{
	if (!Context || !native || !name)
		return false;
	JSAutoRealm realm(Context, Roots->Global);
	// Every native shares trampoline() as its script function. The declared parameter count of 0
	// only sets the function's length; a script may pass any number of arguments, and the native
	// checks them.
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
	// Entries are only appended while the context lives, so a stored index stays right: the third
	// native registered has index 2 for good. Registering a name again adds an entry, and a
	// reference a script kept to the older function still reaches the older native.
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
	const u32 native = static_cast<u32>(slot.toInt32());
	if (engine->refusesArguments(args, native))
		return true;
	SScriptCallState state = { &args, engine->Call };
	engine->Call = &state;
	engine->Natives[native].Native(engine);
	engine->Call = state.Previous;
	// A limit that stopped a native's own script ends the outer script too.
	return engine->Stopped == STOP_NONE;
}

bool CSpidermonkeyScriptEngine::refusesArguments(const JS::CallArgs& args, u32 native) const
{
	// Checked on the length alone: a long text made by joining (a rope) is never copied out.
	for (u32 i = 0; i < args.length(); ++i)
	{
		if (!args[i].isString())
			continue;
		const size_t length = JS::GetStringLength(args[i].toString());
		if (length <= MAX_NATIVE_TEXT)
			continue;
		char line[512];
		snprintf(line, sizeof(line), "%s: not run: argument %u is a text of %zu characters, longer than the %u a "
			"function takes", Natives[native].Name.c_str(), i + 1, length, MAX_NATIVE_TEXT);
		log(line);
		return true;
	}
	return false;
}

u32 CSpidermonkeyScriptEngine::getCallArgumentCount() const
{
	return Call ? Call->Args->length() : 0;
}

// Gives the exact double, without conversion: the string "5" is refused. On false the value is
// left untouched, so a caller can fill in a fallback beforehand.
bool CSpidermonkeyScriptEngine::getNumberArgument(u32 index, f64& value) const
{
	if (!Call || index >= Call->Args->length() || !(*Call->Args)[index].isNumber())
		return false;
	value = (*Call->Args)[index].toNumber();
	return true;
}

// Copies the arguments into a new attribute list that the caller has to drop. Each argument adds
// one entry, with undefined, null and functions as the integer 0, so that index i stays argument
// i. Numbers narrow to f32: 16777217 arrives as 16777216.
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
			// A node handle's pointer goes in as stored, without asking the registry;
			// getNodeArgument() is the way that asks.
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

bool CSpidermonkeyScriptEngine::getStringArgument(u32 index, std::string& bytes) const
{
	bytes.clear();
	if (!Call || index >= Call->Args->length() || !(*Call->Args)[index].isString())
		return false;
	JS::RootedString string(Context, (*Call->Args)[index].toString());
	return CScriptText::toBytes(Context, string, bytes);
}

scene::ISceneNode* CSpidermonkeyScriptEngine::getNodeArgument(u32 index)
{
	if (!Call || index >= Call->Args->length() || !(*Call->Args)[index].isObject())
		return 0;
	return nodeOfHandle(&(*Call->Args)[index].toObject());
}

scene::ISceneNode* CSpidermonkeyScriptEngine::nodeOfHandle(JSObject* object) const
{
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
	if (!Call)
		return;
	// Looked up on every return, as "new vector3d(...)" would be: a script's replacement is honoured.
	JS::RootedObject found(Context);
	findVectorConstructor(Context, Roots->Global, Roots->VectorConstructor, &found);
	if (!found)
		return;
	JS::RootedValueArray<3> components(Context);
	components[0].setDouble(sixDecimals(x));
	components[1].setDouble(sixDecimals(y));
	components[2].setDouble(sixDecimals(z));
	JS::RootedValue constructor(Context, JS::ObjectValue(*found));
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
	if (JSString* string = CScriptText::fromBytes(Context, text, text ? strlen(text) : 0))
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
	JS::RootedObject handle(Context, JS_NewObjectWithGivenProto(Context, &nodeClass, Roots->NodePrototype));
	if (!handle)
	{
		JS_ClearPendingException(Context);
		return;
	}
	JS::SetReservedSlot(handle, NODE_SLOT_POINTER, JS::PrivateValue(node));
	JS::SetReservedSlot(handle, NODE_SLOT_SERIAL, JS::NumberValue(static_cast<double>(Nodes.enter(node))));
	Call->Args->rval().setObject(*handle);
}

bool CSpidermonkeyScriptEngine::nodeToString(JSContext* context, unsigned argc, JS::Value* vp)
{
	JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
	const CSpidermonkeyScriptEngine* engine = engineOf(context);
	scene::ISceneNode* node = 0;
	if (engine && args.thisv().isObject())
		node = engine->nodeOfHandle(&args.thisv().toObject());
	const core::stringc text = describeNodeHandle(node);
	JSString* string = CScriptText::fromBytes(context, text.c_str(), text.size());
	if (string)
		args.rval().setString(string);
	else
		args.rval().setUndefined();
	return true;
}

void CSpidermonkeyScriptEngine::runPrelude()
{
	executeCode(SCRIPT_PRELUDE);
	JSAutoRealm realm(Context, Roots->Global);
	JS::RootedValue constructor(Context);
	// A prelude that failed has already been logged by evaluate(); the constructor then stays null
	// if vector3d is missing.
	if (JS_GetProperty(Context, Roots->Global, "vector3d", &constructor) && constructor.isObject())
		Roots->VectorConstructor = &constructor.toObject();
	JS_ClearPendingException(Context);
}

// The player's table is not among these, so its functions exist only in an engine where they are
// registered separately.
void CSpidermonkeyScriptEngine::registerEngineNatives()
{
	registerNativeTable(this, getSceneNodeNatives());
	registerNativeTable(this, getMeshBufferNatives());
}

bool registerNativeTable(IScriptEngine* engine, const SScriptNativeTable& table)
{
	// Each registration stands to the left of the &&, so a failed entry makes the result false but
	// does not keep the later ones from being registered.
	bool all = true;
	for (u32 i = 0; i < table.Count; ++i)
		all = engine->registerFunction(table.Entries[i].Function, table.Entries[i].Name) && all;
	return all;
}

} // namespace prismora
