#ifndef PRISMORA_VEXEL_TRIGGER_CLOCK_H
#define PRISMORA_VEXEL_TRIGGER_CLOCK_H

#include "engine/CSceneManagerExtension.h"

#include <irrlicht.h>

namespace prismora
{

//! Real time in milliseconds as the event triggers see it (click and key expiry, mouse-over polling,
//! timer intervals); compare values only as unsigned differences.
/** The one place the triggers read real time: the scene's timer (the device's, set on the scene
manager's extension by the player). Without one, the time of the last frame drawn. With a fixed step the
device timer's real time still follows the wall clock; switching this function to the player's clock
makes such runs repeat exactly. */
inline irr::u32 getTriggerRealTime(irr::scene::ISceneManager* sceneManager)
{
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(sceneManager);
	if (!extension)
		return 0;
	irr::ITimer* timer = extension->getTimer();
	return timer ? timer->getRealTime() : extension->getTime();
}

} // namespace prismora

#endif
