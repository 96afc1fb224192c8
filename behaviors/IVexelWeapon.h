#ifndef PRISMORA_I_VEXEL_WEAPON_H
#define PRISMORA_I_VEXEL_WEAPON_H

#include <irrlicht.h>

namespace prismora
{

//! What a game actor asks of the shoot action in its attack list: how far it reaches.
/** The actor finds the action with findActionByType and reaches this with dynamic_cast, so behaviors
need not know the action's class. */
class IVexelWeapon
{
public:
	virtual ~IVexelWeapon() {}

	virtual irr::f32 getWeaponRange() const = 0;
};

} // namespace prismora

#endif
