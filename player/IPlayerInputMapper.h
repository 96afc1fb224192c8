#ifndef PRISMORA_I_PLAYER_INPUT_MAPPER_H
#define PRISMORA_I_PLAYER_INPUT_MAPPER_H

#include <irrlicht.h>

namespace prismora
{

class CPlayerInput;

//! Turns input of one kind into input the scene already understands (a controller's stick into movement
//! keys, say), inside the player's input path.
/** It sees the device's events and the replayed ones alike, so what it makes is never recorded: a replay
makes it again. What it gives through CPlayerInput::deliver is held and released like real input. */
class IPlayerInputMapper
{
public:
	virtual ~IPlayerInputMapper() {}

	//! Each joystick event that comes through the path, after its state was taken. The device repeats an
	//! unchanged state on every pass of its loop, a replay gives each state once: act on changes.
	virtual void onJoystick(const irr::SEvent::SJoystickEvent& joystick, CPlayerInput& input) = 0;
	//! Before each frame, after the frame's events: for what follows held states (a turn per frame).
	virtual void onFrame(CPlayerInput& input) {}
};

} // namespace prismora

#endif
