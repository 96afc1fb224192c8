/*
 * Checks that CReplayFile turns replay text into entries and entries back into the same text, and
 * that text it cannot read is refused with a message naming the line. The tests hand parse a
 * string and a display name, then look at the SReplay it filled or at the error it left. Valid
 * lines are compared both ways, through formatEntry and field by field. The fault table pins down
 * the wording, so a changed message in the parser has to be changed here too. Only the
 * missing-file test goes through load.
 */
#include "player/CReplayFile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;
using namespace prismora;

namespace
{

const char* const HEAD = "prismora-replay 1\nstep 16\n";

// Every kind of line the player writes reads back to the same entry and the same line.
TEST(ReplayFileTest, EveryEntryReadsBackAsWritten)
{
	// The lines are in the exact form formatEntry writes, since the text itself is compared: F1
	// stands as its code 112, joystick buttons as eight hex digits, the wheel with three decimals.
	// Frame numbers may repeat but must not fall, and 'end' has to stay last. The checks further
	// down pick entries by position, so a line inserted here shifts them.
	const char* const lines[] = {
		"0 key W down char 119",
		"3 key Space up",
		"3 key 112 down shift control",
		"4 key Enter down char 13 control",
		"5 mouse move 207 318",
		"5 mouse left-down 207 318 buttons 1",
		"6 mouse left-up -3 4000 shift",
		"6 mouse right-down 1 2 buttons 2",
		"6 mouse middle-up 1 2",
		"7 mouse wheel 10 20 -1.000",
		"7 mouse left-double 5 5 buttons 1 control",
		"8 joystick 0 buttons 0x00000005 axes 0 -32768 32767 12 -7 0 pov 65535",
		"8 joystick 3 buttons 0xffffffff axes 1 2 3 4 5 6 pov 9000",
		"9 cursor 320 240",
		"9 cursor -10 -20",
		"10 focus out",
		"11 focus in",
		"12 size 800 600",
		"40 end",
	};
	std::string text = HEAD;
	for (const char* line : lines)
		text += std::string(line) + "\n";
	SReplay replay;
	std::string error;
	ASSERT_TRUE(CReplayFile::parse(text, "run.replay", replay, error)) << error;
	// Fatal on a mismatch, because the loop indexes the table by the entry count and the checks
	// after it use indices up to 18.
	ASSERT_EQ(replay.Entries.size(), sizeof(lines) / sizeof(lines[0]));
	EXPECT_EQ(replay.Step, 16u);
	for (size_t i = 0; i < replay.Entries.size(); ++i)
		EXPECT_EQ(CReplayFile::formatEntry(replay.Entries[i]), lines[i]);

	// The round trip would also pass if parse and formatEntry shared one mistake, so some fields
	// are compared with the engine's own constants.
	const SEvent& key = replay.Entries[0].Event;
	EXPECT_EQ(key.EventType, EET_KEY_INPUT_EVENT);
	EXPECT_EQ(key.KeyInput.Key, KEY_KEY_W);
	EXPECT_TRUE(key.KeyInput.PressedDown);
	// Key and character are separate values: the line names the key W but gives character 119, the
	// lower-case 'w'.
	EXPECT_EQ(key.KeyInput.Char, L'w');
	const SEvent& shifted = replay.Entries[2].Event;
	EXPECT_EQ(shifted.KeyInput.Key, KEY_F1);
	EXPECT_TRUE(shifted.KeyInput.Shift && shifted.KeyInput.Control);
	const SEvent& wheel = replay.Entries[9].Event;
	EXPECT_EQ(wheel.MouseInput.Event, EMIE_MOUSE_WHEEL);
	EXPECT_FLOAT_EQ(wheel.MouseInput.Wheel, -1.0f);
	const SEvent& stick = replay.Entries[11].Event;
	EXPECT_EQ(stick.EventType, EET_JOYSTICK_INPUT_EVENT);
	EXPECT_EQ(stick.JoystickEvent.ButtonStates, 5u);
	EXPECT_EQ(stick.JoystickEvent.Axis[1], -32768);
	EXPECT_EQ(stick.JoystickEvent.POV, 65535);
	EXPECT_EQ(replay.Entries[15].Kind, ERE_FOCUS);
	EXPECT_FALSE(replay.Entries[15].Focused);
	// A size entry keeps its width in X, the first number of '12 size 800 600'.
	EXPECT_EQ(replay.Entries[17].X, 800);
	EXPECT_EQ(replay.Entries[18].Kind, ERE_END);
}

TEST(ReplayFileTest, HeaderSeedsCommentsAndLineEnds)
{
	SRunSeeds seeds;
	seeds.Engine = -5;
	// Above 2147483647, so it comes back intact only if it is written and read as unsigned; the
	// engine seed, in contrast, may be negative.
	seeds.CRand = 4000000000u;
	seeds.Script = 7;
	// Mixes a comment ahead of the header, CRLF and LF line ends, runs of blanks, a leading tab
	// and a comment behind an entry. What must remain is just the two key entries, at frames 5 and
	// 6.
	const std::string text = "# a hand-written run\r\n" + CReplayFile::formatHeader(20, seeds) +
		"\r\n  5   key   W   down   # walk\r\n\t6 key W up\n";
	SReplay replay;
	std::string error;
	ASSERT_TRUE(CReplayFile::parse(text, "run.replay", replay, error)) << error;
	EXPECT_EQ(replay.Step, 20u);
	EXPECT_EQ(replay.Seeds.Engine, -5);
	EXPECT_EQ(replay.Seeds.CRand, 4000000000u);
	EXPECT_EQ(replay.Seeds.Script, 7u);
	ASSERT_EQ(replay.Entries.size(), 2u);
	EXPECT_EQ(replay.Entries[0].Frame, 5u);
	EXPECT_FALSE(replay.Entries[1].Event.KeyInput.PressedDown);
	// Seeds not given are the defaults every deterministic run starts from.
	ASSERT_TRUE(CReplayFile::parse(HEAD, "run.replay", replay, error)) << error;
	// The same SReplay still held engine seed -5 and two entries from the first parse, so this
	// also shows that parse resets what it is given.
	EXPECT_EQ(replay.Seeds.Engine, SRunSeeds().Engine);
	EXPECT_TRUE(replay.Entries.empty());
}

// Faults are told as file:line, what was expected and what was found.
TEST(ReplayFileTest, FaultsNameTheLineAndWhatWasExpected)
{
	struct SCase
	{
		// A std::string and not a char pointer, because the last case contains a zero byte, where
		// a plain C string would end.
		std::string Text;
		const char* Message;
	};
	const std::string head = HEAD;
	const SCase cases[] = {
		{ "", "r:1: expected 'prismora-replay 1' as the first line, got an empty file" },
		{ "hello 1\n", "r:1: expected 'prismora-replay 1' as the first line, got 'hello'" },
		{ "prismora-replay 2\n", "r:1: format version 2 is not one this player reads (it reads 1)" },
		{ "prismora-replay 1 extra\n", "r:1: expected the end of the line, got 'extra'" },
		{ "prismora-replay 1\n5 end\n", "r:2: expected a 'step MS' line" },
		{ "prismora-replay 1\nstep 0\n", "r:2: expected milliseconds per frame from 1 to 60000, got '0'" },
		{ head + "seed moon 3\n", "r:3: expected engine, c-rand or script, got 'moon'" },
		{ head + "seed script -1\n", "r:3: expected a seed from 0 to 4294967295, got '-1'" },
		{ head + "1 end\nseed script 1\n", "r:4: expected 'seed' before the first frame's line, got it after" },
		{ head + "x key W down\n", "r:3: expected a frame number, 'step' or 'seed', got 'x'" },
		{ head + "-5 key W down\n", "r:3: expected a frame number, 'step' or 'seed', got '-5'" },
		{ head + "99999999999 key W down\n", "r:3: expected a frame number, 'step' or 'seed', got '99999999999'" },
		{ head + "5\n", "r:3: expected key, mouse, joystick, cursor, focus, size or end, got the end of the line" },
		{ head + "5 teleport\n", "r:3: expected key, mouse, joystick, cursor, focus, size or end, got 'teleport'" },
		{ head + "5 key W sideways\n", "r:3: expected 'down' or 'up', got 'sideways'" },
		{ head + "5 key Foo down\n", "r:3: expected a key name (W, Space, Enter, ...) or a code from 1 to 255, got 'Foo'" },
		{ head + "5 key 256 down\n", "r:3: expected a key name (W, Space, Enter, ...) or a code from 1 to 255, got '256'" },
		{ head + "5 key W down char\n", "r:3: expected a character code from 0 to 1114111, got the end of the line" },
		{ head + "5 key W down loudly\n", "r:3: expected 'char', 'shift', 'control' or the end of the line, got 'loudly'" },
		{ head + "5 mouse fly 1 2\n", "r:3: expected a mouse event (move, left-down, left-up, wheel, ...), got 'fly'" },
		{ head + "5 mouse move 1\n", "r:3: expected the cursor's y, got the end of the line" },
		{ head + "5 mouse wheel 1 2 nan\n", "r:3: expected the wheel's turn (a number), got 'nan'" },
		{ head + "5 mouse move 1 2 buttons 256\n", "r:3: expected the held buttons (a number from 0 to 255), got '256'" },
		{ head + "5 joystick 0 buttons 0 axes 1 2 3\n", "r:3: expected six axis values from -32768 to 32767, got the end of the line" },
		{ head + "5 joystick 0 buttons 0 axes 1 2 3 4 5 40000 pov 0\n", "r:3: expected six axis values from -32768 to 32767, got '40000'" },
		{ head + "5 joystick 256 buttons 0\n", "r:3: expected the joystick's index (0 to 255), got '256'" },
		{ head + "5 joystick 0 knobs 0\n", "r:3: expected 'buttons', got 'knobs'" },
		{ head + "5 joystick 0 buttons 0 axes 0 0 0 0 0 0 pov 70000\n", "r:3: expected the hat's angle in hundredths of a degree, or 65535 for centred, got '70000'" },
		{ head + "5 joystick 0 buttons 0 axes 0 0 0 0 0 0 pov 0 more\n", "r:3: expected the end of the line, got 'more'" },
		{ head + "5 focus maybe\n", "r:3: expected 'in' or 'out', got 'maybe'" },
		{ head + "5 size 0 480\n", "r:3: expected a width from 1 to 1000000, got '0'" },
		{ head + "5 cursor 1 2 3\n", "r:3: expected the end of the line, got '3'" },
		{ head + "12 key W down\n10 key W up\n", "r:4: expected frame 12 or later, got 10" },
		{ head + "0 end\n", "r:3: expected 'end' after at least one frame, got frame 0" },
		{ head + "10 end\n11 key W up\n", "r:4: expected nothing after 'end', got a line for frame 11" },
		{ head + std::string("5 key W\0 down\n", 14), "r:3: expected text, got a zero byte" },
	};
	for (const SCase& c : cases)
	{
		SReplay replay;
		std::string error;
		EXPECT_FALSE(CReplayFile::parse(c.Text, "r", replay, error)) << c.Message;
		// Compares only as much as the case spells out, so a message may continue after it. An
		// error that is too short gives a shorter substring and fails.
		EXPECT_EQ(error.substr(0, strlen(c.Message)), c.Message);
	}
}

TEST(ReplayFileTest, MissingFileIsToldNotThrown)
{
	SReplay replay;
	std::string error;
	EXPECT_FALSE(CReplayFile::load("/nonexistent/run.replay", replay, error));
	EXPECT_NE(error.find("cannot read /nonexistent/run.replay"), std::string::npos) << error;
}

// Events the format has no line for give none, so a record never holds a line it cannot read back.
TEST(ReplayFileTest, EventsWithoutALineGiveNone)
{
	// One entry serves all the cases. The event's data is a union, so the later steps set the type
	// first and then the one field that leaves nothing to write.
	SReplayEntry entry;
	entry.Kind = ERE_EVENT;
	entry.Event.EventType = EET_GUI_EVENT;
	EXPECT_EQ(CReplayFile::formatEntry(entry), "");
	entry.Event.EventType = EET_KEY_INPUT_EVENT;
	// The enumeration's end marker and not a key, so no line can name it; EMIE_COUNT below plays
	// the same part for mouse events.
	entry.Event.KeyInput.Key = KEY_KEY_CODES_COUNT;
	EXPECT_EQ(CReplayFile::formatEntry(entry), "");
	entry.Event.EventType = EET_MOUSE_INPUT_EVENT;
	entry.Event.MouseInput.Event = EMIE_COUNT;
	EXPECT_EQ(CReplayFile::formatEntry(entry), "");
}

} // namespace
