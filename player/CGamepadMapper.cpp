/*
 * Converts whole controller states into key and mouse button events. Each state is stored per
 * joystick; update then counts afresh how many sources hold each code, over all present
 * controllers, and compares the counts with Held to find the presses and releases. New scene keys,
 * unplugging and releasing go through the same comparison, so events stay paired. Look axes bypass
 * it: getLookVelocity reads them from the stored states whenever it is asked.
 */
#include "player/CGamepadMapper.h"

#include <cmath>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Doubles as the size of the count tables, so testing a code against it also guards the index.
const EKEY_CODE NO_KEY = KEY_KEY_CODES_COUNT;

bool isMouseCode(u32 code)
{
	return code == KEY_LBUTTON || code == KEY_RBUTTON || code == KEY_MBUTTON;
}

SEvent makeEvent(u32 code, bool down, const core::position2di& cursor)
{
	SEvent event;
	memset(&event, 0, sizeof(event));
	if (isMouseCode(code))
	{
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.X = cursor.X;
		event.MouseInput.Y = cursor.Y;
		static const EMOUSE_INPUT_EVENT downs[] = { EMIE_LMOUSE_PRESSED_DOWN, EMIE_RMOUSE_PRESSED_DOWN,
			EMIE_MMOUSE_PRESSED_DOWN };
		static const EMOUSE_INPUT_EVENT ups[] = { EMIE_LMOUSE_LEFT_UP, EMIE_RMOUSE_LEFT_UP, EMIE_MMOUSE_LEFT_UP };
		const u32 which = code == KEY_LBUTTON ? 0 : (code == KEY_RBUTTON ? 1 : 2);
		event.MouseInput.Event = down ? downs[which] : ups[which];
		event.MouseInput.ButtonStates = 0;
		return event;
	}
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = static_cast<EKEY_CODE>(code);
	event.KeyInput.PressedDown = down;
	event.KeyInput.Char = code == KEY_SPACE ? L' ' : (code == KEY_RETURN ? L'\r' : 0);
	// Digit codes equal their characters; letters are shifted to lower case, so KEY_KEY_A, 65,
	// gives 97, which is 'a'.
	if ((code >= KEY_KEY_0 && code <= KEY_KEY_9) || (code >= KEY_KEY_A && code <= KEY_KEY_Z))
		event.KeyInput.Char = static_cast<wchar_t>(code >= KEY_KEY_A ? code + ('a' - 'A') : code);
	return event;
}
} // namespace

SGamepadSceneKeys::SGamepadSceneKeys() : Shoot(NO_KEY), EscapeQuits(false)
{
	for (u32 d = 0; d < 4; ++d)
		for (u32 i = 0; i < KEYS_PER_DIRECTION; ++i)
			Move[d][i] = NO_KEY;
	// Without a walking behavior the arrows still reach the script's key handlers.
	Move[0][0] = KEY_UP;
	Move[1][0] = KEY_DOWN;
	Move[2][0] = KEY_LEFT;
	Move[3][0] = KEY_RIGHT;
}

CGamepadMapper::CGamepadMapper(const SGamepadMap& map) : Map(map)
{
	memset(Held, 0, sizeof(Held));
}

// A stick held forward while the scene's key changes from KEY_UP to KEY_KEY_W yields a release of
// the first and a press of the second, without the stick moving.
void CGamepadMapper::setSceneKeys(const SGamepadSceneKeys& keys, core::array<SEvent>& out)
{
	SceneKeys = keys;
	update(core::position2di(0, 0), out);
}

f32 CGamepadMapper::axisValue(const SEvent::SJoystickEvent& state, u32 axis) const
{
	// A raw -32768 divides to slightly below -1, hence the clamp. Values past the dead zone are
	// not rescaled: with a zone of 0.25, a raw 16384 gives about 0.5 and a raw 6553 gives 0.
	const f32 value = core::clamp(static_cast<f32>(state.Axis[axis]) / 32767.0f, -1.0f, 1.0f);
	return std::fabs(value) < Map.DeadZone ? 0.0f : value;
}

void CGamepadMapper::holdTarget(const SGamepadMap::STarget& target, u32 counts[]) const
{
	switch (target.Kind)
	{
	case SGamepadMap::EGT_KEY:
		if (target.Key < NO_KEY)
			++counts[target.Key];
		break;
	case SGamepadMap::EGT_MOUSE_LEFT: ++counts[KEY_LBUTTON]; break;
	case SGamepadMap::EGT_MOUSE_RIGHT: ++counts[KEY_RBUTTON]; break;
	case SGamepadMap::EGT_MOUSE_MIDDLE: ++counts[KEY_MBUTTON]; break;
	case SGamepadMap::EGT_SHOOT:
		if (SceneKeys.Shoot < NO_KEY)
			++counts[SceneKeys.Shoot];
		break;
	case SGamepadMap::EGT_ESCAPE:
		if (SceneKeys.EscapeQuits)
			++counts[KEY_ESCAPE];
		break;
	case SGamepadMap::EGT_MOVE_FORWARD:
	case SGamepadMap::EGT_MOVE_BACKWARD:
	case SGamepadMap::EGT_MOVE_LEFT:
	case SGamepadMap::EGT_MOVE_RIGHT:
		// The subtraction needs the four move kinds to be consecutive and in the order of
		// SGamepadSceneKeys::Move.
		holdDirection(static_cast<u32>(target.Kind - SGamepadMap::EGT_MOVE_FORWARD), counts);
		break;
	default: break;
	}
}

void CGamepadMapper::holdDirection(u32 direction, u32 counts[]) const
{
	// The first unused slot ends the list, so a direction's keys must be filled without gaps.
	for (u32 i = 0; i < SGamepadSceneKeys::KEYS_PER_DIRECTION && SceneKeys.Move[direction][i] < NO_KEY; ++i)
		++counts[SceneKeys.Move[direction][i]];
}

void CGamepadMapper::collectHeld(const SEvent::SJoystickEvent& state, u32 counts[]) const
{
	for (u32 b = 0; b < SGamepadMap::BUTTON_COUNT; ++b)
		if (state.ButtonStates & (1u << b))
			holdTarget(Map.Buttons[b], counts);
	for (u32 a = 0; a < SGamepadMap::AXIS_COUNT; ++a)
	{
		const f32 value = axisValue(state, a);
		if (value == 0.0f)
			continue;
		// For a whole-axis kind the positive target alone describes both halves of the axis; other
		// kinds choose a target by the sign of the value.
		const SGamepadMap::STarget& positive = Map.AxisPositive[a];
		if (positive.Kind == SGamepadMap::EGT_MOVE_X || positive.Kind == SGamepadMap::EGT_MOVE_Y)
		{
			// Stick up is negative: forward (0) and backward (1); left (2) and right (3).
			holdDirection(positive.Kind == SGamepadMap::EGT_MOVE_Y ? (value < 0 ? 0 : 1) : (value < 0 ? 2 : 3), counts);
		}
		else if (!SGamepadMap::isWholeAxis(positive.Kind))
			holdTarget(value > 0 ? positive : Map.AxisNegative[a], counts);
	}
}

// Only a change between zero and nonzero makes an event. With a stick and the d-pad both on KEY_UP
// the count is 2; letting go of the stick leaves 1 and puts out nothing, and letting go of the
// d-pad then puts out the release.
void CGamepadMapper::update(const core::position2di& cursor, core::array<SEvent>& out)
{
	u32 counts[KEY_KEY_CODES_COUNT];
	memset(counts, 0, sizeof(counts));
	for (const SJoystickState& joystick : Joysticks)
		if (joystick.Present && !joystick.Gone)
			collectHeld(joystick.Last, counts);
	// Releases first, so a key that moves from one code to another is never held twice.
	for (u32 code = 0; code < KEY_KEY_CODES_COUNT; ++code)
		if (Held[code] > 0 && counts[code] == 0)
			out.push_back(makeEvent(code, false, cursor));
	for (u32 code = 0; code < KEY_KEY_CODES_COUNT; ++code)
		if (Held[code] == 0 && counts[code] > 0)
			out.push_back(makeEvent(code, true, cursor));
	memcpy(Held, counts, sizeof(Held));
}

void CGamepadMapper::onJoystick(const SEvent::SJoystickEvent& state, const core::position2di& cursor,
	core::array<SEvent>& out)
{
	// Gone is not cleared anywhere in this class, so an unplugged index stays ignored for the
	// mapper's lifetime.
	if (state.Joystick >= MAX_JOYSTICKS || Joysticks[state.Joystick].Gone)
		return;
	Joysticks[state.Joystick].Present = true;
	Joysticks[state.Joystick].Last = state;
	update(cursor, out);
}

void CGamepadMapper::unplug(u8 joystick, const core::position2di& cursor, core::array<SEvent>& out)
{
	if (joystick >= MAX_JOYSTICKS)
		return;
	Joysticks[joystick].Gone = true;
	update(cursor, out);
}

void CGamepadMapper::releaseAll(const core::position2di& cursor, core::array<SEvent>& out)
{
	// Present is set again by the next onJoystick, so a button still down then is pressed anew.
	for (SJoystickState& joystick : Joysticks)
		joystick.Present = false;
	update(cursor, out);
}

// Controllers add up without a limit. An axis at 0.5 with a LookRate of 2 contributes 1.0, one
// window width or height per second.
core::vector2df CGamepadMapper::getLookVelocity() const
{
	core::vector2df velocity(0.0f, 0.0f);
	for (const SJoystickState& joystick : Joysticks)
	{
		if (!joystick.Present || joystick.Gone)
			continue;
		for (u32 a = 0; a < SGamepadMap::AXIS_COUNT; ++a)
		{
			if (Map.AxisPositive[a].Kind == SGamepadMap::EGT_LOOK_X)
				velocity.X += axisValue(joystick.Last, a) * Map.LookRate;
			else if (Map.AxisPositive[a].Kind == SGamepadMap::EGT_LOOK_Y)
				velocity.Y += axisValue(joystick.Last, a) * Map.LookRate;
		}
	}
	return velocity;
}

} // namespace prismora
