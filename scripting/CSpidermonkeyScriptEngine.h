#ifndef PRISMORA_C_SPIDERMONKEY_SCRIPT_ENGINE_H
#define PRISMORA_C_SPIDERMONKEY_SCRIPT_ENGINE_H

#include "engine/IScriptEngine.h"
#include "scripting/CScriptNodeRegistry.h"

#include <irrlicht.h>

#include <string>

class JSObject;
struct JSContext;
namespace JS
{
class CallArgs;
class Value;
}

namespace prismora
{

class CScriptMemoryLimit;
class CScriptWatchdog;
class ISoundEngine;
struct SScriptCallState;
struct SScriptContextRoots;

//! The script host on SpiderMonkey: one context, one global object, natives from tables.
/** Every way into script goes through one entry that takes a failure's pending exception and logs it as
"file:line:message" through the device's logger; nothing a script does ends the player. */
class CSpidermonkeyScriptEngine : public IScriptEngine
{
public:
	//! A script that runs this long without returning is taken for hung.
	static constexpr irr::u32 DEFAULT_TIME_LIMIT_MS = 30000;
	//! Room for every document made for the 8 MB heap of earlier engines, with objects bigger here.
	static constexpr irr::u32 DEFAULT_MEMORY_LIMIT_MB = 64;
	//! Longest text a native takes: a native given a longer one is not run.
	static constexpr irr::u32 MAX_NATIVE_TEXT = 16 * 1024 * 1024;

	//! One registered native: the callback and the global name it was defined under.
	struct SNativeFunctions
	{
		PScriptNative Native;
		irr::core::stringc Name;
	};

	//! With registerNatives the prelude runs and the scene-node and mesh-buffer natives are defined;
	//! with echoResults every evaluation's value (other than undefined and null) is logged.
	/** device is not grabbed; the sound engine is. Without a working context every later execution
	and call returns false without output. */
	CSpidermonkeyScriptEngine(irr::IrrlichtDevice* device, ISoundEngine* soundEngine, bool registerNatives,
		bool echoResults);
	~CSpidermonkeyScriptEngine() override;
	CSpidermonkeyScriptEngine(const CSpidermonkeyScriptEngine&) = delete;
	CSpidermonkeyScriptEngine& operator=(const CSpidermonkeyScriptEngine&) = delete;

	void setSceneManager(irr::scene::ISceneManager* sceneManager) override;
	irr::scene::ISceneManager* getSceneManager() const override;
	irr::IrrlichtDevice* getDevice() const override { return Device; }

	bool executeCode(const irr::c8* code) override;
	//! Evaluates script text under a file name of the caller's (the -script: file it was read from), so
	//! that its errors name that file; an empty name is "script".
	bool executeCodeAs(const irr::c8* code, const irr::c8* fileName);
	bool executeScript(irr::io::IReadFile* file) override;
	bool executeScriptFile(const irr::io::path& fileName) override;
	bool callFunction(const irr::c8* name) override;
	bool callFunctionWithInt(const irr::c8* name, irr::s32 value) override;

	bool registerFunction(PScriptNative native, const irr::c8* name) override;
	//! The full form; the two reserved values are kept for documents' sake and unused.
	bool registerFunction(PScriptNative native, const irr::c8* name, void* reserved1, void* reserved2);

	irr::io::IAttributes* getCallArguments() override;
	void setReturnVector(irr::f32 x, irr::f32 y, irr::f32 z) override;
	void setReturnInt(irr::s32 value) override;
	void setReturnBool(bool value) override;
	void setReturnStringW(const wchar_t* text) override;
	void setReturnString(const irr::c8* text) override;
	void setReturnFloat(irr::f32 value) override;
	void setReturnSceneNode(irr::scene::ISceneNode* node) override;
	irr::scene::ISceneNode* getNodeArgument(irr::u32 index) override;

	//! False when the context could not be made.
	bool isReady() const { return Context != 0; }
	//! The sound engine for the natives that play sounds; may be 0.
	ISoundEngine* getSoundEngine() const { return SoundEngine; }
	//! Replaces the sound engine scripts play through (grabbed; 0 for none).
	void setSoundEngine(ISoundEngine* soundEngine);
	//! Stops any evaluation or call that runs longer than this (0: never); DEFAULT_TIME_LIMIT_MS at first.
	void setTimeLimit(irr::u32 milliseconds);
	irr::u32 getTimeLimit() const;
	//! Bounds the engine heap to this many megabytes, and what the engine holds outside it (long
	//! strings' characters, arrays' elements, array buffers) to as many again; DEFAULT_MEMORY_LIMIT_MB
	//! at first.
	/** Past the heap's bound an allocation is an "out of memory" error that scripts can catch. Past the
	other the running script is stopped, and when its memory stays over the bound after a collection, no
	script runs any more (each evaluation and call then returns false at once). */
	void setMemoryLimit(irr::u32 megabytes);
	irr::u32 getMemoryLimit() const;
	//! Lets go of every node the handles refer to; every handle is rejected afterwards. The player calls
	//! it before its scenes go away.
	void releaseNodes();
	//! Rejects every handle of the node and of its descendants from now on, also handles made for them
	//! later; for a node a script removed, which may stay in the scene until the frame ends.
	void retireNode(irr::scene::ISceneNode* node) { Nodes.retire(node); }
	//! The registered natives, in registration order.
	const irr::core::array<SNativeFunctions>& getNatives() const { return Natives; }
	//! Number of arguments of the running native call (0 outside one).
	irr::u32 getCallArgumentCount() const;
	//! The exact value of a number argument of the running native call; false when it is not a number.
	/** The attribute set holds numbers as f32, which cannot carry every 32-bit value (0x80FFFFFF). */
	bool getNumberArgument(irr::u32 index, irr::f64& value) const;
	//! Every byte of a string argument of the running native call, zeros included (the attribute set's
	//! copy ends at the first zero); false when it is not a string.
	bool getStringArgument(irr::u32 index, std::string& bytes) const;
	//! Logs a line through the device's logger at information level (with the hint after ": ").
	void log(const irr::c8* text, const irr::c8* hint = 0) const;
	//! Logs a script's failure (an error, a stop) at error level, so that the player can tell it from what
	//! scripts print.
	void logFailure(const irr::c8* text) const;

private:
	enum E_STOP
	{
		STOP_NONE,
		STOP_TIME,
		STOP_MEMORY
	};

	static bool trampoline(JSContext* context, unsigned argc, JS::Value* vp);
	static bool interruptCallback(JSContext* context);
	//! toString of node handles: the node's type, name and id, never its address.
	static bool nodeToString(JSContext* context, unsigned argc, JS::Value* vp);

	//! The live node of the current scene a handle refers to, else 0 (also for objects that are no handle).
	irr::scene::ISceneNode* nodeOfHandle(JSObject* object) const;

	bool evaluate(const irr::c8* text, size_t length, const irr::c8* fileName);
	bool call(const irr::c8* name, const irr::s32* value);
	//! Around every evaluation and call: the limits and, after the outermost, the handle sweep. enter()
	//! refuses the run (false) once script memory is exhausted; leave() is false when the run was stopped.
	bool enter();
	bool leave(const irr::c8* what);
	//! Logs why the outermost run ends and whether memory is exhausted; false when it was stopped.
	bool reportStop(const irr::c8* what);
	//! Refuses a native call with a text argument over MAX_NATIVE_TEXT characters, with a line.
	bool refusesArguments(const JS::CallArgs& args, irr::u32 native) const;
	//! Takes the pending exception (if any) and logs it as "file:line:message".
	void reportFailure();
	void runPrelude();
	void registerEngineNatives();

	irr::IrrlichtDevice* Device;
	ISoundEngine* SoundEngine;
	irr::scene::ISceneManager* SceneManager;
	bool EchoResults;
	JSContext* Context;
	//! The global object and the vector constructor, rooted for the engine's life.
	SScriptContextRoots* Roots;
	irr::core::array<SNativeFunctions> Natives;
	//! The native call in progress (a stack through nested calls), or 0.
	SScriptCallState* Call;
	CScriptNodeRegistry Nodes;
	irr::u32 Depth;
	CScriptWatchdog* Watchdog;
	CScriptMemoryLimit* Memory;
	//! Why the running script was stopped, until the outermost entry returns.
	E_STOP Stopped;
	//! Script memory stayed over its limit: no script runs any more.
	bool Exhausted;
};

} // namespace prismora

#endif
