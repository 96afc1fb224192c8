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
class Value;
}

namespace prismora
{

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
	//! Stops any evaluation or call that runs longer than this (0: never, the default).
	void setTimeLimit(irr::u32 milliseconds);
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

private:
	enum E_ENTRY_KIND
	{
		ENTRY_EVALUATE,
		ENTRY_CALL
	};

	static bool trampoline(JSContext* context, unsigned argc, JS::Value* vp);
	static bool interruptCallback(JSContext* context);
	//! toString of node handles: the node's type, name and id, never its address.
	static bool nodeToString(JSContext* context, unsigned argc, JS::Value* vp);

	//! The live node of the current scene a handle refers to, else 0 (also for objects that are no handle).
	irr::scene::ISceneNode* nodeOfHandle(JSObject* object) const;

	bool evaluate(const irr::c8* text, size_t length, const irr::c8* fileName);
	bool call(const irr::c8* name, const irr::s32* value);
	//! Around every evaluation and call: the time limit and, after the outermost, the handle sweep.
	void enter();
	void leave(const irr::c8* what);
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
	//! Set when the time limit stopped a script, until the outermost entry returns.
	bool Interrupted;
};

} // namespace prismora

#endif
