/*
 * Turns a left-button release into one run of an action list, in two stages joined by the
 * pending-click fields. OnEvent stores the point and time, and the next animateNode takes them,
 * checks age and visibility, and asks isHitAt. That function decides overlays and hotspots in
 * screen space and hands other nodes to testRay, which compares the distance of the node's hit
 * with getWorldDistance for occlusion. Events arrive only after setNode has registered the object,
 * and setWorld must have supplied a selector before anything can hide the node.
 */
#include "behaviors/CVexelAnimatorOnClick.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "behaviors/VexelTriggerClock.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CMeshBufferIndexCheck.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeBounds.h"
#include "engine/CWorldTriangleSelector.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelHotspotNode.h"
#include "nodes/VexelNodeTypes.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

namespace
{
//! A click this old when the next frame comes is stale.
const u32 CLICK_EXPIRY_MS = 1499;
//! "Nothing in the way".
const f32 FAR_AWAY = 1.0e12f;
// Bytes taken by the two bools and the int that writeData puts before the list field, 6 in total.
const u32 FLAGS_SIZE = 1 + 1 + 4;
} // namespace

CVexelAnimatorOnClick::CVexelAnimatorOnClick(scene::ISceneManager* manager, scene::ISceneNode* node)
	: CVexelAnimatorOnClick(manager, node, true)
{
}

// With registers false, setNode only stores the node, so a derived class gets no registration from
// here.
CVexelAnimatorOnClick::CVexelAnimatorOnClick(scene::ISceneManager* manager, scene::ISceneNode* node, bool registers)
	: SceneManager(manager), Node(0), World(0), BoundingBoxTestOnly(false), NoClickWhenOccluded(true), Action(0),
	  Registers(registers), Registered(false), ClickPending(false), ClickTime(0)
{
	// A behavior made without a node, as createBehavior does, registers later, when animateNode
	// first sees its node.
	if (node && manager)
		setNode(node);
	else
		Node = node;
}

CVexelAnimatorOnClick::~CVexelAnimatorOnClick()
{
	if (World)
		World->drop();
	if (Action)
		Action->drop();
}

SVexelCreatedBehavior CVexelAnimatorOnClick::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorOnClick* behavior = new CVexelAnimatorOnClick(manager);
	// Both fields point to the same object, which carries the single reference from new.
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorOnClick::setAction(CPMActionHandler* list)
{
	// Grabbing before dropping keeps the list alive when the one already held is passed in again.
	if (list)
		list->grab();
	if (Action)
		Action->drop();
	Action = list;
}

void CVexelAnimatorOnClick::setNode(scene::ISceneNode* node)
{
	Node = node;
	if (!Registers || !SceneManager)
		return;
	// May drop the last reference: nothing of this object after it.
	CSceneManagerExtension::get(SceneManager)->setReceiverNode(this, node, Registered);
}

void CVexelAnimatorOnClick::setWorld(scene::ITriangleSelector* world)
{
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
}

bool CVexelAnimatorOnClick::OnEvent(const SEvent& event)
{
	if (Node && event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
	{
		// One click is remembered at a time: a second release before the next frame overwrites the
		// point and time of the first.
		ClickPending = true;
		ClickTime = getTriggerRealTime(SceneManager);
		ClickPosition.set(event.MouseInput.X, event.MouseInput.Y);
	}
	return false;
}

void CVexelAnimatorOnClick::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (node != Node)
	{
		if (!node)
		{
			// This call can free the object, so the return must follow directly.
			setNode(0);
			return;
		}
		setNode(node);
	}
	// The age is an unsigned difference, so it stays right when the millisecond clock wraps. An
	// age of 1499 is still tested, 1500 is not.
	if (!ClickPending)
		return;
	// A stale click stays pending; only a new click replaces it.
	if (getTriggerRealTime(SceneManager) - ClickTime > CLICK_EXPIRY_MS)
		return;
	// Cleared before the test and the actions, so a miss uses up the click as well and one release
	// cannot run the list twice.
	ClickPending = false;
	const bool hit = node->isVisible() && isHitAt(node, ClickPosition);
	if (CWrenfoldServices::getTraceSink())
	{
		c8 cause[64];
		snprintf(cause, sizeof(cause), "click at %d,%d", ClickPosition.X, ClickPosition.Y);
		CVexelTriggerTrace::report(this, node, cause, Action, hit ? 0 : (node->isVisible() ? "missed" : "node hidden"));
	}
	// Last step on purpose: no member is used once the list has run, whatever its actions do to
	// the node or this behavior.
	if (hit && Action)
		Action->execute(node, SceneManager);
}

bool CVexelAnimatorOnClick::isHitAt(scene::ISceneNode* node, const core::position2di& point) const
{
	if (!node || !SceneManager)
		return false;
	const u32 type = static_cast<u32>(node->getType());
	// Overlays are hit by their rectangle in the viewport, edges included.
	if (type == VEXEL_NODE_2D_OVERLAY || type == VEXEL_NODE_2D_MOBILE_INPUT)
	{
		// Overlays and hotspots return before testRay, so neither NoClickWhenOccluded nor the
		// world affects them.
		const core::rect<s32> area = static_cast<CVexel2DOverlayNode*>(node)->computeRect(false);
		return point.X >= area.UpperLeftCorner.X && point.X <= area.LowerRightCorner.X &&
			point.Y >= area.UpperLeftCorner.Y && point.Y <= area.LowerRightCorner.Y;
	}
	// Hotspots are hit by their stored pixel size from the projected point (not the centred drawn image).
	if (type == VEXEL_NODE_HOTSPOT)
	{
		CVexelHotspotNode* hotspot = static_cast<CVexelHotspotNode*>(node);
		const core::position2di corner = hotspot->projectToScreen(hotspot->getAbsolutePosition());
		// This corner value marks a point with no usable projection, which counts as a miss.
		// Otherwise a corner at X 100 with width 32 accepts X from 100 to 132.
		if (corner == core::position2di(-10000, -10000))
			return false;
		const core::dimension2di size = hotspot->getSize();
		return point.X >= corner.X && point.X <= corner.X + size.Width && point.Y >= corner.Y &&
			point.Y <= corner.Y + size.Height;
	}
	scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
	scene::ISceneCollisionManager* collision = SceneManager->getSceneCollisionManager();
	if (!camera || !collision)
		return false;
	const core::line3df ray = collision->getRayFromScreenCoordinates(point, camera);
	return testRay(node, ray, NoClickWhenOccluded);
}

bool CVexelAnimatorOnClick::testRay(scene::ISceneNode* node, const core::line3df& ray, bool checkOcclusion,
	f32* outDistance) const
{
	// A scene's root has no box to hit.
	if (!CSceneNodeBounds::hasBoundingBox(node))
		return false;
	// The ray is moved into the node's own space so that the untransformed box is tested, which
	// follows the node's rotation more tightly than the world-aligned box. A transformation
	// without an inverse, such as a scale of zero, cannot be hit.
	core::matrix4 inverse;
	if (!node->getAbsoluteTransformation().getInverse(inverse))
		return false;
	core::line3df local(ray);
	inverse.transformVect(local.start);
	inverse.transformVect(local.end);
	if (!node->getBoundingBox().intersectsWithLine(local))
		return false;

	const core::aabbox3df box = node->getTransformedBoundingBox();
	const core::vector3df centre = box.getCenter();
	const f32 centreDistance = ray.start.getDistanceFrom(centre);

	// Triangles are tested for this mesh node type alone. If no selector can be had, the code
	// drops through to the box result below.
	if (static_cast<u32>(node->getType()) == VEXEL_NODE_MESH && !BoundingBoxTestOnly && SceneManager)
	{
		scene::ITriangleSelector* selector = node->getTriangleSelector();
		if (!selector)
		{
			scene::IMeshSceneNode* meshNode = dynamic_cast<scene::IMeshSceneNode*>(node);
			// Buffers a script left with indices past their vertices are not picked (nor drawn).
			scene::IMesh* mesh = meshNode ? CMeshBufferIndexCheck::grabSelectableMesh(meshNode->getMesh()) : 0;
			if (mesh)
			{
				selector = SceneManager->createTriangleSelector(mesh, node);
				mesh->drop();
			}
			if (selector)
			{
				// The node keeps it, so the next click does not build it again.
				node->setTriangleSelector(selector);
				selector->drop();
			}
		}
		scene::ISceneCollisionManager* collision = SceneManager->getSceneCollisionManager();
		if (selector && collision)
		{
			core::vector3df point;
			core::triangle3df triangle;
			scene::ISceneNode* hitNode = 0;
			// The box was hit but no triangle was, so the click passes through a gap in the mesh;
			// there is no return to the box test.
			if (!collision->getCollisionPoint(ray, selector, point, triangle, hitNode))
				return false;
			if (!checkOcclusion)
			{
				if (outDistance)
					*outDistance = centreDistance;
				return true;
			}
			const f32 distance = ray.start.getDistanceFrom(point);
			if (outDistance)
				*outDistance = distance;
			// The segment ends at the hit point, so geometry behind it is not found. Equal
			// distances count as visible.
			return distance <= getWorldDistance(core::line3df(ray.start, point), node);
		}
	}

	if (!checkOcclusion)
	{
		if (outDistance)
			*outDistance = centreDistance;
		return true;
	}
	const core::vector3df halfExtent = box.getExtent() * 0.5f;
	const f32 largest = core::max_(halfExtent.X, halfExtent.Y, halfExtent.Z);
	// Estimates the near side of the box from its largest half extent. With the centre 100 away
	// and a half extent of 10 this gives about 85.9: a wall at 80 hides the node, one at 90 does
	// not. Close to a large box the value can be negative, and then no wall hides it.
	const f32 distance = centreDistance - largest * core::squareroot(2.0f);
	if (outDistance)
		*outDistance = distance;
	return distance <= getWorldDistance(core::line3df(ray.start, centre), node);
}

f32 CVexelAnimatorOnClick::getWorldDistance(const core::line3df& segment, scene::ISceneNode* node) const
{
	if (!World)
		return FAR_AWAY;
	core::vector3df point;
	core::triangle3df triangle;
	scene::ISceneNode* hitNode = 0;
	bool hit = false;
	CWorldTriangleSelector* world = dynamic_cast<CWorldTriangleSelector*>(World);
	if (world)
	{
		// The node's own triangles in the world do not hide it (they would tie with its hit point).
		scene::ISceneNode* previous = world->getNodeToIgnore();
		world->setNodeToIgnore(node);
		hit = world->getCollisionPoint(segment, point, triangle, hitNode);
		// The selector may be shared with other users, so its earlier ignored node is put back
		// after the query.
		world->setNodeToIgnore(previous);
	}
	else if (SceneManager && SceneManager->getSceneCollisionManager())
		hit = SceneManager->getSceneCollisionManager()->getCollisionPoint(segment, World, point, triangle, hitNode);
	return hit ? segment.start.getDistanceFrom(point) : FAR_AWAY;
}

scene::ISceneNodeAnimator* CVexelAnimatorOnClick::createClone(scene::ISceneNode* node, scene::ISceneManager* newManager)
{
	// Given a node and a manager, the constructor registers the clone at once, before its flags
	// and list are copied.
	CVexelAnimatorOnClick* clone = new CVexelAnimatorOnClick(newManager ? newManager : SceneManager, node);
	clone->BoundingBoxTestOnly = BoundingBoxTestOnly;
	clone->NoClickWhenOccluded = NoClickWhenOccluded;
	// The clone owns the reference returned by clone(), so it is stored without a grab.
	clone->Action = Action ? Action->clone() : 0;
	return clone;
}

void CVexelAnimatorOnClick::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addBool("BoundingBoxTestOnly", BoundingBoxTestOnly);
	out->addBool("NoClickWhenOccluded", NoClickWhenOccluded);
	CPMActionHandler::writeListAttribute(out, "Action", Action, options);
}

void CVexelAnimatorOnClick::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("BoundingBoxTestOnly"))
		BoundingBoxTestOnly = in->getAttributeAsBool("BoundingBoxTestOnly");
	if (in->existsAttribute("NoClickWhenOccluded"))
		NoClickWhenOccluded = in->getAttributeAsBool("NoClickWhenOccluded");
	CPMActionHandler::readListAttribute(in, "Action", Action);
}

void CVexelAnimatorOnClick::writeData(CVexelSerializer* writer) const
{
	writer->writeBool(BoundingBoxTestOnly);
	writer->writeBool(NoClickWhenOccluded);
	// A placeholder int that readData consumes and discards; it must stay, or the list field would
	// be read from the wrong position.
	writer->writeInt(0);
	CPMActionHandler::writeListField(writer, Action);
}

void CVexelAnimatorOnClick::readData(CVexelDeserializer* reader)
{
	// With fewer than 6 bytes left nothing is consumed, and the list is kept along with the flags.
	if (reader->getBytesLeft() < FLAGS_SIZE)
		return;
	BoundingBoxTestOnly = reader->readBool();
	NoClickWhenOccluded = reader->readBool();
	reader->readInt();
	CPMActionHandler::readListField(reader, Action);
}

IPMAction* CVexelAnimatorOnClick::findActionByType(s32 actionType) const
{
	return Action ? Action->findActionByType(actionType) : 0;
}

} // namespace prismora
