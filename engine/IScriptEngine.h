#ifndef PRISMORA_I_SCRIPT_ENGINE_H
#define PRISMORA_I_SCRIPT_ENGINE_H

#include <irrlicht.h>

namespace prismora
{

class IScriptEngine;

//! A native script function: reads its arguments from the engine and sets its result there.
/** The returned value is ignored by the host. */
typedef irr::s32 (*PScriptNative)(IScriptEngine* engine);

//! The script host as everything outside scripting/ sees it: run text, call handlers, offer natives.
/** Natives never see script values: the host hands them their arguments as an attribute set and takes
their result through the typed setters, which are meaningful only while a native runs. */
class IScriptEngine : public virtual irr::IReferenceCounted
{
public:
	//! The scene whose nodes scripts see (grabbed; the old one is dropped). 0 means the device's own.
	virtual void setSceneManager(irr::scene::ISceneManager* sceneManager) = 0;
	//! The scene set with setSceneManager, or the device's scene manager when none was set.
	virtual irr::scene::ISceneManager* getSceneManager() const = 0;
	//! The device (not grabbed); may be 0 in tests.
	virtual irr::IrrlichtDevice* getDevice() const = 0;

	//! Evaluates script text under the file name "script"; false on a syntax or run-time error.
	virtual bool executeCode(const irr::c8* code) = 0;
	//! Reads the whole file and evaluates it under the file's name; false when it cannot be read whole.
	virtual bool executeScript(irr::io::IReadFile* file) = 0;
	//! Opens the file through the device's file system and evaluates it; false when it cannot be opened.
	virtual bool executeScriptFile(const irr::io::path& fileName) = 0;
	//! Calls a global script function without arguments; false when it is missing or fails.
	virtual bool callFunction(const irr::c8* name) = 0;
	//! Calls a global script function with one number argument; false when it is missing or fails.
	virtual bool callFunctionWithInt(const irr::c8* name, irr::s32 value) = 0;

	//! Defines a global script function that dispatches to the native; false when that fails.
	virtual bool registerFunction(PScriptNative native, const irr::c8* name) = 0;

	//! The running native's arguments, one unnamed attribute per argument in order. The caller drops it.
	virtual irr::io::IAttributes* getCallArguments() = 0;
	//! The running native returns a new vector3d.
	virtual void setReturnVector(irr::f32 x, irr::f32 y, irr::f32 z) = 0;
	virtual void setReturnInt(irr::s32 value) = 0;
	virtual void setReturnBool(bool value) = 0;
	//! Converts to UTF-8 and returns it as a string.
	virtual void setReturnStringW(const wchar_t* text) = 0;
	//! Returns a copy of the text; 0 gives the empty string.
	virtual void setReturnString(const irr::c8* text) = 0;
	virtual void setReturnFloat(irr::f32 value) = 0;
	//! Returns a new node handle for the node (0 gives a handle that refers to no node).
	virtual void setReturnSceneNode(irr::scene::ISceneNode* node) = 0;

	//! The node that argument index of the running native call refers to, if it is a node handle whose
	//! node is alive and in the current scene; else 0.
	/** Handles outlive their nodes: a handle whose node was removed, that belongs to another scene, or
	whose node's address was taken by a newer node is rejected here, never followed. */
	virtual irr::scene::ISceneNode* getNodeArgument(irr::u32 index) = 0;
};

} // namespace prismora

#endif
