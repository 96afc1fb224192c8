#ifndef PRISMORA_C_PLAYER_GAMEPAD_H
#define PRISMORA_C_PLAYER_GAMEPAD_H

#include "player/CGamepadMapper.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! Game controllers in the player: joystick events become the keys, mouse buttons and camera turns of
//! the scene now playing (see CGamepadMapper), delivered to the player's own event handling.
class CPlayerGamepad
{
public:
	CPlayerGamepad();

	//! Reads the map file (when one is named) into the default map; false with error set when it does not
	//! read. Nothing else is done here, so a bad map is refused before the window opens.
	bool loadMap(const irr::core::stringc& mapFile, std::string& error);

	//! Opens the controllers the device can see (unless disabled); says on the log what it found.
	void start(irr::IrrlichtDevice* device, bool enabled);

	//! Takes a joystick event: what it causes in the scene now playing goes to receiver. Other events are
	//! not taken (false).
	bool onEvent(const irr::SEvent& event, irr::scene::ISceneManager* sceneManager, bool escapeQuits,
		irr::IEventReceiver* receiver);

	//! Once per frame before the scene animates: follows the scene's keys, turns the active camera by the
	//! look axes over elapsedMs, and lets go of what an unplugged controller held.
	void onFrame(irr::scene::ISceneManager* sceneManager, bool escapeQuits, irr::u32 elapsedMs,
		irr::IEventReceiver* receiver);

	//! Lets go of everything controllers hold (focus lost).
	void releaseAll(irr::IEventReceiver* receiver);
	//! A controller is gone: what it held is let go, and its later events are ignored.
	void unplug(irr::u8 joystick, irr::IEventReceiver* receiver);

	bool isEnabled() const { return Enabled; }
	const CGamepadMapper& getMapper() const { return Mapper; }

private:
	void deliver(irr::IEventReceiver* receiver);
	//! Reads the scene's keys again when the scene, its camera or ESCAPE's meaning changed.
	void followScene(irr::scene::ISceneManager* sceneManager, bool escapeQuits, irr::IEventReceiver* receiver);
	irr::core::position2di getCursor() const;

	SGamepadMap Map;
	CGamepadMapper Mapper;
	irr::IrrlichtDevice* Device;
	bool Enabled;
	//! What the scene keys were read from, to read them again when it changes.
	irr::scene::ISceneManager* KeysScene;
	irr::scene::ICameraSceneNode* KeysCamera;
	bool KeysEscapeQuits;
	//! The device file of each opened joystick, by Irrlicht's index.
	irr::core::array<irr::core::stringc> Paths;
	irr::core::array<bool> Gone;
	irr::u32 FramesSinceCheck;
	irr::core::array<irr::SEvent> Pending;
};

} // namespace prismora

#endif
