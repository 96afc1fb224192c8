#ifndef PRISMORA_I_PM_CONTROL_INTERFACE_H
#define PRISMORA_I_PM_CONTROL_INTERFACE_H

#include <irrlicht.h>

namespace prismora
{

class IPMVariable;
class IScriptEngine;

//! What actions and scripts may ask of the player; they reach it through the services object.
class IPMControlInterface
{
public:
	virtual ~IPMControlInterface() {}

	//! Activates the first scene of that name; prints "The scene does not exist: NAME" when there is none.
	virtual void switchToScene(const irr::c8* name) = 0;
	//! Reads a 3D scene's nodes again from the document, as if it had never run.
	virtual void reloadScene(const irr::c8* name) = 0;
	//! Makes a camera the active one after the next frame in which it is part of the current scene.
	virtual void setActiveCamera(irr::scene::ISceneNode* camera) = 0;
	//! A variable by name; special "#node.attribute" names are filled from the node. The caller drops it.
	virtual IPMVariable* getVariable(const irr::c8* name, bool createIfMissing) = 0;
	//! Tells the player a variable's value changed (special names are written back into their node).
	virtual void setVariable(IPMVariable* variable) = 0;
	//! The script engine, or 0 (not grabbed).
	virtual IScriptEngine* getScriptEngine() = 0;
	//! Stores a variable in the per-user store, or loads it from there.
	virtual void storeOrLoadVariable(IPMVariable* variable, bool load) = 0;
};

} // namespace prismora

#endif
