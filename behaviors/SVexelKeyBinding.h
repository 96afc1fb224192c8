#ifndef PRISMORA_S_VEXEL_KEY_BINDING_H
#define PRISMORA_S_VEXEL_KEY_BINDING_H

#include <irrlicht.h>

namespace prismora
{

//! One key action of the walking behaviors (first-person camera, keyboard control) with its two keys.
/** Actions 0 to 4 are forward, backward, left, right and jump; an alternative key of 0 means none. */
struct SVexelKeyBinding
{
	//! The five actions the walking behaviors know.
	static const irr::u32 ACTION_COUNT = 5;

	irr::EKEY_ACTION Action;
	irr::EKEY_CODE KeyCode;
	irr::EKEY_CODE AltKeyCode;

	//! The generic code of a Shift, Ctrl or Alt key; any other key unchanged.
	static irr::EKEY_CODE genericModifier(irr::EKEY_CODE key)
	{
		switch (key)
		{
		case irr::KEY_LSHIFT:
		case irr::KEY_RSHIFT:
			return irr::KEY_SHIFT;
		case irr::KEY_LCONTROL:
		case irr::KEY_RCONTROL:
			return irr::KEY_CONTROL;
		case irr::KEY_LMENU:
		case irr::KEY_RMENU:
			return irr::KEY_MENU;
		default:
			return key;
		}
	}

	//! X11 reports modifiers by side only (KEY_LSHIFT, never KEY_SHIFT): a binding to the generic code
	//! takes either side, and a generic event matches a side-specific binding. Code 0 is no key.
	static bool keyMatches(irr::EKEY_CODE bound, irr::EKEY_CODE pressed)
	{
		if (bound == 0 || pressed == 0)
			return false;
		if (bound == pressed)
			return true;
		const irr::EKEY_CODE family = genericModifier(bound);
		if (family != genericModifier(pressed))
			return false;
		return bound == family || pressed == family;
	}

	//! Whether the key or the alternative key is this key.
	bool matches(irr::EKEY_CODE pressed) const { return keyMatches(KeyCode, pressed) || keyMatches(AltKeyCode, pressed); }

	//! The default map: Up or W, Down or S, Left or A, Right or D, Space.
	static void getDefaults(irr::core::array<SVexelKeyBinding>& out)
	{
		const SVexelKeyBinding defaults[ACTION_COUNT] = {
			{ irr::EKA_MOVE_FORWARD, irr::KEY_UP, irr::KEY_KEY_W },
			{ irr::EKA_MOVE_BACKWARD, irr::KEY_DOWN, irr::KEY_KEY_S },
			{ irr::EKA_STRAFE_LEFT, irr::KEY_LEFT, irr::KEY_KEY_A },
			{ irr::EKA_STRAFE_RIGHT, irr::KEY_RIGHT, irr::KEY_KEY_D },
			{ irr::EKA_JUMP_UP, irr::KEY_SPACE, static_cast<irr::EKEY_CODE>(0) },
		};
		out.clear();
		for (irr::u32 i = 0; i < ACTION_COUNT; ++i)
			out.push_back(defaults[i]);
	}
};

} // namespace prismora

#endif
