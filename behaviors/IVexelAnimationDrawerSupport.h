#ifndef PRISMORA_I_VEXEL_ANIMATION_DRAWER_SUPPORT_H
#define PRISMORA_I_VEXEL_ANIMATION_DRAWER_SUPPORT_H

#include <irrlicht.h>

namespace prismora
{

//! Draws a behavior's editor gizmos (circles, lines, radii) with 3D lines. The player never calls it.
class IVexelAnimationDrawerSupport
{
public:
	virtual ~IVexelAnimationDrawerSupport() {}
	//! Draws the gizmos of the behavior on node; behaviors that draw nothing keep the empty body.
	virtual void drawAnimation(irr::scene::ISceneNode* node, irr::video::IVideoDriver* driver) {}
};

} // namespace prismora

#endif
