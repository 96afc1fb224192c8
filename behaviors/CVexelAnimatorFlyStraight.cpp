/*
 * Moves a node in a straight line from Start to End in TimeForWay milliseconds, once or in a loop;
 * for a camera it can move the look-at target instead. Every frame computes the position from the
 * time elapsed since StartTime, so nothing accumulates between frames. In bullet mode each later
 * frame also tests the node's box against the scene's actors. A hit or the end of the way leads to
 * the same arrival steps, which run once: record the impact position, run the action list, queue
 * the node for deletion and detach the behavior.
 */
#include "behaviors/CVexelAnimatorFlyStraight.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "behaviors/IVexelDamageable.h"
#include "behaviors/VexelFiniteFields.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeBounds.h"
#include "engine/CSceneNodeLookup.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
const c8* const IMPACT_PARAMETER = "BulletPositionImpact";

// Two type ids count as a camera: Irrlicht's own and this program's.
bool isCamera(const scene::ISceneNode* node)
{
	const scene::ESCENE_NODE_TYPE type = node->getType();
	return type == scene::ESNT_CAMERA || type == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA);
}
} // namespace

// The scene manager is kept without a reference and may be 0. Arrival then records no impact
// position and queues no deletion, whatever DeleteNodeWhenDone says.
CVexelAnimatorFlyStraight::CVexelAnimatorFlyStraight(const core::vector3df& start, const core::vector3df& end,
	u32 timeForWay, bool loop, u32 startTime, bool removeWhenDone, bool animateCameraTarget, bool deleteNodeWhenDone,
	scene::ISceneManager* manager)
	: Start(start), End(end), TimeForWay(timeForWay), Loop(loop), StartTime(startTime), RemoveWhenDone(removeWhenDone),
	  AnimateCameraTarget(animateCameraTarget), DeleteNodeWhenDone(deleteNodeWhenDone), SceneManager(manager),
	  ActionOnArrival(0), BulletMode(false), Shooter(0), Damage(0), WayLength(0), Speed(0), Arrived(false)
{
	deriveWay();
}

CVexelAnimatorFlyStraight::~CVexelAnimatorFlyStraight()
{
	if (ActionOnArrival)
		ActionOnArrival->drop();
}

SVexelCreatedBehavior CVexelAnimatorFlyStraight::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	// The flight starts at the current virtual time, or at 0 when the manager has no extension.
	// The behavior itself is given no scene manager.
	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	CVexelAnimatorFlyStraight* behavior = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(100, 100, 100), 10000, true, extension ? extension->getTime() : 0, false, false, true, 0);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorFlyStraight::setActionOnArrival(CPMActionHandler* list)
{
	if (list == ActionOnArrival)
		return;
	// Grabbed before the old list is dropped, so a list kept alive only through the old one
	// survives the swap.
	if (list)
		list->grab();
	if (ActionOnArrival)
		ActionOnArrival->drop();
	ActionOnArrival = list;
}

// The shooter is not grabbed, so the pointer may outlive the node. hitTest() only compares it
// until it has found it in the scene.
void CVexelAnimatorFlyStraight::setBulletMode(scene::ISceneNode* shooter, s32 damage)
{
	BulletMode = true;
	Shooter = shooter;
	Damage = damage;
}

// Must run after every change of Start, End or TimeForWay, because animateNode() uses only the
// derived Direction and Speed while under way. If Start equals End, Direction stays zero and the
// node rests at Start.
void CVexelAnimatorFlyStraight::deriveWay()
{
	Direction = End - Start;
	WayLength = Direction.getLength();
	Direction.normalize();
	// From (0, 0, 0) to (100, 100, 100) in 10000 ms the length is about 173.2, so the speed is
	// about 0.01732 units per ms. A time of 0 gives speed 0 instead of a division by zero.
	Speed = TimeForWay ? WayLength / static_cast<f32>(TimeForWay) : 0.0f;
}

void CVexelAnimatorFlyStraight::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	// Unsigned difference: the virtual clock may wrap.
	const u32 elapsed = timeMs - StartTime;
	core::vector3df pos = End;
	bool done = true;
	// A way of no time is over at once (and cannot be divided by).
	if (TimeForWay != 0 && (Loop || elapsed < TimeForWay))
	{
		// The remainder matters only when looping: with a way of 10000 ms, 12500 ms elapsed gives
		// 2500, a quarter of the way. Without Loop, elapsed is already below TimeForWay here.
		pos = Start + Direction * (Speed * static_cast<f32>(elapsed % TimeForWay));
		done = false;
	}

	scene::ICameraSceneNode* camera =
		AnimateCameraTarget && isCamera(node) ? dynamic_cast<scene::ICameraSceneNode*>(node) : 0;
	if (camera)
		camera->setTarget(pos);
	else
		node->setPosition(pos);

	// The position is set before this check, so it is still updated after arrival. Under way only
	// bullets go on to the hit test, and not in the very frame they start.
	if (Arrived || (!done && (!BulletMode || timeMs == StartTime)))
		return;
	// A hit actor's reaction or the action may remove the node or this behavior; both stay valid until
	// the steps are over.
	grab();
	node->grab();
	if (done || hitTest(node))
		arrive(node);
	node->drop();
	drop();
}

namespace
{
bool isInScene(const scene::ISceneNode* node, const scene::ISceneNode* root)
{
	// Climbs the parents until it meets the root, which itself counts as in the scene; a detached
	// node runs out of parents and ends at 0.
	while (node && node != root)
		node = node->getParent();
	return node != 0;
}
} // namespace

// Damages at most one actor, the first in the list whose box touches the bullet's, and returns
// whether there was one.
bool CVexelAnimatorFlyStraight::hitTest(scene::ISceneNode* node)
{
	scene::ISceneManager* manager = SceneManager ? SceneManager : node->getSceneManager();
	// A bullet without a box (a scene's root) touches nothing.
	if (!manager || !CSceneNodeBounds::hasBoundingBox(node))
		return false;
	// setPosition() changes only the relative position; without this update the box would still be
	// the one from before this frame's move.
	node->updateAbsolutePosition();
	const core::aabbox3df bulletBox = node->getTransformedBoundingBox();

	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	if (!extension)
		return false;
	// The scene's actors, one list a frame for all bullets, rather than a walk of the scene per bullet.
	u32 walked = 0;
	const std::vector<CSceneManagerExtension::SAnimatedNode>& actors =
		extension->getNodesWithAnimator(VEXEL_BEHAVIOR_GAME_AI, walked);
	const scene::ISceneNode* root = manager->getRootSceneNode();
	for (size_t i = 0; i < actors.size(); ++i)
	{
		scene::ISceneNode* candidate = actors[i].Node;
		scene::ISceneNodeAnimator* actor = actors[i].Animator;
		if (candidate == node || candidate == Shooter)
			continue;
		// The cheap tests come first; the parent walk and the animator lookup are made only for
		// actors whose box touches.
		IVexelDamageable* damageable = dynamic_cast<IVexelDamageable*>(actor);
		if (!damageable || !damageable->isAlive() || !CSceneNodeBounds::hasBoundingBox(candidate))
			continue;
		if (!candidate->getTransformedBoundingBox().intersectsWithBox(bulletBox))
			continue;
		// The list is the frame's: the actor may have left the scene, or the behavior its node, since.
		if (!isInScene(candidate, root) || getAnimatorOfType(candidate, VEXEL_BEHAVIOR_GAME_AI) != actor)
			continue;
		// The shooter is only handed on while it is in the scene; a node that is gone may be freed, so it is
		// looked for, not asked.
		bool shooterInScene = false;
		if (Shooter)
		{
			// Candidates serves as scratch space and is emptied again after the search, so no node
			// pointers stay behind in it.
			Candidates.clear();
			CSceneNodeLookup::collectSubtree(manager->getRootSceneNode(), Candidates);
			for (size_t j = 0; j < Candidates.size() && !shooterInScene; ++j)
				shooterInScene = Candidates[j] == Shooter;
			Candidates.clear();
		}
		// The actor's reaction may remove nodes; what it runs on stays alive until it returns.
		candidate->grab();
		actor->grab();
		damageable->applyDamage(Damage, candidate, shooterInScene ? Shooter : 0);
		actor->drop();
		candidate->drop();
		// Leaving at once also means the actor list is not read again after a reaction that may
		// have changed the scene.
		return true;
	}
	return false;
}

void CVexelAnimatorFlyStraight::arrive(scene::ISceneNode* node)
{
	// Once only: later frames would queue the node again and repeat the action until the deletion happens.
	Arrived = true;
	// Stored before the action list runs, so its actions can already read the impact position. It
	// is relative to the node's parent.
	if (SceneManager)
	{
		io::IAttributes* parameters = SceneManager->getParameters();
		if (parameters->existsAttribute(IMPACT_PARAMETER))
			parameters->setAttribute(IMPACT_PARAMETER, node->getPosition());
		else
			parameters->addVector3d(IMPACT_PARAMETER, node->getPosition());
	}
	CVexelTriggerTrace::report(this, node, "arrived", ActionOnArrival);
	if (ActionOnArrival)
		ActionOnArrival->execute(node, SceneManager);
	if (DeleteNodeWhenDone && SceneManager)
		if (CSceneManagerExtension* extension = CSceneManagerExtension::get(SceneManager))
			extension->addToDeletionQueue(node, 0);
	// Comes last because the node gives up its reference to this behavior here; the grab in
	// animateNode() keeps the object alive until the steps return.
	if (RemoveWhenDone)
		node->removeAnimator(this);
}

// The clone shares the start time and so flies in step with this one. Action list, bullet mode and
// scene manager are not handed over; without a manager the delete flag passed as true has no
// effect.
scene::ISceneNodeAnimator* CVexelAnimatorFlyStraight::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	return new CVexelAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime, RemoveWhenDone, AnimateCameraTarget,
		true, 0);
}

void CVexelAnimatorFlyStraight::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addVector3d("Start", Start);
	out->addVector3d("End", End);
	out->addInt("TimeForWay", static_cast<s32>(TimeForWay));
	out->addBool("Loop", Loop);
}

// StartTime is not touched, so a flight already running goes on along the new way at the time it
// has reached.
void CVexelAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("Start"))
	{
		const core::vector3df start = in->getAttributeAsVector3d("Start");
		if (isFiniteVector(start))
			Start = start;
	}
	if (in->existsAttribute("End"))
	{
		const core::vector3df end = in->getAttributeAsVector3d("End");
		if (isFiniteVector(end))
			End = end;
	}
	if (in->existsAttribute("TimeForWay"))
		TimeForWay = static_cast<u32>(in->getAttributeAsInt("TimeForWay"));
	if (in->existsAttribute("Loop"))
		Loop = in->getAttributeAsBool("Loop");
	deriveWay();
}

IPMAction* CVexelAnimatorFlyStraight::findActionByType(s32 actionType) const
{
	return ActionOnArrival ? ActionOnArrival->findActionByType(actionType) : 0;
}

// The order of the fields is the format: readData() must read them in the same sequence.
void CVexelAnimatorFlyStraight::writeData(CVexelSerializer* writer) const
{
	writer->writeVector3(Start);
	writer->writeVector3(End);
	writer->writeInt(static_cast<s32>(TimeForWay));
	writer->writeBool(Loop);
}

void CVexelAnimatorFlyStraight::readData(CVexelDeserializer* reader)
{
	readVectorField(reader, Start);
	readVectorField(reader, End);
	// Each size check leaves the current value in place when the payload has too few bytes for the
	// field.
	if (reader->getBytesLeft() >= 4)
		TimeForWay = static_cast<u32>(reader->readInt());
	if (reader->getBytesLeft() >= 1)
		Loop = reader->readBool();
	deriveWay();
}

void CVexelAnimatorFlyStraight::drawAnimation(scene::ISceneNode* node, video::IVideoDriver* driver)
{
	if (!driver)
		return;
	video::SMaterial material;
	material.Lighting = false;
	driver->setMaterial(material);
	// Start and End are drawn as they stand, without the transformation of the node's parent.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->draw3DLine(Start, End, video::SColor(255, 255, 255, 0));
}

} // namespace prismora
