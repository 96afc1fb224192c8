#ifndef PRISMORA_I_VEXEL_HEALTH_SUPPORT_H
#define PRISMORA_I_VEXEL_HEALTH_SUPPORT_H

#include <irrlicht.h>

namespace prismora
{

//! The health of a game actor (behavior 113), as the "#node.health" variable reads and writes it.
/** The actor also implements IVexelDamageable: lowering the health through the variable goes through
applyDamage so the hit and die reactions run; setHealth is the quiet path for raising it. */
class IVexelHealthSupport
{
public:
	virtual ~IVexelHealthSupport() {}

	virtual irr::s32 getHealth() const = 0;
	//! Sets the current health without any reaction.
	virtual void setHealth(irr::s32 health) = 0;
};

} // namespace prismora

#endif
