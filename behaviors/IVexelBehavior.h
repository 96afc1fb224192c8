#ifndef PRISMORA_I_VEXEL_BEHAVIOR_H
#define PRISMORA_I_VEXEL_BEHAVIOR_H

#include "behaviors/IVexelAnimationDrawerSupport.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class IPMAction;

//! What every behavior adds to its Irrlicht animator base (ISceneNodeAnimator, or the first-person camera
//! or collision response interfaces): its payload, editor gizmos, restart and action look-up.
/** Reach it from an animator with dynamic_cast; getType() of the animator is the behavior id. */
class IVexelBehavior : public IVexelSerializationSupport, public IVexelAnimationDrawerSupport
{
public:
	//! Resets part of the run-time state; nothing unless the behavior says otherwise.
	virtual void restart() {}
	//! First action of that type in the behavior's action lists, in the behavior's list order; 0 if none.
	virtual IPMAction* findActionByType(irr::s32 actionType) const { return 0; }
};

//! The behavior interface of an animator, or 0 for Irrlicht's own animators.
inline IVexelBehavior* asVexelBehavior(irr::scene::ISceneNodeAnimator* animator)
{
	return dynamic_cast<IVexelBehavior*>(animator);
}

//! True when the scene manager runs in the editor ("IRR_Editor"); never set by the player.
inline bool isEditorMode(irr::scene::ISceneManager* sceneManager)
{
	return sceneManager && sceneManager->getParameters()->getAttributeAsBool("IRR_Editor");
}

} // namespace prismora

#endif
