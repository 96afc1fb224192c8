// libFuzzer target: any bytes as a recorded run (the --replay format) and as a state-hash expectation (the
// --expect-hash format). Reading never crashes and either succeeds or names the line; a replay that reads
// is written back line by line and reads again to the same lines, and is played through the input path on
// the null-driver device for up to MAX_FRAMES frames; an expectation that reads is checked against a small
// state for as many frames as it has, up to MAX_FRAMES.
#include "support/CFuzzDevice.h"

#include "player/CPlayerInput.h"
#include "player/CReplayFile.h"
#include "player/CStateHashLog.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{
const u32 MAX_FRAMES = 64;

//! Takes the events the input path gives, as the player would; the window's are refused during replay.
class CReceiver : public IEventReceiver
{
public:
	explicit CReceiver(CPlayerInput& input) : Input(input) {}
	bool OnEvent(const SEvent& event) override { return event.EventType == EET_LOG_TEXT_EVENT || !Input.admit(event); }

private:
	CPlayerInput& Input;
};

void checkNamesALine(const std::string& error, const char* fileName)
{
	// Every fault is "FILE:LINE: ..." or about the file as a whole.
	if (error.compare(0, strlen(fileName) + 1, std::string(fileName) + ":") != 0)
		abort();
}

void playReplay(const SReplay& replay)
{
	std::string text = CReplayFile::formatHeader(replay.Step, replay.Seeds);
	for (const SReplayEntry& entry : replay.Entries)
		text += CReplayFile::formatEntry(entry) + "\n";
	SReplay again;
	std::string error;
	if (!CReplayFile::parse(text, "again", again, error) || again.Entries.size() != replay.Entries.size())
		abort();
	for (size_t i = 0; i < replay.Entries.size(); ++i)
		if (CReplayFile::formatEntry(again.Entries[i]) != CReplayFile::formatEntry(replay.Entries[i]))
			abort();

	IrrlichtDevice* device = CFuzzDevice::getShared();
	video::IVideoDriver* driver = device->getVideoDriver();
	const core::dimension2d<u32> size = driver->getScreenSize();
	IEventReceiver* previous = device->getEventReceiver();
	CPlayerInput input;
	CReceiver receiver(input);
	device->setEventReceiver(&receiver);
	input.setDevice(device);
	input.startReplay(replay);
	for (u32 frame = 0; frame < MAX_FRAMES; ++frame)
		input.beginFrame();
	input.releaseAll();
	device->setEventReceiver(previous);
	driver->OnResize(size);
}

void checkExpectation(const std::string& text)
{
	CStateHashLog expected;
	std::string error;
	if (!expected.parse(text, "e", error))
	{
		checkNamesALine(error, "e");
		return;
	}
	std::vector<SStateItem> items = { { "scene current", "Level" }, { "node /Door", "type fmsh id 11 visible 1" },
		{ "variable score", "int 0" } };
	std::string difference;
	u32 frame = 1;
	for (; frame <= MAX_FRAMES && expected.check(frame, items, difference); ++frame)
		items[1].Value += " x";
	if (difference.empty() && !expected.checkEnd(frame - 1, difference) && difference.empty())
		abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string text(reinterpret_cast<const char*>(data), size);
	SReplay replay;
	std::string error;
	if (CReplayFile::parse(text, "r", replay, error))
		playReplay(replay);
	else
		checkNamesALine(error, "r");
	checkExpectation(text);
	return 0;
}
