/*
 * Watches the distance between the animated node and one other node, either the active camera or a
 * node found by id, and runs an action list when that distance crosses the radius. Each
 * animateNode call compares the new result with WasNear, the only state kept between frames for
 * this, so the list runs on the crossing and not on every frame spent inside. The settings travel
 * in two forms: named attributes, which are checked and normalised on reading, and a binary
 * payload, which is stored as it comes. writeData and readData must keep the same field order.
 */
#include "behaviors/CVexelAnimatorOnCollide.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexelNodeAttributes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Twenty bytes: TriggeredWhen, NearToWhat, Distance, NodeId and one further integer that is
// written as 0. Change it together with writeData and readData.
const u32 FIXED_SIZE = 4 + 4 + 4 + 4 + 4;
//! Node-choice values below this are the editor's "no choice" entries, not node ids.
const s32 FIRST_CHOSEN_ID = 10;

// The position of a name is its enum value, because deserializeAttributes stores the found index
// directly. Keep the order, and keep the closing 0, which ends the search in findLiteral.
const c8* const triggeredWhenNames[] = { "Enters Radius", "Leaves Radius", 0 };
const c8* const nearToWhatNames[] = { "The current active camera", "A scene node", 0 };

//! Index of name among the literals, or -1.
s32 findLiteral(const c8* const* literals, const c8* name)
{
	// A null name skips the loop and gives -1, which the callers take as "keep the current value".
	for (s32 i = 0; name && literals[i]; ++i)
		if (strcmp(literals[i], name) == 0)
			return i;
	return -1;
}
} // namespace

CVexelAnimatorOnCollide::CVexelAnimatorOnCollide(scene::ISceneManager* manager)
	: SceneManager(manager), Node(0), TriggeredWhen(ETW_ENTERS_RADIUS), NearToWhat(ENTW_ACTIVE_CAMERA), Distance(10.0f),
	  NodeId(-1), Action(0), WasNear(false)
{
}

CVexelAnimatorOnCollide::~CVexelAnimatorOnCollide()
{
	if (Action)
		Action->drop();
}

SVexelCreatedBehavior CVexelAnimatorOnCollide::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorOnCollide* behavior = new CVexelAnimatorOnCollide(manager);
	// Both fields point to the same object, which carries the single reference from new.
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorOnCollide::setAction(CPMActionHandler* list)
{
	// Grab before drop: if the same list is set again and this behavior holds its last reference,
	// dropping first would destroy it.
	if (list)
		list->grab();
	if (Action)
		Action->drop();
	Action = list;
}

void CVexelAnimatorOnCollide::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	Node = node;
	if (!node || !SceneManager || isEditorMode(SceneManager))
		return;
	scene::ISceneNode* other = 0;
	if (NearToWhat == ENTW_ACTIVE_CAMERA)
		other = SceneManager->getActiveCamera();
	else
	{
		// Irrlicht gives nodes without an id the value -1, so looking it up could match an
		// unrelated node.
		if (NodeId == -1)
			return;
		other = SceneManager->getSceneNodeFromId(NodeId);
	}
	// Leaving here keeps WasNear as it was. If the other node vanishes while near and comes back
	// still near, "Enters Radius" does not fire a second time.
	if (!other || other == node)
		return;

	// The comparison is strict, so a node exactly Distance away is not near, and with a Distance
	// of 0 nothing is.
	const bool near = node->getAbsolutePosition().getDistanceFrom(other->getAbsolutePosition()) < Distance;
	// With a Distance of 10 and measured distances of 12, 9, 8 and 11, "Enters Radius" fires at 9
	// and "Leaves Radius" at 11. A leave trigger that starts outside stays quiet until the other
	// node has been inside once. Any TriggeredWhen other than 0 acts as "Leaves Radius".
	const bool fire = TriggeredWhen == ETW_ENTERS_RADIUS ? near && !WasNear : !near && WasNear;
	// Updated on every completed test, fired or not, and before the list runs, so the actions
	// already see the new state.
	WasNear = near;
	if (fire && CWrenfoldServices::getTraceSink())
	{
		const core::stringc cause = core::stringc(near ? "came near " : "went away from ") + other->getName();
		CVexelTriggerTrace::report(this, node, cause.c_str(), Action);
	}
	if (fire && Action)
		Action->execute(other, SceneManager);
}

scene::ISceneNodeAnimator* CVexelAnimatorOnCollide::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CVexelAnimatorOnCollide* clone = new CVexelAnimatorOnCollide(SceneManager);
	// Stored without a grab: the reference that clone() returns is the one the new behavior's
	// destructor drops.
	clone->Action = Action ? Action->clone() : 0;
	return clone;
}

void CVexelAnimatorOnCollide::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("Distance", Distance);
	// Only two names exist, so a number such as 5 is written as the first one; the raw number is
	// kept by the "Stored" fields further down.
	out->addEnum("Near to what", nearToWhatNames[NearToWhat == ENTW_SCENE_NODE ? 1 : 0], nearToWhatNames);
	out->addString("Near to which SceneNode", core::stringc(NodeId).c_str());
	out->addEnum("Triggered when", triggeredWhenNames[TriggeredWhen == ETW_LEAVES_RADIUS ? 1 : 0], triggeredWhenNames);
	CPMActionHandler::writeListAttribute(out, "Action", Action, options);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("Stored TriggeredWhen", TriggeredWhen);
		out->addInt("Stored NearToWhat", NearToWhat);
		out->addInt("Stored NodeId", NodeId);
		out->addFloat("Stored Distance", Distance);
	}
}

void CVexelAnimatorOnCollide::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The class-qualified call is not virtual, so this same function runs again, now with the
		// stripped options, and takes the normal path below.
		CVexelAnimatorOnCollide::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// These come second so that they override the normalised values. A stored id of 5, for
			// example, is refused by the usual pass but restored here.
			if (in->existsAttribute("Stored TriggeredWhen"))
				TriggeredWhen = in->getAttributeAsInt("Stored TriggeredWhen");
			if (in->existsAttribute("Stored NearToWhat"))
				NearToWhat = in->getAttributeAsInt("Stored NearToWhat");
			if (in->existsAttribute("Stored NodeId"))
				NodeId = in->getAttributeAsInt("Stored NodeId");
			if (in->existsAttribute("Stored Distance"))
				Distance = in->getAttributeAsFloat("Stored Distance");
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("Distance"))
	{
		const f32 distance = in->getAttributeAsFloat("Distance");
		// NaN must stay out, because every comparison with it is false and the node could never
		// count as near.
		if (std::isfinite(distance))
			Distance = fabsf(distance);
	}
	if (in->existsAttribute("Near to what"))
	{
		const s32 index = findLiteral(nearToWhatNames, in->getAttributeAsEnumeration("Near to what"));
		if (index >= 0)
			NearToWhat = index;
	}
	if (in->existsAttribute("Near to which SceneNode"))
	{
		const core::stringc text = in->getAttributeAsString("Near to which SceneNode");
		const long value = strtol(text.c_str(), 0, 10);
		// "12" selects node 12. "3", or text without a number (strtol gives 0), is no choice: the
		// current id then survives only if it still resolves to a node, otherwise it becomes -1.
		// The upper bound matters where long has 64 bits and the cast would cut the value.
		if (value >= FIRST_CHOSEN_ID && value <= 0x7fffffffL)
			NodeId = static_cast<s32>(value);
		else if (!SceneManager || NodeId == -1 || !SceneManager->getSceneNodeFromId(NodeId))
			NodeId = -1;
	}
	if (in->existsAttribute("Triggered when"))
	{
		const s32 index = findLiteral(triggeredWhenNames, in->getAttributeAsEnumeration("Triggered when"));
		if (index >= 0)
			TriggeredWhen = index;
	}
	CPMActionHandler::readListAttribute(in, "Action", Action);
}

void CVexelAnimatorOnCollide::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(TriggeredWhen);
	writer->writeInt(NearToWhat);
	writer->writeFloat(Distance);
	writer->writeInt(NodeId);
	// Holds the place of the integer that readData reads and discards.
	writer->writeInt(0);
	CPMActionHandler::writeListField(writer, Action);
}

void CVexelAnimatorOnCollide::readData(CVexelDeserializer* reader)
{
	// The fixed block is checked as a whole: with 19 bytes left nothing is read, not even the
	// list, and with 20 all five values are.
	if (reader->getBytesLeft() < FIXED_SIZE)
		return;
	TriggeredWhen = reader->readInt();
	NearToWhat = reader->readInt();
	Distance = reader->readFloat();
	NodeId = reader->readInt();
	reader->readInt();
	CPMActionHandler::readListField(reader, Action);
}

IPMAction* CVexelAnimatorOnCollide::findActionByType(s32 actionType) const
{
	return Action ? Action->findActionByType(actionType) : 0;
}

void CVexelAnimatorOnCollide::drawAnimation(scene::ISceneNode* node, video::IVideoDriver* driver)
{
	if (!node || !driver)
		return;
	const u32 segments = 16;
	const core::vector3df centre = node->getAbsolutePosition();
	// The points below are already in world space, so a world matrix left over from earlier
	// drawing would displace them.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	for (u32 i = 0; i < segments; ++i)
	{
		// The float product comes first, which avoids an integer division of i by segments. Each
		// step is 22.5 degrees, and the end of segment 15 is the full turn that closes the circle.
		const f32 a = core::PI * 2.0f * i / segments;
		const f32 b = core::PI * 2.0f * (i + 1) / segments;
		driver->draw3DLine(centre + core::vector3df(cosf(a), 0.0f, sinf(a)) * Distance,
			centre + core::vector3df(cosf(b), 0.0f, sinf(b)) * Distance, video::SColor(255, 255, 255, 0));
	}
}

} // namespace prismora
