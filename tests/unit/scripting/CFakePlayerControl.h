/*
 * Implements IPMControlInterface by recording what is asked of it instead of acting on it.
 * Requests that change something append a short text to Log, and those that carry state also write
 * it to a public field, so a test can check both the order and the final value. Variable lookups
 * go to the real list and leave no entry, while console text is collected in Printed. Tests set
 * Scene, World and InsideFrameHandler themselves to choose what the queries answer.
 */
#ifndef PRISMORA_TEST_C_FAKE_PLAYER_CONTROL_H
#define PRISMORA_TEST_C_FAKE_PLAYER_CONTROL_H

#include "actions/CPMVariableList.h"
#include "actions/IPMVariable.h"
#include "engine/IPMControlInterface.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! A player stand-in for the player's natives: a real variable store, the state scripts set, and a log
//! of every request in order.
class CFakePlayerControl : public IPMControlInterface
{
public:
	CFakePlayerControl()
	{
		// Tells a handler that was never set from one set to a null name, which is stored as
		// "(null)".
		for (std::string& name : Handlers)
			name = "(unset)";
	}

	void switchToScene(const irr::c8* name) override { Log.push_back(std::string("switch:") + (name ? name : "(null)")); }
	void reloadScene(const irr::c8* name) override { Log.push_back(std::string("reload:") + (name ? name : "(null)")); }
	void setActiveCamera(irr::scene::ISceneNode*) override { Log.push_back("pendingCamera"); }
	IPMVariable* getVariable(const irr::c8* name, bool createIfMissing) override
	{
		return Variables.getVariable(name, createIfMissing, Scene);
	}
	void setVariable(IPMVariable* variable) override
	{
		// Only the notification is noted; the variable's value stays wherever the caller changed
		// it.
		Log.push_back(std::string("notify:") + (variable ? variable->getName() : "(null)"));
	}
	IScriptEngine* getScriptEngine() override { return 0; }
	void storeOrLoadVariable(IPMVariable*, bool) override { Log.push_back("store"); }

	void setScriptHandler(E_SCRIPT_HANDLER handler, const irr::c8* functionName) override
	{
		// The handler is used as an index without a check, so it must lie below
		// SCRIPT_HANDLER_COUNT.
		Handlers[handler] = functionName ? functionName : "(null)";
		Log.push_back("handler");
	}
	void setCloseOnEscape(bool close) override
	{
		CloseOnEscape = close;
		Log.push_back(close ? "escape:on" : "escape:off");
	}
	void setCursorVisible(bool visible) override
	{
		CursorVisible = visible;
		Log.push_back(visible ? "cursor:shown" : "cursor:hidden");
	}
	void endProgram() override { Log.push_back("end"); }
	bool isInsideFrameHandler() const override { return InsideFrameHandler; }
	void printToConsole(const wchar_t* text) override { Printed.push_back(text ? text : L"(null)"); }
	irr::scene::ISceneManager* getCurrentSceneManager() const override { return Scene; }
	irr::scene::ITriangleSelector* getCurrentWorldSelector() const override { return World; }

	std::string Handlers[SCRIPT_HANDLER_COUNT];
	bool CloseOnEscape = false;
	bool CursorVisible = true;
	bool InsideFrameHandler = false;
	//! The scene shown (not grabbed), or 0.
	irr::scene::ISceneManager* Scene = 0;
	//! Not grabbed.
	irr::scene::ITriangleSelector* World = 0;
	CPMVariableList Variables;
	std::vector<std::wstring> Printed;
	std::vector<std::string> Log;
};

} // namespace test
} // namespace prismora

#endif
