#include "TestSupport.h"

#include "player/CPlayerInput.h"
#include "player/IPlayerInputMapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

//! Stands for the player: every event passes the input path first; what it lets through is kept.
class CInputReceiver : public IEventReceiver
{
public:
	explicit CInputReceiver(CPlayerInput& input) : Input(input) {}
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_LOG_TEXT_EVENT)
			return true;
		if (!Input.admit(event))
			return true;
		Handled.push_back(event);
		return false;
	}
	std::vector<SEvent> Handled;

private:
	CPlayerInput& Input;
};

SEvent keyEvent(EKEY_CODE key, bool down)
{
	SEvent event;
	memset(&event, 0, sizeof(event));
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.PressedDown = down;
	return event;
}

SEvent mouseEvent(EMOUSE_INPUT_EVENT kind, s32 x, s32 y)
{
	SEvent event;
	memset(&event, 0, sizeof(event));
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.Event = kind;
	event.MouseInput.X = x;
	event.MouseInput.Y = y;
	return event;
}

SEvent joystickEvent(u8 index, u32 buttons, s16 x)
{
	SEvent event;
	memset(&event, 0, sizeof(event));
	event.EventType = EET_JOYSTICK_INPUT_EVENT;
	event.JoystickEvent.Joystick = index;
	event.JoystickEvent.ButtonStates = buttons;
	event.JoystickEvent.Axis[0] = x;
	event.JoystickEvent.POV = 65535;
	return event;
}

SReplay parseOrFail(const std::string& text)
{
	SReplay replay;
	std::string error;
	EXPECT_TRUE(CReplayFile::parse(text, "test.replay", replay, error)) << error;
	return replay;
}

std::string readFile(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

class PlayerInputTest : public ::testing::Test
{
protected:
	PlayerInputTest() : Device(test::createNullDevice()), Receiver(Input)
	{
		Device->setEventReceiver(&Receiver);
		Input.setDevice(Device);
	}
	~PlayerInputTest() override
	{
		Device->setEventReceiver(0);
		Device->drop();
	}

	IrrlichtDevice* Device;
	CPlayerInput Input;
	CInputReceiver Receiver;
};

// The replay gives its events at their frames and holds back what the window sends meanwhile; mouse
// events and cursor lines put the cursor where the run had it.
TEST_F(PlayerInputTest, ReplayGivesEventsAtTheirFramesAndHoldsBackTheWindows)
{
	Input.startReplay(parseOrFail("prismora-replay 1\nstep 16\n0 key W down\n2 mouse left-down 30 40\n"
								  "2 key W up\n3 cursor 70 80\n3 joystick 1 buttons 0x2 axes 5 0 0 0 0 0 pov 65535\n5 end\n"));
	EXPECT_EQ(Input.getReplayEnd(), 5u);
	Input.beginFrame();
	ASSERT_EQ(Receiver.Handled.size(), 1u);
	EXPECT_TRUE(Input.isKeyHeld(KEY_KEY_W));
	// The window's own input does not reach the player during a replay.
	Device->postEventFromUser(keyEvent(KEY_KEY_A, true));
	Device->postEventFromUser(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN, 1, 1));
	EXPECT_EQ(Receiver.Handled.size(), 1u);
	EXPECT_FALSE(Input.isKeyHeld(KEY_KEY_A));
	Input.beginFrame();
	EXPECT_EQ(Receiver.Handled.size(), 1u);
	Input.beginFrame();
	ASSERT_EQ(Receiver.Handled.size(), 3u);
	EXPECT_EQ(Receiver.Handled[1].MouseInput.Event, EMIE_LMOUSE_PRESSED_DOWN);
	EXPECT_EQ(Device->getCursorControl()->getPosition(), core::position2d<s32>(30, 40));
	EXPECT_FALSE(Receiver.Handled[2].KeyInput.PressedDown);
	EXPECT_TRUE(Input.isButtonHeld(0));
	EXPECT_FALSE(Input.isKeyHeld(KEY_KEY_W));
	Input.beginFrame();
	EXPECT_EQ(Device->getCursorControl()->getPosition(), core::position2d<s32>(70, 80));
	ASSERT_EQ(Receiver.Handled.size(), 4u);
	const SEvent::SJoystickEvent* stick = Input.getJoystickState(1);
	ASSERT_NE(stick, nullptr);
	EXPECT_EQ(stick->ButtonStates, 2u);
	EXPECT_EQ(stick->Axis[0], 5);
	EXPECT_EQ(Input.getJoystickState(0), nullptr);
	EXPECT_EQ(Input.getFrame(), 4u);
}

// Losing the focus gives a release for every key and button still held, once, at the last cursor position;
// what was let go before is not released again.
TEST_F(PlayerInputTest, FocusLossReleasesEverythingHeld)
{
	Input.startReplay(parseOrFail("prismora-replay 1\nstep 16\n0 focus in\n0 key W down\n0 key A down\n0 key A up\n"
								  "0 key 255 down\n1 mouse left-down 10 20\n1 mouse right-down 11 21\n2 focus out\n"
								  "3 focus in\n4 focus out\n"));
	Input.beginFrame();
	Input.beginFrame();
	const size_t before = Receiver.Handled.size();
	EXPECT_EQ(before, 6u);
	Input.beginFrame();
	ASSERT_EQ(Receiver.Handled.size(), before + 4);
	std::vector<s32> keys;
	for (size_t i = before; i < before + 2; ++i)
	{
		EXPECT_EQ(Receiver.Handled[i].EventType, EET_KEY_INPUT_EVENT);
		EXPECT_FALSE(Receiver.Handled[i].KeyInput.PressedDown);
		keys.push_back(Receiver.Handled[i].KeyInput.Key);
	}
	EXPECT_EQ(keys, (std::vector<s32>{ KEY_KEY_W, KEY_NONE }));
	EXPECT_EQ(Receiver.Handled[before + 2].MouseInput.Event, EMIE_LMOUSE_LEFT_UP);
	EXPECT_EQ(Receiver.Handled[before + 2].MouseInput.ButtonStates, static_cast<u32>(EMBSM_RIGHT));
	EXPECT_EQ(Receiver.Handled[before + 3].MouseInput.Event, EMIE_RMOUSE_LEFT_UP);
	EXPECT_EQ(Receiver.Handled[before + 3].MouseInput.X, 11);
	EXPECT_EQ(Receiver.Handled[before + 3].MouseInput.Y, 21);
	EXPECT_FALSE(Input.isKeyHeld(KEY_KEY_W));
	EXPECT_FALSE(Input.isButtonHeld(0) || Input.isButtonHeld(1));
	// Nothing is held the second time.
	Input.beginFrame();
	Input.beginFrame();
	EXPECT_EQ(Receiver.Handled.size(), before + 4);
	EXPECT_FALSE(Input.isFocused());
}

// A record holds every event with the frames drawn before it, and joystick states only when they change;
// played back, it gives the same events at the same frames.
TEST_F(PlayerInputTest, RecordReplaysToTheSameEvents)
{
	char path[] = "/tmp/prismora-record-XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	CPlayerInput recorder;
	CInputReceiver receiver(recorder);
	Device->setEventReceiver(&receiver);
	recorder.setDevice(Device);
	SRunSeeds seeds;
	seeds.Script = 99;
	std::string error;
	ASSERT_TRUE(recorder.startRecording(path, 16, seeds, error)) << error;
	Device->postEventFromUser(keyEvent(KEY_KEY_W, true));
	recorder.beginFrame();
	Device->postEventFromUser(joystickEvent(0, 1, 100));
	Device->postEventFromUser(joystickEvent(0, 1, 100));
	Device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, 5, 6));
	recorder.beginFrame();
	Device->postEventFromUser(joystickEvent(0, 1, 100));
	Device->postEventFromUser(joystickEvent(0, 0, -100));
	Device->postEventFromUser(keyEvent(KEY_KEY_W, false));
	recorder.beginFrame();
	recorder.finish();
	const std::vector<SEvent> live = receiver.Handled;
	EXPECT_EQ(live.size(), 7u);

	const std::string text = readFile(path);
	remove(path);
	EXPECT_NE(text.find("seed script 99\n"), std::string::npos) << text;
	EXPECT_NE(text.find("0 key W down\n"), std::string::npos) << text;
	EXPECT_NE(text.find("1 joystick 0 buttons 0x00000001 axes 100 0 0 0 0 0 pov 65535\n1 mouse move 5 6\n"),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("2 joystick 0 buttons 0x00000000 axes -100 0 0 0 0 0 pov 65535\n2 key W up\n"),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("\n3 end\n"), std::string::npos) << text;

	Device->setEventReceiver(&Receiver);
	SReplay replay = parseOrFail(text);
	EXPECT_EQ(replay.Seeds.Script, 99u);
	Input.startReplay(replay);
	std::vector<size_t> perFrame;
	for (int frame = 0; frame < 3; ++frame)
	{
		Input.beginFrame();
		perFrame.push_back(Receiver.Handled.size());
	}
	// The repeated joystick states are not in the record: one event each for the two states.
	EXPECT_EQ(perFrame, (std::vector<size_t>{ 1, 3, 5 }));
	EXPECT_EQ(Receiver.Handled[4].KeyInput.Key, KEY_KEY_W);
	EXPECT_FALSE(Receiver.Handled[4].KeyInput.PressedDown);
	EXPECT_EQ(Receiver.Handled[3].JoystickEvent.Axis[0], -100);
}

//! Button 0 of any joystick acts as Space; counts the frames it was told of.
class CSpaceMapper : public IPlayerInputMapper
{
public:
	CSpaceMapper() : Down(false), Frames(0) {}
	void onJoystick(const SEvent::SJoystickEvent& joystick, CPlayerInput& input) override
	{
		const bool down = joystick.IsButtonPressed(0);
		if (down == Down)
			return;
		Down = down;
		input.deliver(keyEvent(KEY_SPACE, down));
	}
	void onFrame(CPlayerInput&) override { ++Frames; }
	bool Down;
	u32 Frames;
};

// What a mapper makes of a joystick reaches the player, is held and released like a key, and is never
// recorded (the joystick line is, and a replay makes the key again).
TEST_F(PlayerInputTest, MapperTurnsJoystickEventsIntoHeldInput)
{
	CSpaceMapper mapper;
	Input.setMapper(&mapper);
	Input.startReplay(parseOrFail("prismora-replay 1\nstep 16\n0 focus in\n"
								  "1 joystick 0 buttons 1 axes 0 0 0 0 0 0 pov 65535\n2 focus out\n"));
	Input.beginFrame();
	Input.beginFrame();
	ASSERT_EQ(Receiver.Handled.size(), 2u);
	EXPECT_EQ(Receiver.Handled[0].EventType, EET_KEY_INPUT_EVENT);
	EXPECT_EQ(Receiver.Handled[0].KeyInput.Key, KEY_SPACE);
	EXPECT_EQ(Receiver.Handled[1].EventType, EET_JOYSTICK_INPUT_EVENT);
	EXPECT_TRUE(Input.isKeyHeld(KEY_SPACE));
	Input.beginFrame();
	ASSERT_EQ(Receiver.Handled.size(), 3u);
	EXPECT_FALSE(Receiver.Handled[2].KeyInput.PressedDown);
	EXPECT_FALSE(Input.isKeyHeld(KEY_SPACE));
	EXPECT_EQ(mapper.Frames, 3u);
	Input.setMapper(0);

	char path[] = "/tmp/prismora-record-XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	CPlayerInput recorder;
	CInputReceiver receiver(recorder);
	CSpaceMapper live;
	recorder.setMapper(&live);
	Device->setEventReceiver(&receiver);
	recorder.setDevice(Device);
	std::string error;
	ASSERT_TRUE(recorder.startRecording(path, 16, SRunSeeds(), error)) << error;
	Device->postEventFromUser(joystickEvent(0, 1, 0));
	Device->postEventFromUser(joystickEvent(0, 1, 0));
	recorder.beginFrame();
	recorder.finish();
	Device->setEventReceiver(&Receiver);
	EXPECT_TRUE(recorder.isKeyHeld(KEY_SPACE));
	EXPECT_EQ(receiver.Handled.size(), 3u);
	const std::string text = readFile(path);
	remove(path);
	EXPECT_EQ(text.find(" key "), std::string::npos) << text;
	EXPECT_NE(text.find("0 joystick 0 buttons 0x00000001"), std::string::npos) << text;
}

TEST(PlayerInputRecordTest, UnwritableRecordIsRefused)
{
	CPlayerInput input;
	std::string error;
	EXPECT_FALSE(input.startRecording("/nonexistent/folder/run.replay", 16, SRunSeeds(), error));
	EXPECT_NE(error.find("/nonexistent/folder/run.replay"), std::string::npos);
	EXPECT_FALSE(input.isRecording());
}

} // namespace
