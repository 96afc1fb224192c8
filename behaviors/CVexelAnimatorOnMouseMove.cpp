/*
 * Polls the cursor and runs one list when it moves onto the node and another when it moves off.
 * The hit test and its two flags are inherited from the click behavior; this class adds the timing
 * and the memory of the last result. Tested and Inside hold that memory, and a list runs only when
 * a new result differs from it. The mouse is sampled and not followed by events, so a quick pass
 * over the node between two samples goes unnoticed.
 */
#include "behaviors/CVexelAnimatorOnMouseMove.h"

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
// The hit test is repeated only after more than this time, which limits its cost per frame.
const u32 CHECK_INTERVAL_MS = 200;
// Six bytes: two flags and an integer written as 0.
const u32 FLAGS_SIZE = 1 + 1 + 4;

// The list is passed by reference so that the member itself changes. The new list is grabbed
// first, in case it is the one already held.
void replaceList(CPMActionHandler*& list, CPMActionHandler* replacement)
{
	if (replacement)
		replacement->grab();
	if (list)
		list->drop();
	list = replacement;
}
} // namespace

CVexelAnimatorOnMouseMove::CVexelAnimatorOnMouseMove(scene::ISceneManager* manager, gui::ICursorControl* cursorControl,
	scene::ISceneNode* node)
	: CVexelAnimatorOnClick(manager, node, false), CursorControl(cursorControl), ActionOnEnterMouse(0),
	  ActionOnLeaveMouse(0), LastCheckTime(0), Tested(false), Inside(false)
{
	// The cursor control is held for the behavior's lifetime; the destructor gives the reference
	// back.
	if (CursorControl)
		CursorControl->grab();
}

CVexelAnimatorOnMouseMove::~CVexelAnimatorOnMouseMove()
{
	if (ActionOnEnterMouse)
		ActionOnEnterMouse->drop();
	if (ActionOnLeaveMouse)
		ActionOnLeaveMouse->drop();
	if (CursorControl)
		CursorControl->drop();
}

SVexelCreatedBehavior CVexelAnimatorOnMouseMove::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorOnMouseMove* behavior = new CVexelAnimatorOnMouseMove(manager, cursorControl);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorOnMouseMove::setActionOnEnterMouse(CPMActionHandler* list)
{
	replaceList(ActionOnEnterMouse, list);
}

void CVexelAnimatorOnMouseMove::setActionOnLeaveMouse(CPMActionHandler* list)
{
	replaceList(ActionOnLeaveMouse, list);
}

void CVexelAnimatorOnMouseMove::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (node != Node)
	{
		// A new node starts over: test at once, silently.
		Node = node;
		// Zero means "not checked yet" and lets the next test through without waiting for the
		// interval.
		LastCheckTime = 0;
		Tested = false;
	}
	if (!CursorControl || !node)
		return;
	const u32 now = getTriggerRealTime(SceneManager);
	// After a check at 1000, a call at 1200 returns and one at 1201 tests again. The unsigned
	// subtraction survives a wrap of the clock: from 4294967290 to 10 is 16 ms.
	if (LastCheckTime != 0 && now - LastCheckTime <= CHECK_INTERVAL_MS)
		return;
	LastCheckTime = now;
	if (isEditorMode(SceneManager))
		return;

	const bool over = isHitAt(node, CursorControl->getPosition());
	// The first result is only a starting point, so a cursor already resting on the node does not
	// count as entering.
	if (!Tested)
	{
		Tested = true;
		Inside = over;
		return;
	}
	if (over == Inside)
		return;
	// Remembered before the list runs and even when there is no list, so each change is handled
	// once.
	Inside = over;
	CPMActionHandler* list = over ? ActionOnEnterMouse : ActionOnLeaveMouse;
	CVexelTriggerTrace::report(this, node, over ? "mouse entered" : "mouse left", list);
	if (list)
		list->execute(node, SceneManager);
}

scene::ISceneNodeAnimator* CVexelAnimatorOnMouseMove::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CVexelAnimatorOnMouseMove* clone =
		new CVexelAnimatorOnMouseMove(newManager ? newManager : SceneManager, CursorControl, node);
	clone->BoundingBoxTestOnly = BoundingBoxTestOnly;
	clone->NoClickWhenOccluded = NoClickWhenOccluded;
	// Each list is cloned separately, and the clone's destructor drops the references returned
	// here.
	clone->ActionOnEnterMouse = ActionOnEnterMouse ? ActionOnEnterMouse->clone() : 0;
	clone->ActionOnLeaveMouse = ActionOnLeaveMouse ? ActionOnLeaveMouse->clone() : 0;
	return clone;
}

void CVexelAnimatorOnMouseMove::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addBool("BoundingBoxTestOnly", BoundingBoxTestOnly);
	// The attribute name differs from the member name. deserializeAttributes looks for this exact
	// text, so change both together.
	out->addBool("NoActionWhenOccluded", NoClickWhenOccluded);
	CPMActionHandler::writeListAttribute(out, "ActionOnEnterMouse", ActionOnEnterMouse, options);
	CPMActionHandler::writeListAttribute(out, "ActionOnLeaveMouse", ActionOnLeaveMouse, options);
}

void CVexelAnimatorOnMouseMove::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("BoundingBoxTestOnly"))
		BoundingBoxTestOnly = in->getAttributeAsBool("BoundingBoxTestOnly");
	if (in->existsAttribute("NoActionWhenOccluded"))
		NoClickWhenOccluded = in->getAttributeAsBool("NoActionWhenOccluded");
	CPMActionHandler::readListAttribute(in, "ActionOnEnterMouse", ActionOnEnterMouse);
	CPMActionHandler::readListAttribute(in, "ActionOnLeaveMouse", ActionOnLeaveMouse);
}

void CVexelAnimatorOnMouseMove::writeData(CVexelSerializer* writer) const
{
	writer->writeBool(BoundingBoxTestOnly);
	writer->writeBool(NoClickWhenOccluded);
	writer->writeInt(0);
	// The leave list comes first here, unlike in the attributes. Both have the same format, so
	// reading them in the other order would silently swap enter and leave.
	CPMActionHandler::writeListField(writer, ActionOnLeaveMouse);
	CPMActionHandler::writeListField(writer, ActionOnEnterMouse);
}

void CVexelAnimatorOnMouseMove::readData(CVexelDeserializer* reader)
{
	if (reader->getBytesLeft() < FLAGS_SIZE)
		return;
	BoundingBoxTestOnly = reader->readBool();
	NoClickWhenOccluded = reader->readBool();
	reader->readInt();
	CPMActionHandler::readListField(reader, ActionOnLeaveMouse);
	CPMActionHandler::readListField(reader, ActionOnEnterMouse);
}

IPMAction* CVexelAnimatorOnMouseMove::findActionByType(s32 actionType) const
{
	// The enter list has priority: the leave list is searched only when the first holds no action
	// of that type.
	IPMAction* found = ActionOnEnterMouse ? ActionOnEnterMouse->findActionByType(actionType) : 0;
	if (!found && ActionOnLeaveMouse)
		found = ActionOnLeaveMouse->findActionByType(actionType);
	return found;
}

} // namespace prismora
