#include "player/CPlayer.h"
#include "player/CTraceWriter.h"
#include "player/CWorldBuilder.h"

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelWorldUser.h"
#include "document/CGameFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "document/VexelTags.h"
#include "actions/CPMVariablePersistence.h"
#include "engine/CPlayerClock.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "engine/CTextConversion.h"
#include "platform/CDesktopSize.h"
#include "platform/CModulePath.h"
#include "platform/CPosixReadFile.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/ScriptNativeTable.h"
#include "engine/CWrenfoldServices.h"
#include "sound/CSoundEngineOpener.h"
#include "sound/ISoundEngine.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace irr;

namespace prismora
{

namespace
{
// The process-wide pointer to the one player, for the script natives.
CPlayer* playerInstance = 0;

struct SDeviceAttempt
{
	video::E_DRIVER_TYPE Driver;
	bool Fullscreen;
	bool Stencil;

	bool operator==(const SDeviceAttempt& other) const
	{
		return Driver == other.Driver && Fullscreen == other.Fullscreen && Stencil == other.Stencil;
	}
};

// How long the end of the program waits for another player's lock to write the stores that wait.
const u32 STORE_FINISH_WAIT_MS = 2000;

//! Brings a node's absolute transform up to date, its ancestors' first.
void updateAbsoluteChain(scene::ISceneNode* node)
{
	if (!node)
		return;
	updateAbsoluteChain(node->getParent());
	node->updateAbsolutePosition();
}

// Direct3D 8 is not there on this platform; its place in the ladder is taken by OpenGL.
const video::E_DRIVER_TYPE DIRECT3D8_HERE = video::EDT_OPENGL;
} // namespace

CPlayer* CPlayer::getInstance()
{
	return playerInstance;
}

bool CPlayer::carriesOwnDocument()
{
	const std::string path = CModulePath::getExecutablePath();
	io::IReadFile* file = path.empty() ? 0 : CPosixReadFile::open(path.c_str());
	if (!file)
		return false;
	SPlayerSettings settings;
	const bool published = CGameFile::examine(file, settings) == GAME_FILE_PUBLISHED;
	file->drop();
	return published;
}

CPlayer::CPlayer(const SPlayerOptions& options)
	: Device(0), ExecutableFile(0), Document(0), SoundEngine(0), Services(0), ScriptEngine(0),
	  ScriptEngineTried(false), ScriptEngineAsked(false), CloseOnEscape(false),
	  DebugMode(options.Debug), InsideFrameHandler(false), CaptionSet(false), CurrentSceneManager(0),
	  CurrentWorldSelector(0), PendingCamera(0), Clock(0),
	  UserStore(options.StoreFolder.size() ? std::string(options.StoreFolder.c_str())
											: CUserStore::getDefaultDirectory()),
	  Persistence(UserStore), Options(options), ScriptName("script"), Succeeded(true), RefusedFile(false),
	  Watching(false), MessageFromMarker(false), FramesDrawn(0), CapturedFrame(0), Trace(0), MemoryTraceFile(0),
	  ScreenshotTarget(options.Screenshot)
{
	playerInstance = this;
	if (Options.LogFile.size() && !Console.openLogFile(Options.LogFile.c_str()))
		Succeeded = false;
	for (const std::string& line : Options.Ignored)
	{
		fprintf(stderr, "prismora-player: %s\n", line.c_str());
		Console.print(line.c_str());
	}
	bool traceFailed = false;
	if (Options.TraceFile.size())
		if (FILE* file = CDebugConsole::openOutputFile(Options.TraceFile.c_str(), false, "trace file", traceFailed))
			Trace = new CTraceWriter(file, Options.TraceFile.c_str());
	bool memoryTraceFailed = false;
	if (Options.MemoryTraceFile.size())
		MemoryTraceFile = CDebugConsole::openOutputFile(Options.MemoryTraceFile.c_str(), false, "memory trace file",
			memoryTraceFailed);
	if (traceFailed || memoryTraceFailed)
		Succeeded = false;

	std::string gamepadError;
	if (!Gamepad.loadMap(Options.GamepadMap, gamepadError))
	{
		fprintf(stderr, "prismora-player: %s\n", gamepadError.c_str());
		Succeeded = false;
	}

	readPlayerSettings();
	if (Succeeded && Options.Screenshot.size())
	{
		core::stringc reason;
		if (!ScreenshotTarget.check(reason))
		{
			fprintf(stderr, "prismora-player: cannot write %s: %s\n", Options.Screenshot.c_str(), reason.c_str());
			Succeeded = false;
		}
	}
	std::string runError;
	if (Succeeded && !Run.open(Options, runError))
	{
		fprintf(stderr, "prismora-player: %s\n", runError.c_str());
		Succeeded = false;
	}
	if (!Succeeded)
		return;
	// The sound device opens while the window is made; the engine is taken where the document needs it.
	CSoundEngineOpener soundOpener;
	if (!createDevice())
	{
		// Irrlicht tells why ("Could not open display") only in its log: the user learns it here.
		fprintf(stderr, "prismora-player: no window could be opened with any driver (is there a display? "
						"DISPLAY=%s)\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
		Console.print("No window could be opened with any driver.");
		// A published game keeps its exit code; a screenshot that could not be made is a failure.
		if (Options.Screenshot.size())
			Succeeded = false;
		return;
	}
	attachWindowTitle();
	Run.attach(Device);
	Clock = new CPlayerClock(Device->getTimer(), Options.FixedStep);
	Gamepad.start(this, !Options.NoGamepad, Options.RecordFile.size() > 0);
	Run.getInput().setMapper(&Gamepad);
	// Store and load failures reach the console through the device's log.
	Persistence.setLogger(Device->getLogger());
	drawLoadingScreen();

	io::IReadFile* archive = openAppendedArchive();
	// A script engine that will be needed is made while the sound device opens (both take milliseconds);
	// otherwise it is made when something first needs it, so a document without scripts never pays for it.
	if (Options.ScriptFile.size() || CVexelDocument::holdsScript(archive))
		createScriptEngine();
	SoundEngine = soundOpener.take();
	if (SoundEngine)
		SoundEngine->setLogger(Device->getLogger());
	else
		Console.print("No sound device could be opened: sounds will not play.");
	if (ScriptEngine)
		ScriptEngine->setSoundEngine(SoundEngine);
	Services = new CWrenfoldServices(Device, SoundEngine);
	Services->setTraceSink(Trace);
	Document = new CVexelDocument(Device, SoundEngine);
	if (archive)
	{
		// The player plays whatever scenes were read, and says what could not be.
		Document->load(archive);
		archive->drop();
		if (Document->getLoadReport().size())
		{
			const core::stringc line = core::stringc("document: ") + Document->getLoadReport();
			fprintf(stderr, "prismora-player: %s\n", line.c_str());
			Console.print(line.c_str());
		}
	}
	Services->setControlInterface(this);
	Services->setDocument(Document);

	if (DebugMode)
	{
		const core::dimension2d<u32> screen = Device->getVideoDriver()->getScreenSize();
		Console.createListBox(Device->getGUIEnvironment(), static_cast<s32>(screen.Width),
			static_cast<s32>(screen.Height));
		CloseOnEscape = true;
	}
	updateWindowCaption(false);
	if (CVexelScene* first = Document->getCurrentScene())
		traceSceneChange(ITraceSink::ETSC_START, first->getName().c_str(), ITraceSink::ETR_DONE);
	activateScene(Document->getCurrentScene());
	runStartupScript();
	if (Options.ReloadOnChange)
		startWatching();
}

CPlayer::~CPlayer()
{
	// Nothing being torn down makes a script engine any more.
	ScriptEngineTried = true;
	// Stores that still wait for another player's lock get a last, longer chance while the console lives;
	// what is lost goes to standard error too (without a device the report went there already).
	if (!Persistence.finish(STORE_FINISH_WAIT_MS) && Device)
		fprintf(stderr, "prismora-player: %u stored variables could not be written (%s)\n",
			static_cast<u32>(UserStore.getWaitingCount()), UserStore.getWriteError().c_str());
	Persistence.setLogger(0);
	for (u32 i = 0; i < InitializedScenes.size(); ++i)
		InitializedScenes[i].WorldSelector->drop();
	InitializedScenes.clear();
	Variables.clear();
	if (PendingCamera)
		PendingCamera->drop();
	if (CapturedFrame)
		CapturedFrame->drop();
	if (Services)
		Services->setTraceSink(0);
	delete Trace;
	Trace = 0;
	if (MemoryTraceFile)
		fclose(MemoryTraceFile);
	if (SoundEngine)
		SoundEngine->drop();
	if (CurrentSceneManager)
		CurrentSceneManager->drop();
	// Nodes the script still refers to go with their scenes, not after them.
	if (ScriptEngine)
	{
		ScriptEngine->releaseNodes();
		ScriptEngine->setSceneManager(0);
	}
	// The document's scenes hold scene managers of this device: they go before it.
	if (Document)
		Document->drop();
	// After the document (actions may still hold it through the services) and before the device.
	if (ScriptEngine)
		ScriptEngine->drop();
	if (Clock)
		Clock->drop();
	if (Device)
		Device->drop();
	if (Services)
		Services->drop();
	if (ExecutableFile)
		ExecutableFile->drop();
	if (playerInstance == this)
		playerInstance = 0;
}

void CPlayer::readPlayerSettings()
{
	Settings = SPlayerSettings();
	const bool own = Options.PlayFile.size() == 0;
	const io::path path = own ? io::path(CModulePath::getExecutablePath().c_str()) : io::path(Options.PlayFile);
	if (path.size() == 0)
		return;
	core::stringc reason;
	ExecutableFile = CPosixReadFile::open(path, &reason);
	if (!ExecutableFile)
	{
		if (!own)
		{
			fprintf(stderr, "prismora-player: cannot read %s: %s\n", Options.PlayFile.c_str(), reason.c_str());
			Succeeded = false;
		}
		return;
	}
	const E_GAME_FILE_KIND kind = CGameFile::examine(ExecutableFile, Settings);
	if (kind == GAME_FILE_PUBLISHED && Options.ReloadOnChange && !own)
	{
		fprintf(stderr, "prismora-player: --reload-on-change plays a bare scene document, and %s is a published "
						"game (prismora-publish --extract gives its document)\n", Options.PlayFile.c_str());
		Succeeded = false;
		RefusedFile = true;
		return;
	}
	if (kind == GAME_FILE_PUBLISHED)
		return;
	if (own)
	{
		// The player's own executable plays only what a record appended to it names.
		Settings = SPlayerSettings();
		return;
	}
	// Neither a published game nor a document: refused like an unreadable file, not played as an empty one.
	if (kind != GAME_FILE_DOCUMENT)
	{
		fprintf(stderr, "prismora-player: cannot play %s: %s\n", Options.PlayFile.c_str(),
			kind == GAME_FILE_EMPTY ? "the file is empty"
									: "neither a published game nor a scene document (no header at byte 0)");
		Succeeded = false;
	}
	// A bare document: the defaults, with the whole file as the document.
}

io::IReadFile* CPlayer::openAppendedArchive() const
{
	if (!Device || (!Settings.Valid && Options.PlayFile.size() == 0))
		return 0;
	return CGameFile::openDocument(ExecutableFile, Settings, Device->getFileSystem());
}

bool CPlayer::createDevice()
{
	const bool fullscreen = Settings.Fullscreen && !Options.Windowed;
	const video::E_DRIVER_TYPE wanted = Options.HasDriver ? Options.Driver : Settings.getDriverType();
	// A record may ask for any size, and a software driver allocates its buffers for all of it; only the
	// null driver has no screen to fit.
	const core::dimension2d<u32> desktop =
		wanted == video::EDT_NULL ? core::dimension2d<u32>(0, 0) : CDesktopSize::query();
	SIrrlichtCreationParameters parameters;
	parameters.WindowSize = Settings.getWindowSize(desktop);
	if (static_cast<s64>(parameters.WindowSize.Width) != Settings.Width ||
		static_cast<s64>(parameters.WindowSize.Height) != Settings.Height)
	{
		c8 screen[64] = "no screen to fit";
		if (desktop.Width > 0)
			snprintf(screen, sizeof(screen), "screen %u x %u", desktop.Width, desktop.Height);
		c8 line[192];
		snprintf(line, sizeof(line), "Window size %d x %d clamped to %u x %u (%s, at most %u per side)", Settings.Width,
			Settings.Height, parameters.WindowSize.Width, parameters.WindowSize.Height, screen,
			SPlayerSettings::MAX_WINDOW_SIDE);
		Console.print(line);
	}
	parameters.Bits = Settings.ColorBits;
	parameters.ZBufferBits = Settings.ZBufferBits;
	parameters.Vsync = Settings.VSync;
	parameters.AntiAlias = Settings.getAntiAliasSamples();
	parameters.WithAlphaChannel = false;
	parameters.IgnoreInput = false;
	parameters.HighPrecisionFPU = false;
	parameters.EventReceiver = this;
	parameters.WindowId = 0;

	std::vector<SDeviceAttempt> ladder;
	const SDeviceAttempt steps[] = {
		{ wanted, fullscreen, Settings.Stencil },
		{ DIRECT3D8_HERE, fullscreen, Settings.Stencil },
		{ video::EDT_OPENGL, fullscreen, Settings.Stencil },
		{ DIRECT3D8_HERE, false, Settings.Stencil },
		{ video::EDT_OPENGL, false, Settings.Stencil },
		{ DIRECT3D8_HERE, false, false },
		{ video::EDT_OPENGL, false, false },
		// Where no OpenGL exists at all, the software rasterizer still gives a window.
		{ video::EDT_BURNINGSVIDEO, false, false },
	};
	for (const SDeviceAttempt& step : steps)
	{
		bool seen = false;
		for (const SDeviceAttempt& done : ladder)
			seen = seen || done == step;
		if (!seen)
			ladder.push_back(step);
	}

	for (const SDeviceAttempt& attempt : ladder)
	{
		parameters.DriverType = attempt.Driver;
		parameters.Fullscreen = attempt.Fullscreen;
		parameters.Stencilbuffer = attempt.Stencil;
		Device = createDeviceEx(parameters);
		if (Device && !Device->getVideoDriver())
		{
			Device->closeDevice();
			Device->run();
			Device->drop();
			Device = 0;
		}
		if (Device)
			return true;
		if (attempt.Driver == video::EDT_NULL)
			break;
	}
	return false;
}

void CPlayer::attachWindowTitle()
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	if (driver->getDriverType() == video::EDT_NULL)
		return;
	const unsigned long window = driver->getExposedVideoData().OpenGLLinux.X11Window;
	if (driver->getDriverType() == video::EDT_OPENGL && window && WindowTitle.attach(window))
		return;
	// The software drivers do not tell their window: a caption only this process uses finds it.
	c8 marker[64];
	snprintf(marker, sizeof(marker), "prismora-player window %ld", static_cast<long>(getpid()));
	Device->setWindowCaption(core::stringw(marker).c_str());
	// The pointer query waits for the server's answer on Irrlicht's connection, so the server has the name.
	Device->getCursorControl()->getPosition();
	// Found at once on a free machine; a busy X server (a loaded test machine) may take seconds to show it,
	// and without the window the caption could not be UTF-8.
	if (!WindowTitle.attachByName(marker, 10000))
		printProblem("The window was not found on the display: its title is set only as WM_NAME");
}

core::stringw CPlayer::composeLoadingText(const core::stringc& recordText)
{
	core::stringc text = recordText;
	const core::stringc marker("$PROGRESS$");
	for (s32 at = text.find(marker.c_str()); at >= 0; at = text.find(marker.c_str()))
		text = text.subString(0, at) + text.subString(at + marker.size(), text.size() - at - marker.size());
	return CTextConversion::utf8ToWide(text);
}

void CPlayer::drawLoadingScreen()
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	driver->beginScene(true, true, Settings.LoadingColor);
	const core::stringw text = composeLoadingText(Settings.LoadingText);
	gui::IGUIFont* font = Device->getGUIEnvironment()->getBuiltInFont();
	const core::dimension2d<u32> screen = driver->getScreenSize();
	if (font)
		font->draw(text, core::rect<s32>(0, 0, screen.Width, screen.Height), video::SColor(0xFFFFFFFF), true, true,
			0);
	driver->endScene();
	updateWindowCaption(true);
}

core::stringc CPlayer::composeCaption(const core::stringc& title, bool loading, bool closeOnEscape,
	bool showFrameRate, s32 framesPerSecond)
{
	core::stringc caption = title;
	if (loading)
		caption += "Prismora Engine, Loading...";
	else if (closeOnEscape)
		caption += " - Testing. Press ESCAPE to close";
	if (!loading && showFrameRate)
	{
		caption += " - FPS:";
		caption += framesPerSecond;
	}
	return caption;
}

void CPlayer::updateWindowCaption(bool loading)
{
	if (!Device)
		return;
	const core::stringc title = Document ? Document->getSettings().Title : core::stringc();
	const bool showFrameRate = Options.ShowFrameRate || (Document && Document->getSettings().showsFrameRate());
	const s32 fps = Device->getVideoDriver() ? Device->getVideoDriver()->getFPS() : 0;
	const core::stringc caption = composeCaption(title, loading, CloseOnEscape, showFrameRate, fps);
	if (CaptionSet && caption == LastCaption)
		return;
	Device->setWindowCaption(CTextConversion::utf8ToWide(caption).c_str());
	WindowTitle.set(caption);
	LastCaption = caption;
	CaptionSet = true;
}

void CPlayer::printToConsole(const wchar_t* text)
{
	Console.print(text);
}

void CPlayer::createScriptEngine()
{
	// One attempt: an engine that could not start is reported once (by getScriptEngine, when first asked
	// for), not at every action or frame.
	ScriptEngineTried = true;
	if (!Device)
		return;
	ScriptEngine = new CSpidermonkeyScriptEngine(Device, SoundEngine, true, false);
	if (!ScriptEngine->isReady())
	{
		ScriptEngine->drop();
		ScriptEngine = 0;
		return;
	}
	ScriptEngine->setTimeLimit(Options.ScriptTimeout * 1000);
	ScriptEngine->setMemoryLimit(Options.ScriptMemory);
	registerNativeTable(ScriptEngine, getPlayerNatives());
	if (CurrentSceneManager)
		ScriptEngine->setSceneManager(CurrentSceneManager);
	Run.prepareScript(ScriptEngine);
}

IScriptEngine* CPlayer::getScriptEngine()
{
	if (!ScriptEngineTried)
		createScriptEngine();
	if (!ScriptEngineAsked && Device && !ScriptEngine)
		Console.print("Could not start the script engine: scripts will not run.");
	ScriptEngineAsked = true;
	return ScriptEngine;
}

void CPlayer::runStartupScript()
{
	if (Options.ScriptFile.size())
	{
		core::stringc reason;
		CPosixReadFile* file = CPosixReadFile::open(Options.ScriptFile, &reason);
		if (!file)
		{
			const core::stringc line =
				core::stringc("Warning: could not open script file ") + Options.ScriptFile + " (" + reason + ")";
			printProblem(line.c_str());
		}
		else
		{
			std::vector<c8> text;
			c8 buffer[65536];
			for (s32 n; (n = file->read(buffer, sizeof(buffer))) > 0;)
				text.insert(text.end(), buffer, buffer + n);
			file->drop();
			// An empty file changes nothing: the document's own script runs.
			if (!text.empty())
			{
				Document->setScript(core::stringc(text.data(), static_cast<u32>(text.size())));
				ScriptName = Options.ScriptFile;
			}
		}
	}
	if (Document && Document->getScript().size() && getScriptEngine())
		ScriptEngine->executeCodeAs(Document->getScript().c_str(), ScriptName.c_str());
}

void CPlayer::run()
{
	if (!Device)
		return;
	video::IVideoDriver* driver = Device->getVideoDriver();
	ITimer* timer = Device->getTimer();
	// A null device has no window that could be inactive; runs for tooling (a frame count or a
	// screenshot) draw whether or not a window manager ever activates the window.
	const bool windowless = driver->getDriverType() == video::EDT_NULL;
	// A game played beside the editor it is written in follows every save while the editor has the focus.
	const bool drawsInactive = windowless || Options.Frames || Options.Screenshot.size() || Options.ReloadOnChange ||
		Run.getInput().isReplaying();
	// With fixed steps and a frame count, time is the clock's own: frames need no real-time pacing.
	const bool backToBack = Options.FixedStep && Options.Frames;
	u32 lastFrame = timer->getRealTime() - 16;
	u32 lastShown = lastFrame;
	while (Device->run())
	{
		if (Watching)
			checkForChanges();
		Run.getInput().pollFocus();
		if (!drawsInactive && !Device->isWindowActive())
		{
			Device->sleep(100, false);
			continue;
		}
		const u32 now = timer->getRealTime();
		if (!backToBack && now - lastFrame < 16)
		{
			Device->sleep(1, false);
			continue;
		}
		lastFrame = now;
		// Back-to-back frames are all drawn, but shown at the normal pace only: handing every one to the
		// window (a copy through the X server for the software drivers) would cost more than drawing it.
		const bool last = Options.Frames && FramesDrawn + 1 >= Options.Frames;
		const bool present = !backToBack || last || now - lastShown >= 16;
		if (present)
			lastShown = now;
		Run.getInput().beginFrame();
		Clock->beginFrame();
		if (Trace)
			Trace->setFrame(FramesDrawn + 1, Clock->getTime());
		drawFrame(driver, present);
		if (Options.Frames && FramesDrawn >= Options.Frames)
			Device->closeDevice();
	}
	if (!Run.finish(FramesDrawn))
		Succeeded = false;
	if (Options.Screenshot.size() && !writeScreenshot(driver))
		Succeeded = false;
}

void CPlayer::drawFrame(video::IVideoDriver* driver, bool present)
{
	scene::ISceneManager* sceneManager = CurrentSceneManager;
	if (sceneManager)
		sceneManager->grab();
	const video::SColor clear = sceneManager ? getBackgroundColor(sceneManager) : video::SColor(0xFF000000);
	// Sounds started while the scene animates are heard from the camera from their first sample, not from
	// where the listener was left (the origin, before the first frame).
	updateListener();
	driver->beginScene(true, true, clear);
	if (sceneManager)
		CSceneManagerExtension::get(sceneManager)->drawScene();
	if (ScriptEngine && ScriptHandlers[SCRIPT_FRAME].size())
	{
		// The handler may switch scenes or register another handler: call a copy of the name.
		const core::stringc handler = ScriptHandlers[SCRIPT_FRAME];
		InsideFrameHandler = true;
		callScriptHandler(SCRIPT_FRAME, handler, false, 0);
		InsideFrameHandler = false;
	}
	Device->getGUIEnvironment()->drawAll();
	if (MessageLine.size())
		drawMessageLine(driver);

	++FramesDrawn;
	Console.countFrame(Device->getTimer()->getRealTime());
	const bool lastFrame = Options.Frames && FramesDrawn >= Options.Frames;
	if (Options.Screenshot.size() && (lastFrame || !Options.Frames))
	{
		if (CapturedFrame)
			CapturedFrame->drop();
		CapturedFrame = 0;
		if (driver->getDriverType() == video::EDT_OPENGL)
		{
			// Read the back buffer before it is shown: the front buffer reads back black under Xvfb.
			const core::dimension2d<u32> size = driver->getScreenSize();
			std::vector<u8> pixels(static_cast<size_t>(size.Width) * size.Height * 4);
			glReadBuffer(GL_BACK);
			glPixelStorei(GL_PACK_ALIGNMENT, 1);
			glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
			CapturedFrame = driver->createImage(video::ECF_A8R8G8B8, size);
			for (u32 y = 0; y < size.Height; ++y)
				for (u32 x = 0; x < size.Width; ++x)
				{
					const u8* p = &pixels[(static_cast<size_t>(size.Height - 1 - y) * size.Width + x) * 4];
					CapturedFrame->setPixel(x, y, video::SColor(255, p[0], p[1], p[2]));
				}
		}
		else
			CapturedFrame = driver->createScreenShot();
	}
	if (present)
		driver->endScene();

	updateListener();
	applyPendingCamera();
	Persistence.update();
	if (!Run.endFrame(FramesDrawn, CurrentSceneManager, currentSceneName(), Variables))
	{
		Succeeded = false;
		Device->closeDevice();
	}
	if (Trace)
	{
		writeTraceLine();
		// Input and handlers between frames belong to the frame they act on.
		Trace->setFrame(FramesDrawn + 1, Clock->getTime());
	}
	if (MemoryTraceFile && (FramesDrawn % SPlayerOptions::MEMORY_TRACE_INTERVAL == 0 || lastFrame))
		writeMemoryTraceLine();
	if (Options.ShowFrameRate || (Document && Document->getSettings().showsFrameRate()))
		updateWindowCaption(false);
	if (sceneManager)
		sceneManager->drop();
}

core::stringc CPlayer::currentSceneName() const
{
	for (u32 i = 0; Document && i < Document->getSceneCount(); ++i)
		if (Document->getScene(static_cast<s32>(i))->getSceneManager() == CurrentSceneManager)
			return Document->getScene(static_cast<s32>(i))->getName();
	return core::stringc();
}

void CPlayer::updateListener()
{
	if (!SoundEngine || !CurrentSceneManager)
		return;
	scene::ICameraSceneNode* camera = CurrentSceneManager->getActiveCamera();
	if (!camera)
		return;
	// Before a scene's first animation pass the absolute transforms are not yet computed.
	updateAbsoluteChain(camera);
	const core::vector3df position = camera->getAbsolutePosition();
	SoundEngine->setListenerPosition(position, camera->getTarget() - position, core::vector3df(0, 0, 0),
		camera->getUpVector());
}

bool CPlayer::writeScreenshot(video::IVideoDriver* driver)
{
	if (!CapturedFrame)
	{
		fprintf(stderr, "prismora-player: no frame to write to %s (no frame drawn, or the null driver)\n",
			Options.Screenshot.c_str());
		return false;
	}
	core::stringc reason;
	if (!ScreenshotTarget.write(driver, CapturedFrame, reason))
	{
		fprintf(stderr, "prismora-player: cannot write %s: %s\n", Options.Screenshot.c_str(), reason.c_str());
		return false;
	}
	return true;
}

} // namespace prismora
