/*
 * Checks how controller states become key, mouse button and look input, and how a map file changes
 * that. Each test feeds whole joystick snapshots, built by state(), to a CGamepadMapper and
 * compares the events it appends with a short text made by describe(). The mapper remembers what
 * each controller last reported, so a step's result depends on the steps before it and holds only
 * the differences. The last two tests read map text: one plays a changed map, the other checks the
 * error messages and that a failed parse leaves the defaults in place.
 */
#include "engine/CKeyNameTable.h"
#include "player/CGamepadMapper.h"
#include "player/SGamepadMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// "+Up", "-Space", "+mouse-left@3,4": what came out, in order.
std::string describe(const core::array<SEvent>& events)
{
	std::string text;
	for (u32 i = 0; i < events.size(); ++i)
	{
		const SEvent& e = events[i];
		if (!text.empty())
			text += " ";
		if (e.EventType == EET_KEY_INPUT_EVENT)
			text += std::string(e.KeyInput.PressedDown ? "+" : "-") + CKeyNameTable::findName(e.KeyInput.Key);
		else if (e.EventType == EET_MOUSE_INPUT_EVENT)
		{
			// What is not a press reads as a release, and what is neither left nor right reads as
			// middle, so the text is meaningful for button events only.
			const EMOUSE_INPUT_EVENT m = e.MouseInput.Event;
			const bool down = m == EMIE_LMOUSE_PRESSED_DOWN || m == EMIE_RMOUSE_PRESSED_DOWN || m == EMIE_MMOUSE_PRESSED_DOWN;
			const char* which = (m == EMIE_LMOUSE_PRESSED_DOWN || m == EMIE_LMOUSE_LEFT_UP) ? "left"
				: (m == EMIE_RMOUSE_PRESSED_DOWN || m == EMIE_RMOUSE_LEFT_UP)               ? "right"
																							: "middle";
			text += std::string(down ? "+" : "-") + "mouse-" + which + "@" + std::to_string(e.MouseInput.X) + "," +
				std::to_string(e.MouseInput.Y);
		}
		else
			text += "?";
	}
	return text;
}

// Builds a complete snapshot, not a change: an axis or button left out is at rest, so a later
// state without it releases what it held. The first number of a pair is an index into Axis and
// must lie within that array.
SEvent::SJoystickEvent state(u8 joystick, u32 buttons, std::vector<std::pair<u32, s16>> axes = {})
{
	SEvent::SJoystickEvent s;
	memset(&s, 0, sizeof(s));
	s.Joystick = joystick;
	s.ButtonStates = buttons;
	// In Irrlicht 65535 means a centred hat; the zero left by memset would mean that it points
	// forward.
	s.POV = 65535;
	for (const auto& a : axes)
		s.Axis[a.first] = a.second;
	return s;
}

const s16 FULL = 32767;
// About half deflection, 16384 / 32767 = 0.5, which is outside the default dead zone.
const s16 HALF = 16384;
// 6000 / 32767 is about 0.18, so the same value counts as a push once a map lowers the dead zone
// to 0.1.
const s16 SLIGHT = 6000; // inside the default dead zone of 0.3

struct SStep
{
	SEvent::SJoystickEvent State;
	//! What comes out of this state.
	const char* Expected;
};

struct SCase
{
	const char* Name;
	bool EscapeQuits;
	// KEY_KEY_CODES_COUNT stands for a scene without a shoot key; the west button then gives
	// nothing.
	EKEY_CODE Shoot;
	// Run in order on one mapper, so each expected text lists only what changed since the step
	// before.
	std::vector<SStep> Steps;
};

TEST(GamepadMapperTest, StatesBecomeTheKeysAndButtonsOfTheDefaultMap)
{
	// Releases come before presses, and within each group the keys follow their key codes: Enter
	// (13) before Space (32), Left (37) before Down (40). Axis 1 is negative when pushed forward.
	// A key stays down while any source holds it: d-pad up (bit 13) presses Up, adding the stick
	// or then dropping the d-pad says nothing, and only the centred stick gives "-Up". The same
	// holds for two controllers on one key.
	const std::vector<SCase> cases = {
		{ "stick forward and back to the centre", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 0, { { 1, static_cast<s16>(-FULL) } }), "+Up" }, { state(0, 0), "-Up" } } },
		{ "inside the dead zone is the centre", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 0, { { 0, SLIGHT }, { 1, static_cast<s16>(-SLIGHT) } }), "" },
				{ state(0, 0, { { 0, HALF } }), "+Right" } } },
		{ "a diagonal holds two keys", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 0, { { 0, static_cast<s16>(-HALF) }, { 1, HALF } }), "+Left +Down" },
				{ state(0, 0, { { 0, static_cast<s16>(-HALF) } }), "-Down" } } },
		{ "forward straight to backward releases before it presses", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 0, { { 1, static_cast<s16>(-FULL) } }), "+Up" },
				{ state(0, 0, { { 1, FULL } }), "-Up +Down" } } },
		{ "the d-pad and the stick share a key until both let go", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 1u << 13), "+Up" }, { state(0, 1u << 13, { { 1, static_cast<s16>(-FULL) } }), "" },
				{ state(0, 0, { { 1, static_cast<s16>(-FULL) } }), "" }, { state(0, 0), "-Up" } } },
		{ "an unchanged state says nothing", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 1), "+Space" }, { state(0, 1), "" }, { state(0, 0), "-Space" } } },
		{ "south and east are Space and Enter", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 1 | 2), "+Enter +Space" }, { state(0, 2), "-Space" } } },
		{ "west is the scene's shoot key", false, KEY_KEY_F, { { state(0, 4), "+F" }, { state(0, 0), "-F" } } },
		{ "west does nothing in a scene that does not shoot", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 4), "" }, { state(0, 0), "" } } },
		{ "start is ESCAPE where ESCAPE quits", true, KEY_KEY_CODES_COUNT,
			{ { state(0, 1u << 7), "+Escape" }, { state(0, 0), "-Escape" } } },
		{ "start does nothing where ESCAPE does not quit", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 1u << 7), "" } } },
		{ "the shoulders are the mouse buttons at the cursor", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 1u << 4), "+mouse-left@3,4" }, { state(0, 1u << 5), "-mouse-left@3,4 +mouse-right@3,4" },
				{ state(0, 0), "-mouse-right@3,4" } } },
		{ "two controllers holding one key release it when the last lets go", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 1), "+Space" }, { state(1, 1), "" }, { state(0, 0), "" }, { state(1, 0), "-Space" } } },
		{ "the d-pad's buttons walk", false, KEY_KEY_CODES_COUNT,
			{ { state(0, (1u << 11) | (1u << 14)), "+Left +Down" }, { state(0, 1u << 12), "-Left -Down +Right" } } },
		{ "the right stick presses nothing", false, KEY_KEY_CODES_COUNT,
			{ { state(0, 0, { { 3, FULL }, { 4, FULL } }), "" } } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// A new mapper for each case, so nothing held at the end of one leaks into the next.
		CGamepadMapper mapper;
		SGamepadSceneKeys keys;
		keys.EscapeQuits = c.EscapeQuits;
		keys.Shoot = c.Shoot;
		core::array<SEvent> out;
		// Nothing is held yet, so changing the scene's keys must not send any event.
		mapper.setSceneKeys(keys, out);
		EXPECT_EQ(describe(out), "");
		for (size_t i = 0; i < c.Steps.size(); ++i)
		{
			// The mapper appends to the array, so it is emptied to see this step alone.
			out.clear();
			mapper.onJoystick(c.Steps[i].State, core::position2di(3, 4), out);
			EXPECT_EQ(describe(out), c.Steps[i].Expected) << "step " << i;
		}
	}
}

TEST(GamepadMapperTest, SceneKeysPressEveryWalkerAndFollowASceneChange)
{
	SGamepadSceneKeys keys;
	// The first index is the direction, 0 being forward; the second tells apart several keys for
	// that direction. One push presses them all, as scenes may have walkers with different keys.
	keys.Move[0][0] = KEY_KEY_I;
	keys.Move[0][1] = KEY_UP;
	CGamepadMapper mapper;
	core::array<SEvent> out;
	mapper.setSceneKeys(keys, out);
	mapper.onJoystick(state(0, 0, { { 1, static_cast<s16>(-FULL) } }), core::position2di(0, 0), out);
	EXPECT_EQ(describe(out), "+Up +I");

	// A scene whose walker uses W: the held stick lets go of the old keys and holds the new one.
	SGamepadSceneKeys other;
	other.Move[0][0] = KEY_KEY_W;
	out.clear();
	// No new joystick state is needed: the mapper applies the new keys to the stick position it
	// remembers. Up is released too, since the new scene no longer names it.
	mapper.setSceneKeys(other, out);
	EXPECT_EQ(describe(out), "-Up -I +W");
}

TEST(GamepadMapperTest, UnplugAndReleaseLetGoOfWhatWasHeld)
{
	CGamepadMapper mapper;
	core::array<SEvent> out;
	mapper.onJoystick(state(0, 1 | (1u << 4), { { 1, static_cast<s16>(-FULL) } }), core::position2di(7, 8), out);
	// The second controller holds Enter alone, so unplugging the first must leave it down. The
	// array is not cleared in between, hence both results in one text.
	mapper.onJoystick(state(1, 2), core::position2di(7, 8), out);
	EXPECT_EQ(describe(out), "+mouse-left@7,8 +Space +Up +Enter");

	out.clear();
	// The mouse release carries the cursor position given here, 9,9, and not the 7,8 of the press.
	mapper.unplug(0, core::position2di(9, 9), out);
	EXPECT_EQ(describe(out), "-mouse-left@9,9 -Space -Up");
	EXPECT_FALSE(mapper.isHeld(KEY_SPACE));
	EXPECT_TRUE(mapper.isHeld(KEY_RETURN));
	// The driver keeps reporting an unplugged controller's last state: it is ignored from now on.
	out.clear();
	mapper.onJoystick(state(0, 1), core::position2di(0, 0), out);
	EXPECT_EQ(describe(out), "");

	out.clear();
	mapper.releaseAll(core::position2di(0, 0), out);
	EXPECT_EQ(describe(out), "-Enter");
	// After a release everything held must be pushed again to count.
	out.clear();
	// This state equals the last one seen before releaseAll, which would normally say nothing. It
	// presses Enter again because the release also forgets what was held.
	mapper.onJoystick(state(1, 2), core::position2di(0, 0), out);
	EXPECT_EQ(describe(out), "+Enter");
}

TEST(GamepadMapperTest, TheRightStickGivesALookVelocityOutsideTheDeadZone)
{
	CGamepadMapper mapper;
	core::array<SEvent> out;
	// Axis 3 at full gives the whole LookRate; axis 4 at -0.18 is inside the dead zone and gives
	// exactly zero.
	mapper.onJoystick(state(0, 0, { { 3, FULL }, { 4, static_cast<s16>(-SLIGHT) } }), core::position2di(0, 0), out);
	const core::vector2df look = mapper.getLookVelocity();
	EXPECT_FLOAT_EQ(look.X, SGamepadMap().LookRate);
	EXPECT_FLOAT_EQ(look.Y, 0.0f);
	mapper.onJoystick(state(0, 0, { { 4, static_cast<s16>(-HALF) } }), core::position2di(0, 0), out);
	// The deflection is used as it is, not rescaled from the edge of the dead zone: half gives
	// -0.5 times the rate, where rescaling would give (0.5 - 0.3) / 0.7, about 0.29.
	EXPECT_NEAR(mapper.getLookVelocity().Y, -0.5f * SGamepadMap().LookRate, 1e-3f);
	EXPECT_FLOAT_EQ(mapper.getLookVelocity().X, 0.0f);
}

TEST(GamepadMapperTest, AMapFileChangesWhatItNames)
{
	SGamepadMap map;
	std::string error;
	// Swaps the sticks' sideways axes and covers comments on their own line and after a command.
	ASSERT_TRUE(map.parse("prismora-gamepad-map 1\n"
						  "# the north button opens the map\n"
						  "button 3 key M\n"
						  "button 0 none\n"
						  "axis 2+ key Q    # left trigger\n"
						  "axis 0 look-x\n"
						  "axis 3 move-x\n"
						  "dead-zone 0.1\n",
		"pad.map", error))
		<< error;
	CGamepadMapper mapper(map);
	core::array<SEvent> out;
	// Bits 0 and 3 are south and north. Axis 3 at -0.18 passes the new dead zone of 0.1 and now
	// walks left, where the default map would have ignored it.
	mapper.onJoystick(state(0, 1 | 8, { { 2, FULL }, { 3, static_cast<s16>(-SLIGHT) } }), core::position2di(0, 0), out);
	// South does nothing now, north is M, the trigger Q, the right stick walks with a smaller dead zone.
	EXPECT_EQ(describe(out), "+Left +M +Q");
	out.clear();
	// Axis 0 now only turns the view, so a full push adds no "+Right" to the releases.
	mapper.onJoystick(state(0, 0, { { 0, FULL } }), core::position2di(0, 0), out);
	EXPECT_EQ(describe(out), "-Left -M -Q");
	EXPECT_FLOAT_EQ(mapper.getLookVelocity().X, map.LookRate);
}

TEST(GamepadMapperTest, AMapFileThatDoesNotReadSaysWhereAndChangesNothing)
{
	const struct
	{
		const char* Text;
		// Only the start of the message, so a case may stop before the part it does not care
		// about. The line number counts blank lines: in the "button 32" text the bad line is the
		// third.
		const char* Error;
	} cases[] = {
		{ "", "pad.map:1: expected \"prismora-gamepad-map 1\"" },
		{ "button 0 key A\n", "pad.map:1: expected \"prismora-gamepad-map 1\"" },
		{ "prismora-gamepad-map 2\n", "pad.map:1: expected \"prismora-gamepad-map 1\"" },
		{ "prismora-gamepad-map 1\n\nbutton 32 key A\n", "pad.map:3: expected a button number from 0 to 31" },
		{ "prismora-gamepad-map 1\nbutton -1 key A\n", "pad.map:2: expected a button number" },
		{ "prismora-gamepad-map 1\naxis 6 move-x\n", "pad.map:2: expected an axis number from 0 to 5" },
		{ "prismora-gamepad-map 1\nbutton 1 key\n", "pad.map:2: expected a key name after key" },
		{ "prismora-gamepad-map 1\nbutton 1 key Left Mouse Button\n", "pad.map:2: expected a key name" },
		{ "prismora-gamepad-map 1\nbutton 1 key F13\n", "pad.map:2: expected a key name" },
		{ "prismora-gamepad-map 1\nbutton 1 jump\n", "pad.map:2: expected none, key NAME" },
		{ "prismora-gamepad-map 1\nbutton 1\n", "pad.map:2: expected what button 1 does" },
		{ "prismora-gamepad-map 1\nbutton 1 move-x\n", "pad.map:2: move-x takes a whole axis" },
		{ "prismora-gamepad-map 1\naxis 1- look-y\n", "pad.map:2: look-y takes a whole axis" },
		{ "prismora-gamepad-map 1\nbutton 1 shoot now\n", "pad.map:2: expected nothing after shoot" },
		{ "prismora-gamepad-map 1\ndead-zone 1.5\n", "pad.map:2: expected dead-zone and a number from 0 to 0.95" },
		{ "prismora-gamepad-map 1\nlook-rate fast\n", "pad.map:2: expected look-rate and a number" },
		{ "prismora-gamepad-map 1\nswap 1 2\n", "pad.map:2: expected button, axis, dead-zone or look-rate" },
		{ "prismora-gamepad-map 1\nbutton 1 key A\nbutton 99 none\n", "pad.map:3:" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		SGamepadMap map;
		std::string error;
		EXPECT_FALSE(map.parse(c.Text, "pad.map", error));
		// Compares just the length of the expected prefix; a shorter message fails as well.
		EXPECT_EQ(error.compare(0, strlen(c.Error), c.Error), 0) << error;
		// Nothing taken from a file that does not read, not even its good lines.
		EXPECT_EQ(map.Buttons[1].Kind, SGamepadMap::EGT_KEY);
		// Return is the default of button 1. The last case sets it to A on a good line before the
		// bad one, so this fails if parse writes into the map as it goes.
		EXPECT_EQ(map.Buttons[1].Key, KEY_RETURN);
	}
}

} // namespace
