#ifndef PRISMORA_I_VEXEL_DAMAGEABLE_H
#define PRISMORA_I_VEXEL_DAMAGEABLE_H

#include <irrlicht.h>

namespace prismora
{

//! What a bullet needs from the thing it hits: the game actor behavior (113) implements it.
/** A bullet finds it with getAnimatorOfType(node, 113) and dynamic_cast, so the behavior that holds the
health is reached without the bullet knowing its class. */
class IVexelDamageable
{
public:
	virtual ~IVexelDamageable() {}

	//! True while the health is above 0; dead actors are passed through by bullets.
	virtual bool isAlive() const = 0;
	//! Takes damage on behalf of actorNode (the node that carries this behavior). attacker is the node the
	//! damage came from, or 0 when it is unknown or no longer in the scene.
	virtual void applyDamage(irr::s32 damage, irr::scene::ISceneNode* actorNode, irr::scene::ISceneNode* attacker) = 0;
};

} // namespace prismora

#endif
