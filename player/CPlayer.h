#ifndef PRISMORA_C_PLAYER_H
#define PRISMORA_C_PLAYER_H

#include "actions/CPMVariableList.h"
#include "actions/CPMVariablePersistence.h"
#include "platform/CFileWatcher.h"
#include "platform/CImageTarget.h"
#include "platform/CUserStore.h"
#include "platform/CWindowTitle.h"
#include "player/CDebugConsole.h"
#include "player/CPlayerGamepad.h"
#include "engine/IPMControlInterface.h"
#include "engine/ITraceSink.h"
#include "player/SPlayerOptions.h"
#include "document/SPlayerSettings.h"

#include <irrlicht.h>

#include <cstdio>

namespace prismora
{

class CPlayerClock;
class CTraceWriter;
class CSpidermonkeyScriptEngine;
class CWorldTriangleSelector;
class CVexelDocument;
class CVexelScene;
class CWrenfoldServices;
class ISoundEngine;

//! The application: reads the settings record, makes the device, loads the document and plays it.
class CPlayer : public irr::IEventReceiver, public IPMControlInterface
{
public:
	//! Runs the whole start-up. Without a device every later operation does nothing.
	explicit CPlayer(const SPlayerOptions& options);
	~CPlayer() override;
	CPlayer(const CPlayer&) = delete;
	CPlayer& operator=(const CPlayer&) = delete;

	//! The one player of the process, or 0.
	static CPlayer* getInstance();
	//! Whether this executable is a published game: a settings record at its end names its own document.
	static bool carriesOwnDocument();

	//! The frame loop; returns when the device stops running.
	void run();
	//! Makes a scene current; the first activation prepares it. A null scene is ignored.
	void activateScene(CVexelScene* scene);
	//! The collision world of a scene (see CWorldBuilder). The caller drops it.
	static CWorldTriangleSelector* buildWorldSelector(irr::scene::ISceneManager* sceneManager);
	//! Hands the world to the behaviors of node and of everything below it that need it.
	static void applyWorldSelector(irr::scene::ISceneNode* node, irr::scene::ITriangleSelector* selector);
	//! Whether the cursor is hidden while this camera is active (a free-look camera captures it).
	static bool hidesCursor(const irr::scene::ICameraSceneNode* camera, bool includeIrrlichtFPS);
	//! Makes a camera the active one at the end of the next frame in which it is in the current scene.
	void setPendingCamera(irr::scene::ISceneNode* camera);
	irr::scene::ITriangleSelector* getCurrentWorldSelector() const override;
	//! Composes the caption and sets it when it changed.
	void updateWindowCaption(bool loading);
	//! The caption for a title and the player's state.
	static irr::core::stringc composeCaption(const irr::core::stringc& title, bool loading, bool closeOnEscape,
		bool showFrameRate, irr::s32 framesPerSecond);
	//! The loading-screen text of a record: "$PROGRESS$" removed, decoded from UTF-8.
	static irr::core::stringw composeLoadingText(const irr::core::stringc& recordText);
	//! Appends a line to the debug console (and the log file).
	void printToConsole(const wchar_t* text) override;

	bool OnEvent(const irr::SEvent& event) override;

	// Control interface
	void switchToScene(const irr::c8* name) override;
	void reloadScene(const irr::c8* name) override;
	void setActiveCamera(irr::scene::ISceneNode* camera) override;
	IPMVariable* getVariable(const irr::c8* name, bool createIfMissing) override;
	void setVariable(IPMVariable* variable) override;
	//! The script engine, made on the first call; 0 without a device or when it could not start.
	IScriptEngine* getScriptEngine() override;
	void storeOrLoadVariable(IPMVariable* variable, bool load) override;

	void setScriptHandler(E_SCRIPT_HANDLER handler, const irr::c8* functionName) override;
	const irr::core::stringc& getScriptHandler(E_SCRIPT_HANDLER handler) const { return ScriptHandlers[handler]; }
	void setCloseOnEscape(bool close) override;
	bool getCloseOnEscape() const { return CloseOnEscape; }
	void setCursorVisible(bool visible) override;
	bool isInsideFrameHandler() const override { return InsideFrameHandler; }
	void endProgram() override;

	irr::IrrlichtDevice* getDevice() const { return Device; }
	CVexelDocument* getDocument() const { return Document; }
	ISoundEngine* getSoundEngine() const { return SoundEngine; }
	irr::scene::ISceneManager* getCurrentSceneManager() const override { return CurrentSceneManager; }
	const SPlayerSettings& getSettings() const { return Settings; }
	CPlayerGamepad& getGamepad() { return Gamepad; }
	CPlayerClock* getClock() const { return Clock; }
	//! False when the file to play could not be read or the screenshot could not be written.
	bool succeeded() const { return Succeeded; }
	//! What main returns: 0, 1 when the file could not be played or written, 2 when the command line
	//! asked for what this file cannot do (--reload-on-change on a published game).
	int getExitCode() const { return Succeeded ? 0 : (RefusedFile ? 2 : 1); }
	//! Frames drawn so far.
	irr::u32 getFrameCount() const { return FramesDrawn; }

	//! Reads the played file again and, when it loads cleanly, plays it in place of the document: the
	//! same scene by name (else the start scene), the variables, and the active camera's place when the
	//! scene has a camera of its name. Otherwise the last good document plays on and the message line
	//! says why. Only with --reload-on-change; false when nothing was replaced.
	bool reloadDocument();
	//! The line shown at the bottom of the window (a failed reload, or the text of FILE.error); empty
	//! for none.
	const irr::core::stringc& getMessageLine() const { return MessageLine; }
	//! Reads FILE.error again: its first line becomes the message line; gone, it clears a line it set.
	void readErrorMarker();
	//! The file next to the played one whose first line is shown while it exists.
	irr::core::stringc getErrorMarkerPath() const { return Options.PlayFile + ".error"; }

private:
	//! One per scene that was activated at least once, in activation order.
	struct SInitializedSceneData
	{
		//! Not grabbed: the document owns it.
		CVexelScene* Scene;
		//! One reference.
		CWorldTriangleSelector* WorldSelector;
	};

	void readPlayerSettings();
	void applyPendingCamera();
	//! The first scene of that name, or 0 after printing that it does not exist (and tracing it as a change
	//! of that kind that found no scene).
	CVexelScene* findSceneOrReport(const irr::c8* name, ITraceSink::E_TRACE_SCENE_CHANGE change);
	//! A scene line in the trace, when there is one.
	void traceSceneChange(ITraceSink::E_TRACE_SCENE_CHANGE change, const irr::c8* name, ITraceSink::E_TRACE_RESULT result);
	//! Calls a script handler, telling the trace; the engine's result.
	bool callScriptHandler(E_SCRIPT_HANDLER handler, const irr::core::stringc& function, bool withValue, irr::s32 value);
	void setCursorFor(irr::scene::ICameraSceneNode* camera, bool includeIrrlichtFPS);
	bool createDevice();
	//! Finds the device's X window, so that captions reach it as UTF-8 too.
	void attachWindowTitle();
	void drawLoadingScreen();
	irr::io::IReadFile* openAppendedArchive() const;
	void createScriptEngine();
	void runStartupScript();
	//! Calls a key or mouse handler for an input event, as the event order asks.
	void callInputHandler(const irr::SEvent& event);
	//! Draws one frame; shows it in the window only when present is true.
	void drawFrame(irr::video::IVideoDriver* driver, bool present);
	void updateListener();
	bool writeScreenshot(irr::video::IVideoDriver* driver);
	void writeTraceLine();
	//! A console line that also goes to standard error when the plain player plays a FILE (an author at
	//! work): warnings, missing files, script errors. A published game keeps them in its console.
	void printProblem(const irr::c8* line);
	void writeMemoryTraceLine();
	//! --reload-on-change: watches the played file and its error marker.
	void startWatching();
	//! Reloads or rereads the marker for what changed since the last frame.
	void checkForChanges();
	//! Keeps the document playing and shows why a reload was refused.
	bool refuseReload(const irr::core::stringc& reason);
	void drawMessageLine(irr::video::IVideoDriver* driver);
	//! Takes down what belongs to the document's scenes (the script engine included) before it goes.
	void releaseScenes();

	irr::IrrlichtDevice* Device;
	SPlayerSettings Settings;
	irr::io::IReadFile* ExecutableFile;
	CVexelDocument* Document;
	ISoundEngine* SoundEngine;
	CWrenfoldServices* Services;
	//! Made on first need (see getScriptEngine), or 0.
	CSpidermonkeyScriptEngine* ScriptEngine;
	//! Whether the engine was made or tried once already.
	bool ScriptEngineTried;
	//! Whether getScriptEngine was called (a failure to start is reported then).
	bool ScriptEngineAsked;
	CDebugConsole Console;
	bool CloseOnEscape;
	bool DebugMode;
	bool InsideFrameHandler;
	irr::core::stringc LastCaption;
	bool CaptionSet;
	//! The caption as UTF-8 on the window (_NET_WM_NAME), beside Irrlicht's locale-bound WM_NAME.
	CWindowTitle WindowTitle;
	irr::scene::ISceneManager* CurrentSceneManager;
	CWorldTriangleSelector* CurrentWorldSelector;
	irr::core::array<SInitializedSceneData> InitializedScenes;
	//! One reference while pending.
	irr::scene::ICameraSceneNode* PendingCamera;
	CPlayerClock* Clock;
	irr::core::stringc ScriptHandlers[SCRIPT_HANDLER_COUNT];
	CPMVariableList Variables;
	//! Where stored variables persist (the per-user store, or the folder of --store).
	CUserStore UserStore;
	//! Loads and stores through UserStore, for the scene activated last; reports the writer once a frame.
	CPMVariablePersistence Persistence;

	SPlayerOptions Options;
	//! The name the document's script is evaluated under: "script", or the -script: file that replaced it.
	irr::core::stringc ScriptName;
	bool Succeeded;
	//! The file given cannot be played the way the options ask: exit code 2.
	bool RefusedFile;
	//! The played file and FILE.error, with --reload-on-change.
	CFileWatcher Watcher;
	bool Watching;
	irr::core::stringc MessageLine;
	//! Whether MessageLine came from FILE.error (its removal clears it) or from a failed reload.
	bool MessageFromMarker;
	irr::u32 FramesDrawn;
	//! The frame read back before it was shown (OpenGL screenshots), or 0.
	irr::video::IImage* CapturedFrame;
	//! --trace output, or 0; also the services' trace sink while it exists.
	CTraceWriter* Trace;
	//! --memory-trace output, or 0.
	FILE* MemoryTraceFile;
	//! Where --screenshot writes; checked before the first frame.
	CImageTarget ScreenshotTarget;
	//! Game controllers as keys, mouse buttons and camera turns.
	CPlayerGamepad Gamepad;
	//! The clock's time at the previous frame, for the controllers' camera turns.
	irr::u32 LastFrameTime;
};

} // namespace prismora

#endif
