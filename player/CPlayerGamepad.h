#ifndef PRISMORA_C_PLAYER_GAMEPAD_H
#define PRISMORA_C_PLAYER_GAMEPAD_H

#include "player/CGamepadMapper.h"
#include "player/IPlayerInputMapper.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

class CPlayer;

//! Game controllers in the player: joystick events become the keys, mouse buttons and camera turns of
//! the scene now playing (see CGamepadMapper), given to the player through its input path.
class CPlayerGamepad : public IPlayerInputMapper
{
public:
	CPlayerGamepad();

	//! Reads the map file (when one is named) into the default map; false with error set when it does not
	//! read. Nothing else is done here, so a bad map is refused before the window opens.
	bool loadMap(const irr::core::stringc& mapFile, std::string& error);

	//! Opens the controllers the device can see when they are to be played with (enabled) or recorded
	//! (open), and says on the log what it found. player (not grabbed) tells the scene and the clock.
	void start(CPlayer* player, bool enabled, bool open);

	// IPlayerInputMapper
	void onJoystick(const irr::SEvent::SJoystickEvent& joystick, CPlayerInput& input) override;
	//! Follows the scene's keys, turns the active camera by the look axes over the frame's time, and lets
	//! go of what an unplugged controller held.
	void onFrame(CPlayerInput& input) override;

	//! A controller is gone: what it held is let go, and its later events are ignored.
	void unplug(irr::u8 joystick, CPlayerInput& input);

	bool isEnabled() const { return Enabled; }
	const CGamepadMapper& getMapper() const { return Mapper; }

private:
	void deliver(CPlayerInput& input);
	irr::core::position2di getCursor() const;
	//! Reads the scene's keys again when the scene, its camera or ESCAPE's meaning changed.
	void followScene();

	SGamepadMap Map;
	CGamepadMapper Mapper;
	CPlayer* Player;
	bool Enabled;
	//! What the scene keys were read from, to read them again when it changes.
	irr::scene::ISceneManager* KeysScene;
	irr::scene::ICameraSceneNode* KeysCamera;
	bool KeysEscapeQuits;
	//! The device file of each opened joystick, by Irrlicht's index.
	irr::core::array<irr::core::stringc> Paths;
	irr::core::array<bool> Gone;
	irr::u32 FramesSinceCheck;
	//! The clock's time at the last frame, for the camera turns.
	irr::u32 LastFrameTime;
	bool FrameSeen;
	irr::core::array<irr::SEvent> Pending;
};

} // namespace prismora

#endif
