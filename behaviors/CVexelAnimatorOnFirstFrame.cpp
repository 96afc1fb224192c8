/*
 * Runs an action list on the first animateNode call and then stays idle, with Done as the latch.
 * The editor and reload checks come after the latch is set, so a suppressed run is used up and not
 * postponed. The flag and the list are saved both as named attributes and as a binary payload
 * whose read and write order must match.
 */
#include "behaviors/CVexelAnimatorOnFirstFrame.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

namespace
{
// Five bytes: the AlsoOnReload flag and an integer written as 0.
const u32 FIXED_SIZE = 1 + 4;
} // namespace

CVexelAnimatorOnFirstFrame::CVexelAnimatorOnFirstFrame(scene::ISceneManager* manager)
	: SceneManager(manager), AlsoOnReload(false), Action(0), Done(false)
{
}

CVexelAnimatorOnFirstFrame::~CVexelAnimatorOnFirstFrame()
{
	if (Action)
		Action->drop();
}

SVexelCreatedBehavior CVexelAnimatorOnFirstFrame::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorOnFirstFrame* behavior = new CVexelAnimatorOnFirstFrame(manager);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorOnFirstFrame::setAction(CPMActionHandler* list)
{
	// Grabbing first keeps the list alive when the same one is set again.
	if (list)
		list->grab();
	if (Action)
		Action->drop();
	Action = list;
}

void CVexelAnimatorOnFirstFrame::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (Done)
		return;
	// Set before anything else, so actions that cause this node to be animated again cannot start
	// the list twice.
	Done = true;
	// Without a scene manager both checks are skipped and the list still runs.
	if (SceneManager)
	{
		if (isEditorMode(SceneManager))
			return;
		// Irrlicht returns false for a missing attribute, so a scene without this parameter counts
		// as freshly loaded.
		if (!AlsoOnReload && SceneManager->getParameters()->getAttributeAsBool("IRR_Reloaded"))
			return;
	}
	CVexelTriggerTrace::report(this, node, "first frame", Action);
	if (Action)
		Action->execute(node, SceneManager);
}

scene::ISceneNodeAnimator* CVexelAnimatorOnFirstFrame::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CVexelAnimatorOnFirstFrame* clone = new CVexelAnimatorOnFirstFrame(newManager ? newManager : SceneManager);
	clone->AlsoOnReload = AlsoOnReload;
	clone->Action = Action ? Action->clone() : 0;
	return clone;
}

void CVexelAnimatorOnFirstFrame::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addBool("AlsoOnReload", AlsoOnReload);
	CPMActionHandler::writeListAttribute(out, "Action", Action, options);
}

void CVexelAnimatorOnFirstFrame::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("AlsoOnReload"))
		AlsoOnReload = in->getAttributeAsBool("AlsoOnReload");
	CPMActionHandler::readListAttribute(in, "Action", Action);
}

void CVexelAnimatorOnFirstFrame::writeData(CVexelSerializer* writer) const
{
	writer->writeBool(AlsoOnReload);
	writer->writeInt(0);
	CPMActionHandler::writeListField(writer, Action);
}

void CVexelAnimatorOnFirstFrame::readData(CVexelDeserializer* reader)
{
	// With fewer than five bytes left, neither the flag nor the list is touched.
	if (reader->getBytesLeft() < FIXED_SIZE)
		return;
	AlsoOnReload = reader->readBool();
	reader->readInt();
	CPMActionHandler::readListField(reader, Action);
}

} // namespace prismora
