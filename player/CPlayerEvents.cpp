// The player's events and what it writes about them: input to the script's handlers and the scene, log
// lines to the console (and standard error for authors), the trace and the memory trace.
#include "player/CPlayer.h"
#include "player/CTraceWriter.h"

#include "engine/CNumberText.h"
#include "engine/CPlayerClock.h"
#include "engine/CSceneManagerExtension.h"
#include "platform/CResidentMemory.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

void CPlayer::writeTraceLine()
{
	Trace->setFrame(FramesDrawn, Clock->getTime());
	scene::ICameraSceneNode* camera = CurrentSceneManager ? CurrentSceneManager->getActiveCamera() : 0;
	if (!camera)
	{
		Trace->writeFrame(0, 0);
		return;
	}
	const core::vector3df position = camera->getAbsolutePosition();
	const core::vector3df target = camera->getTarget();
	Trace->writeFrame(&position, &target);
}

bool CPlayer::callScriptHandler(E_SCRIPT_HANDLER handler, const core::stringc& function, bool withValue, s32 value)
{
	const bool succeeded = withValue ? ScriptEngine->callFunctionWithInt(function.c_str(), value)
									 : ScriptEngine->callFunction(function.c_str());
	if (Trace)
	{
		static const c8* const names[SCRIPT_HANDLER_COUNT] = { "key-down", "key-up", "mouse-down", "mouse-up",
			"frame" };
		Trace->traceScriptHandler(names[handler], function.c_str(), succeeded);
	}
	return succeeded;
}

void CPlayer::writeMemoryTraceLine()
{
	u64 kilobytes = 0;
	c8 line[64];
	if (CResidentMemory::query(kilobytes))
		snprintf(line, sizeof(line), "frame %u rss %llu", FramesDrawn, static_cast<unsigned long long>(kilobytes));
	else
		snprintf(line, sizeof(line), "frame %u rss unknown", FramesDrawn);
	CDebugConsole::writeLine(MemoryTraceFile, line, "memory trace file", Options.MemoryTraceFile.c_str());
}

void CPlayer::printProblem(const c8* line)
{
	Console.print(line);
	// Before the device exists the attempts to make one log their failures; the player sums them up itself.
	if (Device && Options.PlayFile.size() && !Console.logsToStandardError())
		fprintf(stderr, "prismora-player: %s\n", line);
}

void CPlayer::callInputHandler(const SEvent& event)
{
	if (!ScriptEngine)
		return;
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		const E_SCRIPT_HANDLER which = event.KeyInput.PressedDown ? SCRIPT_KEY_DOWN : SCRIPT_KEY_UP;
		const core::stringc handler = ScriptHandlers[which];
		if (handler.size())
			callScriptHandler(which, handler, true, static_cast<s32>(event.KeyInput.Key));
		return;
	}
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return;
	s32 button = -1;
	bool released = true;
	switch (event.MouseInput.Event)
	{
	case EMIE_LMOUSE_LEFT_UP: button = 0; break;
	case EMIE_RMOUSE_LEFT_UP: button = 1; break;
	case EMIE_MMOUSE_LEFT_UP: button = 2; break;
	case EMIE_LMOUSE_PRESSED_DOWN: button = 0; released = false; break;
	case EMIE_RMOUSE_PRESSED_DOWN: button = 1; released = false; break;
	case EMIE_MMOUSE_PRESSED_DOWN: button = 2; released = false; break;
	default: return;
	}
	const E_SCRIPT_HANDLER which = released ? SCRIPT_MOUSE_UP : SCRIPT_MOUSE_DOWN;
	const core::stringc handler = ScriptHandlers[which];
	if (handler.size())
		callScriptHandler(which, handler, true, button);
}

bool CPlayer::OnEvent(const SEvent& event)
{
	if (event.EventType == EET_LOG_TEXT_EVENT)
	{
		// Scripts report their failures as errors, the engine and the loaders missing files as warnings.
		if (event.LogEvent.Level >= ELL_WARNING)
			printProblem(event.LogEvent.Text);
		else
			Console.print(event.LogEvent.Text);
		return true;
	}
	// A replay holds the window's input back; everything is recorded and its held keys tracked.
	if (!Run.getInput().admit(event))
		return true;
	// Controllers reach the game as the keys and buttons the gamepad mapper made of them, not by themselves.
	if (event.EventType == EET_JOYSTICK_INPUT_EVENT)
		return true;
	if (CloseOnEscape && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == KEY_ESCAPE)
	{
		if (Device)
			Device->closeDevice();
		return true;
	}
	callInputHandler(event);
	if (!CurrentSceneManager)
		return false;
	// A handler may switch scenes while the event is offered: keep this scene alive meanwhile.
	scene::ISceneManager* sceneManager = CurrentSceneManager;
	sceneManager->grab();
	const bool consumed = CSceneManagerExtension::get(sceneManager)->postEvent(event);
	sceneManager->drop();
	return consumed;
}

} // namespace prismora
