// libFuzzer target: the settings record at the end of a published game and the player's command line.
// Input: command-line arguments separated by NUL bytes, then (when the input is long enough) the last
// SPlayerSettings::RECORD_SIZE bytes as the record. The record is appended to a stand-in executable
// holding the small document (CFuzzScene); the game file reader examines it, and when the arguments
// parse, a whole player plays it on the null driver with those options, its files kept in the sandbox.
#include "support/CFuzzDevice.h"
#include "support/CFuzzPlayer.h"
#include "support/CFuzzSandbox.h"
#include "support/CFuzzScene.h"

#include "document/CGameFile.h"
#include "document/SPlayerSettings.h"
#include "player/CPlayer.h"
#include "player/SPlayerOptions.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{
// Frames a player runs at most: options that ask for more (or for no end) get this many.
const u32 MAX_FRAMES = 3;
const char* const GAME_FILE = "game.bin";

IrrlichtDevice* device()
{
	return CFuzzDevice::getShared();
}

const std::vector<u8>& document()
{
	static const std::vector<u8> bytes = CFuzzScene::createDocument(device());
	return bytes;
}

// A path of the options that names anything but a plain name of the sandbox becomes the fallback.
void confine(core::stringc& path, const core::stringc& fallback)
{
	if (path.size() && !CFuzzSandbox::isPlainName(path))
		path = fallback;
}

core::stringc extensionOf(const core::stringc& path)
{
	const s32 dot = path.findLast('.');
	return dot >= 0 ? path.subString(static_cast<u32>(dot), path.size() - static_cast<u32>(dot)) : core::stringc();
}

// What the player reads of the record without a device: checked here for every input, also those whose
// arguments do not parse.
void examine(const std::vector<u8>& game)
{
	c8* copy = new c8[game.size()];
	memcpy(copy, game.data(), game.size());
	io::IReadFile* file =
		device()->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(game.size()), GAME_FILE, true);
	SPlayerSettings settings;
	CGameFile::examine(file, settings);
	if (io::IReadFile* archive = CGameFile::openDocument(file, settings, device()->getFileSystem()))
	{
		c8 head[16];
		archive->read(head, sizeof(head));
		archive->drop();
	}
	file->drop();
	settings.getDriverType();
	settings.getWindowSize(core::dimension2d<u32>(0, 0));
	settings.getWindowSize(core::dimension2d<u32>(1920, 1080));
	CPlayer::composeLoadingText(settings.LoadingText);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	CFuzzSandbox::addArtifactPrefix(argc, argv);
	CFuzzPlayer::prepareSandbox();
	const std::string script = "var started = 1;\n";
	CFuzzSandbox::get().addFile("script.js", std::vector<u8>(script.begin(), script.end()));
	document();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const size_t recordAt = size >= SPlayerSettings::RECORD_SIZE ? size - SPlayerSettings::RECORD_SIZE : size;
	std::vector<std::string> arguments;
	if (recordAt > 0)
	{
		arguments.emplace_back();
		for (size_t i = 0; i < recordAt && arguments.size() < 64; ++i)
			if (data[i])
				arguments.back() += static_cast<char>(data[i]);
			else
				arguments.emplace_back();
	}
	// The stand-in executable, the document, the record; without a record, the bare document.
	std::vector<u8> game;
	if (recordAt < size)
	{
		static const char executable[64] = "\x7f" "ELF stand-in for the player program";
		game.assign(executable, executable + sizeof(executable));
	}
	game.insert(game.end(), document().begin(), document().end());
	game.insert(game.end(), data + recordAt, data + size);
	examine(game);

	SPlayerOptions options;
	if (!options.parse(arguments) || options.Help || options.Version)
		return 0;
	options.PlayFile = (CFuzzSandbox::get().getPlayFolder() + GAME_FILE).c_str();
	options.HasDriver = true;
	options.Driver = video::EDT_NULL;
	if (options.Frames == 0 || options.Frames > MAX_FRAMES)
		options.Frames = MAX_FRAMES;
	// A script the player runs before the natives are guarded: ours, or a name of nothing (the warning).
	if (options.ScriptFile.size() && (!CFuzzSandbox::isPlainName(options.ScriptFile) ||
			CFuzzSandbox::get().provides(options.ScriptFile.c_str()) || options.ScriptFile == GAME_FILE))
		options.ScriptFile = "script.js";
	confine(options.LogFile, "log.txt");
	confine(options.TraceFile, "trace.txt");
	confine(options.Screenshot, core::stringc("shot") + extensionOf(options.Screenshot));
	confine(options.StoreFolder, "store");
	if (options.StoreFolder.size() == 0)
		options.StoreFolder = "store";
	CFuzzPlayer::play(options, std::function<void(CPlayer&)>(), { { GAME_FILE, &game } });
	return 0;
}
