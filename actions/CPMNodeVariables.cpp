/*
 * Maps names such as "#guard.health" onto live properties of scene nodes. A name is split, its
 * node looked up, and the property read from or written to the node's behaviors through the
 * interfaces they offer. Reading fills a fresh variable that is only a snapshot, so a changed
 * value reaches the node only through writeBack, which resolves the name again.
 */
#include "actions/CPMNodeVariables.h"

#include "actions/CVexelVariable.h"
#include "actions/IPMAction.h"
#include "actions/IPMShootDamageSupport.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelDamageable.h"
#include "behaviors/IVexelHealthSupport.h"
#include "behaviors/IVexelMovementSpeedSupport.h"
#include "engine/CSceneNodeLookup.h"

using namespace irr;

namespace prismora
{

namespace
{

const c8* const PROPERTY_HEALTH = "health";
const c8* const PROPERTY_MOVEMENT_SPEED = "movementspeed";
const c8* const PROPERTY_DAMAGE = "damage";

// A node without the game actor behavior, or whose behavior lacks the health interface, gives 0.
IVexelHealthSupport* findHealth(scene::ISceneNode* node)
{
	return dynamic_cast<IVexelHealthSupport*>(getAnimatorOfType(node, VEXEL_BEHAVIOR_GAME_AI));
}

//! The movement speed of the first of camera 104, keyboard 115, actor 113 the node has, through
//! whichever interface that behavior offers; both results 0 when it has none.
void findMovementSpeed(scene::ISceneNode* node, scene::ISceneNodeAnimatorCameraFPS*& camera,
	IVexelMovementSpeedSupport*& mover)
{
	camera = 0;
	mover = 0;
	const s32 order[] = { VEXEL_BEHAVIOR_CAMERA_FPS, VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED, VEXEL_BEHAVIOR_GAME_AI };
	for (s32 type : order)
	{
		// A behavior that offers neither interface does not end the search; the next type in the
		// order is tried.
		scene::ISceneNodeAnimator* animator = getAnimatorOfType(node, type);
		if (!animator)
			continue;
		mover = dynamic_cast<IVexelMovementSpeedSupport*>(animator);
		if (mover)
			return;
		camera = dynamic_cast<scene::ISceneNodeAnimatorCameraFPS*>(animator);
		if (camera)
			return;
	}
}

//! The Shoot action of each behavior of the node, in the node's behavior order.
core::array<IPMShootDamageSupport*> findShootActions(scene::ISceneNode* node)
{
	core::array<IPMShootDamageSupport*> found;
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		// Animators that are not behaviors of this program have no actions to search and are
		// skipped.
		const IVexelBehavior* behavior = asVexelBehavior(*it);
		if (!behavior)
			continue;
		IPMShootDamageSupport* shoot = dynamic_cast<IPMShootDamageSupport*>(behavior->findActionByType(PM_ACTION_SHOOT));
		if (shoot)
			found.push_back(shoot);
	}
	return found;
}

} // namespace

bool CPMNodeVariables::parseName(const c8* name, core::stringc& nodeName, core::stringc& property)
{
	if (!name || name[0] != '#')
		return false;
	const core::stringc text(name);
	// For "#guard.health" dot is 6, so the node name is the 5 characters from index 1 and the
	// property the 6 from index 7. A missing dot gives -1 and "#.health" gives 1, both refused
	// below, as is "#guard.", where nothing follows the dot.
	const s32 dot = text.findFirst('.');
	// An empty node name would match the unnamed root; only named nodes are characters.
	if (dot <= 1 || dot + 1 >= static_cast<s32>(text.size()))
		return false;
	nodeName = text.subString(1, dot - 1);
	property = text.subString(dot + 1, text.size() - dot - 1);
	return true;
}

scene::ISceneNode* CPMNodeVariables::resolve(const c8* name, scene::ISceneManager* sceneManager,
	core::stringc* property)
{
	if (!sceneManager)
		return 0;
	core::stringc nodeName;
	core::stringc parsedProperty;
	if (!parseName(name, nodeName, parsedProperty))
		return 0;
	// The caller's property is only touched once a node is found.
	scene::ISceneNode* node = sceneManager->getSceneNodeFromName(nodeName.c_str());
	if (node && property)
		*property = parsedProperty;
	return node;
}

IPMVariable* CPMNodeVariables::createTransientVariable(const c8* name, scene::ISceneManager* sceneManager)
{
	core::stringc property;
	scene::ISceneNode* node = resolve(name, sceneManager, &property);
	if (!node)
		return 0;
	// The variable keeps the full special name, which lets writeBack find the node again later.
	CVexelVariable* variable = new CVexelVariable(name);
	readProperty(node, property, variable);
	return variable;
}

bool CPMNodeVariables::writeBack(const IPMVariable* variable, scene::ISceneManager* sceneManager)
{
	if (!variable)
		return false;
	core::stringc property;
	scene::ISceneNode* node = resolve(variable->getName(), sceneManager, &property);
	if (!node)
		return false;
	writeProperty(node, property, variable);
	return true;
}

void CPMNodeVariables::readProperty(scene::ISceneNode* node, const core::stringc& property, IPMVariable* out)
{
	if (!out)
		return;
	// This value stands when the property is unknown or the node lacks the behavior for it.
	out->setValueAsInt(0);
	if (!node)
		return;
	if (property == PROPERTY_HEALTH)
	{
		const IVexelHealthSupport* health = findHealth(node);
		if (health)
			out->setValueAsInt(health->getHealth());
	}
	else if (property == PROPERTY_MOVEMENT_SPEED)
	{
		scene::ISceneNodeAnimatorCameraFPS* camera;
		IVexelMovementSpeedSupport* mover;
		findMovementSpeed(node, camera, mover);
		if (mover)
			out->setValueAsFloat(mover->getMovementSpeed());
		else if (camera)
			out->setValueAsFloat(camera->getMoveSpeed());
	}
	else if (property == PROPERTY_DAMAGE)
	{
		const core::array<IPMShootDamageSupport*> shoots = findShootActions(node);
		// With several Shoot actions the last one supplies the value, whereas writeProperty sets
		// them all.
		if (!shoots.empty())
			out->setValueAsInt(shoots.getLast()->getDamage());
	}
}

// Lowering health goes through applyDamage where the behavior supports it, so damage reactions
// run; raising it, or leaving it equal, uses setHealth.
void CPMNodeVariables::writeProperty(scene::ISceneNode* node, const core::stringc& property,
	const IPMVariable* value)
{
	if (!node || !value)
		return;
	if (property == PROPERTY_HEALTH)
	{
		IVexelHealthSupport* health = findHealth(node);
		if (!health)
			return;
		const s32 wanted = value->getValueAsInt();
		// 64 bits: health and wanted may lie at opposite ends of the s32 range.
		const s64 difference = static_cast<s64>(health->getHealth()) - wanted;
		// Going from 100 to 30 applies 70 damage. A difference of 4000000000 is capped at
		// 2147483647, the largest damage an s32 can carry.
		IVexelDamageable* damageable = dynamic_cast<IVexelDamageable*>(health);
		if (difference > 0 && damageable)
		{
			// The node is the actor; there is no attacker to react against.
			const s32 damage = difference > 0x7fffffff ? 0x7fffffff : static_cast<s32>(difference);
			// Keeps the node alive if the damage reactions remove it from the scene.
			node->grab();
			damageable->applyDamage(damage, node, 0);
			node->drop();
		}
		else
			health->setHealth(wanted);
	}
	else if (property == PROPERTY_MOVEMENT_SPEED)
	{
		scene::ISceneNodeAnimatorCameraFPS* camera;
		IVexelMovementSpeedSupport* mover;
		findMovementSpeed(node, camera, mover);
		if (mover)
			mover->setMovementSpeed(value->getValueAsFloat());
		else if (camera)
			camera->setMoveSpeed(value->getValueAsFloat());
	}
	else if (property == PROPERTY_DAMAGE)
	{
		const core::array<IPMShootDamageSupport*> shoots = findShootActions(node);
		// One written value replaces the damage of every Shoot action found, even where they
		// differed before.
		for (u32 i = 0; i < shoots.size(); ++i)
			shoots[i]->setDamage(value->getValueAsInt());
	}
}

} // namespace prismora
