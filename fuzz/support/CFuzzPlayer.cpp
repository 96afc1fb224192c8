/*
 * Runs one fuzz input through a complete player on the null driver. prepareSandbox builds the
 * document and its side files and hands them to CFuzzSandbox, and getOptions points a player at
 * them. play then handles a single input from entering the sandbox to leaving it, with the natives
 * guarded before any prepare step or frame. The guards and the list of callable natives read the
 * same three native tables, which is how a guard still finds the function it stands in front of.
 */
#include "CFuzzPlayer.h"
#include "CFuzzSandbox.h"
#include "CFuzzScene.h"

#include "document/CVexelDeserializer.h"
#include "player/CPlayer.h"
#include "scripting/CScriptArguments.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace irr;

namespace prismora
{

namespace
{

const SScriptNativeTable* tables()
{
	// Filled on the first call. The loops in findNative and getCallableNatives use a literal 3, so
	// a table added here has to be counted there too.
	static const SScriptNativeTable all[3] = { getSceneNodeNatives(), getMeshBufferNatives(), getPlayerNatives() };
	return all;
}

const SScriptNativeEntry* findNative(const c8* name)
{
	for (u32 t = 0; t < 3; ++t)
		for (u32 i = 0; i < tables()[t].Count; ++i)
			if (!strcmp(tables()[t].Entries[i].Name, name))
				return &tables()[t].Entries[i];
	return 0;
}

// Calls the real native when the first argument is a plain name (a script string: objects never become
// text, so the native reads the same name the guard checked).
s32 forwardWithPlainName(IScriptEngine* engine, const c8* name)
{
	// The lookup goes to the native tables and not to the engine, where guardNatives has put the
	// guard itself under this name.
	const SScriptNativeEntry* entry = findNative(name);
	CScriptArguments args(engine);
	// The count is tested before argument 0 is read. A refused call returns 0 without reaching the
	// native.
	if (!entry || args.count() == 0 || args->getAttributeType(0) != io::EAT_STRING ||
		!CFuzzSandbox::isPlainName(args.getText(0)))
		return 0;
	return entry->Function(engine);
}

s32 guardedWriteFileContent(IScriptEngine* engine)
{
	return forwardWithPlainName(engine, "pmbWriteFileContent");
}

s32 guardedSetWorkingDirectory(IScriptEngine* engine)
{
	return forwardWithPlainName(engine, "pmbSetWorkingDirectory");
}

s32 refusedSystem(IScriptEngine*)
{
	return 0;
}

} // namespace

void CFuzzPlayer::prepareSandbox()
{
	static bool prepared = false;
	CFuzzSandbox& sandbox = CFuzzSandbox::get();
	if (!prepared)
	{
		prepared = true;
		SIrrlichtCreationParameters parameters;
		parameters.DriverType = video::EDT_NULL;
		parameters.LoggingLevel = ELL_NONE;
		// A temporary device supplies the scene manager and the image writers. The sandbox keeps
		// only bytes, so the device can go once they are made.
		IrrlichtDevice* device = createDeviceEx(parameters);
		sandbox.addFile(CFuzzScene::FILE_NAME, CFuzzScene::createDocument(device));
		for (const auto& file : CFuzzScene::createSideFiles(device))
			sandbox.addFile(file.first, file.second);
		device->drop();
	}
}

SPlayerOptions CFuzzPlayer::getOptions(u32 frames)
{
	SPlayerOptions options;
	options.PlayFile = (CFuzzSandbox::get().getPlayFolder() + CFuzzScene::FILE_NAME).c_str();
	options.HasDriver = true;
	options.Driver = video::EDT_NULL;
	options.Frames = frames;
	options.FixedStep = FRAME_STEP_MS;
	options.StoreFolder = (CFuzzSandbox::get().getPlayFolder() + "store").c_str();
	// To read what a reproducer does: the console lines, appended to this file.
	if (const char* log = getenv("PRISMORA_FUZZ_LOG"))
		options.LogFile = log;
	return options;
}

void CFuzzPlayer::play(const SPlayerOptions& options, const std::function<void(CPlayer&)>& prepare,
	const std::vector<SInputFile>& files)
{
	// enter empties the play folder, so it must come before the input's files are written; those
	// may then replace a kept file of the same name.
	CFuzzSandbox::get().enter();
	for (const SInputFile& file : files)
		CFuzzSandbox::get().writeFile(file.Name, *file.Bytes);
	CPlayer* player = new CPlayer(options);
	if (IScriptEngine* engine = player->getScriptEngine())
	{
		// This comes before prepare because prepare may already run scripts.
		guardNatives(engine);
		static_cast<CSpidermonkeyScriptEngine*>(engine)->setTimeLimit(SCRIPT_TIME_LIMIT_MS);
	}
	if (player->getDevice())
	{
		if (prepare)
			prepare(*player);
		player->run();
	}
	// The player is deleted while the play folder is still the working folder, and also when it
	// got no device and nothing was run.
	delete player;
	CFuzzSandbox::get().leave();
}

void CFuzzPlayer::guardNatives(IScriptEngine* engine)
{
	engine->registerFunction(refusedSystem, "system");
	engine->registerFunction(guardedWriteFileContent, "pmbWriteFileContent");
	engine->registerFunction(guardedSetWorkingDirectory, "pmbSetWorkingDirectory");
}

CVexelDeserializer* CFuzzPlayer::createReader(CPlayer& player, const u8* data, size_t size, const char* name)
{
	IrrlichtDevice* device = player.getDevice();
	// An empty input still gets a one-byte buffer, while the length given to the file stays 0.
	c8* copy = new c8[size ? size : 1];
	if (size)
		memcpy(copy, data, size);
	const std::string path = CFuzzSandbox::get().getPlayFolder() + name;
	// The final true makes the file free the copy when it is destroyed, so the caller's data need
	// not outlive this call.
	io::IReadFile* file =
		device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(size), path.c_str(), true);
	CVexelDeserializer* reader = new CVexelDeserializer(file, device, player.getSoundEngine());
	file->drop();
	return reader;
}

SEvent CFuzzPlayer::makeInputEvent(bool key, bool pressed, u32 code)
{
	SEvent event;
	if (key)
	{
		event.EventType = EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = static_cast<EKEY_CODE>(code);
		event.KeyInput.PressedDown = pressed;
		event.KeyInput.Char = 0;
		event.KeyInput.Shift = false;
		event.KeyInput.Control = false;
		return event;
	}
	// Both arrays are indexed by code % 3 in the order left, right, middle. Code 4 gives 1: a
	// right button event, with ButtonStates 1 << 1 = 2 when pressed and 0 when released.
	static const EMOUSE_INPUT_EVENT down[] = { EMIE_LMOUSE_PRESSED_DOWN, EMIE_RMOUSE_PRESSED_DOWN,
		EMIE_MMOUSE_PRESSED_DOWN };
	static const EMOUSE_INPUT_EVENT up[] = { EMIE_LMOUSE_LEFT_UP, EMIE_RMOUSE_LEFT_UP, EMIE_MMOUSE_LEFT_UP };
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.Event = pressed ? down[code % 3] : up[code % 3];
	event.MouseInput.X = 10;
	event.MouseInput.Y = 10;
	event.MouseInput.Wheel = 0;
	event.MouseInput.ButtonStates = pressed ? 1u << (code % 3) : 0;
	event.MouseInput.Shift = false;
	event.MouseInput.Control = false;
	return event;
}

std::vector<const SScriptNativeEntry*> CFuzzPlayer::getCallableNatives()
{
	std::vector<const SScriptNativeEntry*> natives;
	// Table order is kept, and CFuzzScriptWriter::encodeCall numbers natives by their position in
	// the list it was given. The guarded file and folder natives stay in.
	for (u32 t = 0; t < 3; ++t)
		for (u32 i = 0; i < tables()[t].Count; ++i)
			if (strcmp(tables()[t].Entries[i].Name, "system"))
				natives.push_back(&tables()[t].Entries[i]);
	return natives;
}

} // namespace prismora
