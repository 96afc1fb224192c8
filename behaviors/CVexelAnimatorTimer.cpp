/*
 * Runs an action list on a scene node each time more than a set number of real-time milliseconds
 * has gone by. The constructor notes a start time from the trigger clock; animateNode measures
 * each frame against it, moves it to the present and then runs the list. Interval and list go
 * through cloning, attributes and payload, while the running period is not carried over.
 */
#include "behaviors/CVexelAnimatorTimer.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "behaviors/VexelTriggerClock.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

namespace
{
// The interval plus the integer that writeData sets to 0 and readData discards.
const u32 FIXED_SIZE = 4 + 4;

bool hasTriggerClock(scene::ISceneManager* manager)
{
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(manager);
	return extension && extension->getTimer();
}
} // namespace

CVexelAnimatorTimer::CVexelAnimatorTimer(scene::ISceneManager* manager)
	: SceneManager(manager), IntervalMS(5000), Action(0), LastFireTime(getTriggerRealTime(manager)),
	  PeriodStarted(hasTriggerClock(manager))
{
}

CVexelAnimatorTimer::~CVexelAnimatorTimer()
{
	if (Action)
		Action->drop();
}

SVexelCreatedBehavior CVexelAnimatorTimer::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorTimer* behavior = new CVexelAnimatorTimer(manager);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorTimer::setAction(CPMActionHandler* list)
{
	// Grabbing before dropping keeps the list alive when the one already held is passed in again.
	if (list)
		list->grab();
	if (Action)
		Action->drop();
	Action = list;
}

void CVexelAnimatorTimer::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!SceneManager || isEditorMode(SceneManager) || IntervalMS <= 0 || !node)
		return;
	const u32 now = getTriggerRealTime(SceneManager);
	if (!PeriodStarted)
	{
		// Stays false while the scene has no timer, so each such frame restarts the period and
		// nothing fires.
		PeriodStarted = hasTriggerClock(SceneManager);
		LastFireTime = now;
		return;
	}
	// The unsigned difference survives a clock wrap. With 5000, a gap of 5000 still waits and 5001
	// fires.
	if (now - LastFireTime <= static_cast<u32>(IntervalMS))
		return;
	// Set to now instead of advanced by the interval, so a 12000 ms stall at 5000 fires once, not
	// twice.
	LastFireTime = now;
	CVexelTriggerTrace::report(this, node, "interval", Action);
	if (Action)
		Action->execute(node, SceneManager);
}

scene::ISceneNodeAnimator* CVexelAnimatorTimer::createClone(scene::ISceneNode* node, scene::ISceneManager* newManager)
{
	CVexelAnimatorTimer* clone = new CVexelAnimatorTimer(newManager ? newManager : SceneManager);
	clone->IntervalMS = IntervalMS;
	// No grab here, as the destructor's drop releases the reference clone() returned.
	clone->Action = Action ? Action->clone() : 0;
	return clone;
}

void CVexelAnimatorTimer::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addInt("IntervalMS", IntervalMS);
	CPMActionHandler::writeListAttribute(out, "Action", Action, options);
}

void CVexelAnimatorTimer::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("IntervalMS"))
		IntervalMS = in->getAttributeAsInt("IntervalMS");
	CPMActionHandler::readListAttribute(in, "Action", Action);
}

void CVexelAnimatorTimer::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(IntervalMS);
	writer->writeInt(0);
	CPMActionHandler::writeListField(writer, Action);
}

void CVexelAnimatorTimer::readData(CVexelDeserializer* reader)
{
	if (reader->getBytesLeft() < FIXED_SIZE)
		return;
	IntervalMS = reader->readInt();
	reader->readInt();
	CPMActionHandler::readListField(reader, Action);
}

IPMAction* CVexelAnimatorTimer::findActionByType(s32 actionType) const
{
	return Action ? Action->findActionByType(actionType) : 0;
}

} // namespace prismora
