#ifndef PRISMORA_VEXEL_TRIGGER_CLOCK_H
#define PRISMORA_VEXEL_TRIGGER_CLOCK_H

#include "engine/CSceneManagerExtension.h"

#include <irrlicht.h>

namespace prismora
{

//! Real time in milliseconds as the event triggers see it (click and key expiry, mouse-over polling,
//! timer intervals); compare values only as unsigned differences.
/** The one place the triggers read real time: the scene's timer, which the player sets on the scene
manager's extension to its own clock (with a fixed step it advances by the step each frame, so runs
repeat exactly). Without one, the time of the last frame drawn. */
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
