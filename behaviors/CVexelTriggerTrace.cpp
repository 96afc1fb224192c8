/*
 * Passes a trigger's firing to the trace sink, naming the behavior through the factory's table and
 * deriving an outcome from its list when none is given. Without a sink, report returns before that
 * work.
 */
#include "behaviors/CVexelTriggerTrace.h"

#include "actions/IPMActionHandler.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "engine/CWrenfoldServices.h"
#include "engine/ITraceSink.h"

#include <cstring>

using namespace irr;

namespace prismora
{

const c8* CVexelTriggerTrace::getBehaviorName(s32 type)
{
	const c8* prefix = "CVexelAnimator";
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
	{
		const CVexelBehaviorFactory::SEntry& entry = CVexelBehaviorFactory::getEntry(i);
		if (entry.Type != type || !entry.ClassName)
			continue;
		// Only a leading prefix is cut, so "CVexelAnimatorTimer" gives "Timer". The result points
		// into the table entry's string, not a copy.
		return strncmp(entry.ClassName, prefix, strlen(prefix)) == 0 ? entry.ClassName + strlen(prefix)
																	 : entry.ClassName;
	}
	return "unknown";
}

void CVexelTriggerTrace::report(const scene::ISceneNodeAnimator* behavior, const scene::ISceneNode* node,
	const c8* cause, const IPMActionHandler* list, const c8* outcome)
{
	ITraceSink* trace = CWrenfoldServices::getTraceSink();
	if (!trace)
		return;
	if (!outcome)
		outcome = list && list->getActionCount() > 0 ? "fired" : "no actions";
	trace->traceTrigger(behavior ? getBehaviorName(static_cast<s32>(behavior->getType())) : "unknown", node, cause,
		outcome);
}

} // namespace prismora
