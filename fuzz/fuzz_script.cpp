// libFuzzer target: the script API. The input is decoded into a script of native calls (CFuzzScriptWriter)
// that runs in a whole player over a small document (CFuzzScene) on the null driver for a few frames,
// with the input events it asks for. Nothing a script does may crash the player, leak, or hang it inside
// a native. PRISMORA_FUZZ_PRINT=1 prints each script, to read what a reproducer does.
#include "support/CFuzzPlayer.h"
#include "support/CFuzzSandbox.h"
#include "support/CFuzzScene.h"
#include "support/CFuzzScriptWriter.h"

#include "engine/IScriptEngine.h"
#include "player/CPlayer.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace irr;
using namespace prismora;

namespace
{
// Frames played after the script: the first-frame trigger, timer triggers and frame handlers all run.
const u32 FRAMES = 4;

CFuzzScriptWriter& writer()
{
	static CFuzzScriptWriter* shared = [] {
		SIrrlichtCreationParameters parameters;
		parameters.DriverType = video::EDT_NULL;
		parameters.LoggingLevel = ELL_NONE;
		IrrlichtDevice* device = createDeviceEx(parameters);
		CFuzzScriptWriter* made = new CFuzzScriptWriter(CFuzzPlayer::getCallableNatives(), CFuzzScene::getNodeNames(),
			CFuzzScene::getPropertyNames(device), CFuzzScene::getVariableNames());
		device->drop();
		return made;
	}();
	return *shared;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	CFuzzSandbox::addArtifactPrefix(argc, argv);
	CFuzzPlayer::prepareSandbox();
	writer();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<CFuzzScriptWriter::SInputEvent> events;
	const std::string script = writer().write(data, size, events);
	if (getenv("PRISMORA_FUZZ_PRINT"))
		fprintf(stderr, "%s\n", script.c_str());
	CFuzzPlayer::play(CFuzzPlayer::getOptions(FRAMES), [&](CPlayer& player) {
		// Where the document's own script would run: after the start scene is active, before any frame.
		if (IScriptEngine* engine = player.getScriptEngine())
			engine->executeCode(script.c_str());
		for (const CFuzzScriptWriter::SInputEvent& input : events)
		{
			SEvent event = CFuzzPlayer::makeInputEvent(input.Key, input.Pressed, input.Code);
			player.OnEvent(event);
		}
	});
	return 0;
}
