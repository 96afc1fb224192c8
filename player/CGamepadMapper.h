#ifndef PRISMORA_C_GAMEPAD_MAPPER_H
#define PRISMORA_C_GAMEPAD_MAPPER_H

#include "player/SGamepadMap.h"

#include <irrlicht.h>

namespace prismora
{

//! The keys a scene's behaviors react to, which controllers press for it.
struct SGamepadSceneKeys
{
	SGamepadSceneKeys();

	//! For forward, backward, left and right: every key a behavior of the scene moves with (one per
	//! behavior whose own keys differ), ended by the first unused slot (KEY_KEY_CODES_COUNT).
	static const irr::u32 KEYS_PER_DIRECTION = 4;
	irr::EKEY_CODE Move[4][KEYS_PER_DIRECTION];
	//! The key a behavior shoots with; KEY_KEY_CODES_COUNT for none.
	irr::EKEY_CODE Shoot;
	//! Whether ESCAPE closes the player.
	bool EscapeQuits;
};

//! Turns controller states into the key and mouse events the scene's behaviors and scripts take.
/** Irrlicht reports each joystick's whole state; the mapper keeps what every controller holds and puts
out an event only for what changes: a key pressed when a stick passes the dead zone, released when it
comes back. Keys held by several sources (a stick and the d-pad) are released when the last lets go. */
class CGamepadMapper
{
public:
	static const irr::u32 MAX_JOYSTICKS = 8;

	explicit CGamepadMapper(const SGamepadMap& map = SGamepadMap());

	//! The keys of the scene now playing; what controllers hold follows at once (events in out).
	void setSceneKeys(const SGamepadSceneKeys& keys, irr::core::array<irr::SEvent>& out);

	//! One joystick state; the key and mouse events it causes are appended to out, mouse buttons at cursor.
	void onJoystick(const irr::SEvent::SJoystickEvent& state, const irr::core::position2di& cursor,
		irr::core::array<irr::SEvent>& out);

	//! A controller is gone: everything it held is released and its later states are ignored.
	void unplug(irr::u8 joystick, const irr::core::position2di& cursor, irr::core::array<irr::SEvent>& out);

	//! Releases what every controller holds (their states are forgotten until the next one).
	void releaseAll(const irr::core::position2di& cursor, irr::core::array<irr::SEvent>& out);

	//! How far the look axes ask the camera to turn this second, in window widths and heights (positive:
	//! as the mouse moving right and down).
	irr::core::vector2df getLookVelocity() const;

	//! Whether a key or mouse button (1 left, 2 right, 4 middle: Irrlicht's key codes) is held by a controller.
	bool isHeld(irr::EKEY_CODE code) const { return code < irr::KEY_KEY_CODES_COUNT && Held[code] > 0; }

	const SGamepadMap& getMap() const { return Map; }

private:
	struct SJoystickState
	{
		SJoystickState() : Present(false), Gone(false) {}
		bool Present;
		bool Gone;
		irr::SEvent::SJoystickEvent Last;
	};

	//! Adds the codes one state holds to counts.
	void collectHeld(const irr::SEvent::SJoystickEvent& state, irr::u32 counts[]) const;
	//! Adds the scene's keys of a direction of SGamepadSceneKeys::Move.
	void holdDirection(irr::u32 direction, irr::u32 counts[]) const;
	//! Adds what a target holds.
	void holdTarget(const SGamepadMap::STarget& target, irr::u32 counts[]) const;
	//! Recomputes what is held from every present controller and puts out the differences.
	void update(const irr::core::position2di& cursor, irr::core::array<irr::SEvent>& out);
	irr::f32 axisValue(const irr::SEvent::SJoystickEvent& state, irr::u32 axis) const;

	SGamepadMap Map;
	SGamepadSceneKeys SceneKeys;
	SJoystickState Joysticks[MAX_JOYSTICKS];
	//! How many sources hold each code now.
	irr::u32 Held[irr::KEY_KEY_CODES_COUNT];
};

} // namespace prismora

#endif
