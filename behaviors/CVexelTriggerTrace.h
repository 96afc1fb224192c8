#ifndef PRISMORA_C_VEXEL_TRIGGER_TRACE_H
#define PRISMORA_C_VEXEL_TRIGGER_TRACE_H

#include <irrlicht.h>

namespace prismora
{

class IPMActionHandler;

//! How trigger behaviors tell the trace that they fired (or why their actions did not run).
class CVexelTriggerTrace
{
public:
	//! Reports to the trace sink when there is one (nothing else happens without --trace). The behavior is
	//! named by its type; outcome 0 means "fired", or "no actions" when the list is 0 or empty.
	static void report(const irr::scene::ISceneNodeAnimator* behavior, const irr::scene::ISceneNode* node,
		const irr::c8* cause, const IPMActionHandler* list, const irr::c8* outcome = 0);
	//! The behavior's class name without "CVexelAnimator" ("OnClick"); "unknown" for other types.
	static const irr::c8* getBehaviorName(irr::s32 type);
};

} // namespace prismora

#endif
