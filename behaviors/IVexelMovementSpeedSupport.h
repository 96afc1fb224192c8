#ifndef PRISMORA_I_VEXEL_MOVEMENT_SPEED_SUPPORT_H
#define PRISMORA_I_VEXEL_MOVEMENT_SPEED_SUPPORT_H

#include <irrlicht.h>

namespace prismora
{

//! The movement speed of the keyboard-controlled movement (behavior 115) and of the game actor (113),
//! as the "#node.movementspeed" variable reads and writes it. The first-person camera (104) is reached
//! through Irrlicht's getMoveSpeed/setMoveSpeed instead.
class IVexelMovementSpeedSupport
{
public:
	virtual ~IVexelMovementSpeedSupport() {}

	//! In the behavior's own unit, as stored in its payload.
	virtual irr::f32 getMovementSpeed() const = 0;
	virtual void setMovementSpeed(irr::f32 speed) = 0;
};

} // namespace prismora

#endif
