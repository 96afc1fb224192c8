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

	// What the player's script natives reach; a stand-in without a player may ignore all of it.

	//! Script handlers the player calls: key codes for keys, button 0/1/2 for the mouse, none per frame.
	enum E_SCRIPT_HANDLER
	{
		SCRIPT_KEY_DOWN,
		SCRIPT_KEY_UP,
		SCRIPT_MOUSE_DOWN,
		SCRIPT_MOUSE_UP,
		SCRIPT_FRAME,
		SCRIPT_HANDLER_COUNT
	};
	//! Names the script function of a handler; an empty name turns it off.
	virtual void setScriptHandler(E_SCRIPT_HANDLER handler, const irr::c8* functionName) {}
	//! ESCAPE closes the player while set; the caption shows it at once.
	virtual void setCloseOnEscape(bool close) {}
	virtual void setCursorVisible(bool visible) {}
	//! Closes the device; the frame loop ends after the current frame.
	virtual void endProgram() {}
	//! True only while the script's per-frame handler runs: 2D drawing from scripts happens then only.
	virtual bool isInsideFrameHandler() const { return false; }
	//! Appends a line to the debug console (and the log file).
	virtual void printToConsole(const wchar_t* text) {}
	//! The scene being shown (not grabbed), or 0.
	virtual irr::scene::ISceneManager* getCurrentSceneManager() const { return 0; }
	//! The collision world of the scene being shown (not grabbed), or 0.
	virtual irr::scene::ITriangleSelector* getCurrentWorldSelector() const { return 0; }
};

} // namespace prismora

#endif
