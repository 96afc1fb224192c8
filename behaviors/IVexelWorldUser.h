#ifndef PRISMORA_I_VEXEL_WORLD_USER_H
#define PRISMORA_I_VEXEL_WORLD_USER_H

#include <irrlicht.h>

namespace prismora
{

//! A behavior that collides with or casts rays into the scene's world (collision response, third-person
//! camera, click trigger, game actor). The player hands it the world when the scene is first activated.
class IVexelWorldUser
{
public:
	virtual ~IVexelWorldUser() {}
	//! The scene's world selector (the behavior grabs it); 0 clears it.
	virtual void setWorld(irr::scene::ITriangleSelector* world) = 0;
};

} // namespace prismora

#endif
