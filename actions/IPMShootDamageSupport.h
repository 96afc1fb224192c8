#ifndef PRISMORA_I_PM_SHOOT_DAMAGE_SUPPORT_H
#define PRISMORA_I_PM_SHOOT_DAMAGE_SUPPORT_H

#include <irrlicht.h>

namespace prismora
{

//! The damage of a Shoot action (type 13), as the "#node.damage" variable reads and writes it.
/** The variable finds the action with IVexelBehavior::findActionByType and reaches this with dynamic_cast. */
class IPMShootDamageSupport
{
public:
	virtual ~IPMShootDamageSupport() {}

	virtual irr::s32 getDamage() const = 0;
	virtual void setDamage(irr::s32 damage) = 0;
};

} // namespace prismora

#endif
