/*
 * Runs one scene node as a game actor through a small state machine of idle, walking, attacking
 * and dead. Each frame animateNode notes the time, takes over a new node and passes control to
 * animateState. An idle actor that is not the player looks for a target, then attacks it, walks to
 * where it stands or, without one, patrols around its home position. Walking and attacking fall
 * back to idle, and the next decision is made there. Damage comes in from outside the frame
 * through applyDamage, which can end any state with death. The action lists run in the middle of
 * these steps and may change the actor, so state is tested again after they return.
 */
#include "behaviors/CVexelAnimatorGameAI.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelAnimationRanges.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "behaviors/IVexelWeapon.h"
#include "behaviors/VexelFiniteFields.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "engine/CParkMillerRandom.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeBounds.h"
#include "engine/CSceneNodeLookup.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace irr;

namespace prismora
{

namespace
{
//! Longest frame an actor walks or attacks for.
const u32 MAX_FRAME_MS = 500;
// Attack length when no attack animation gives one, see startAttacking.
const u32 DEFAULT_ATTACK_MS = 500;
const s32 DEFAULT_TURN_TIME_MS = 500;
const s32 SHOOT_ACTION_TYPE = 13;

// Indexed by mode: serializeAttributes picks the name by the mode's value and
// deserializeAttributes casts the index back, so the order has to follow E_MODE. The closing 0
// ends the list.
const c8* const modeNames[] = { "This is the Player", "Stand Still", "Randomly Patrol", 0 };
// Indexed by kind, which is not the order they are written in.
const c8* const animationAttributes[CVexelAnimatorGameAI::EAK_COUNT] = { "StandAnimation", "WalkAnimation",
	"AttackAnimation", "DieAnimation" };
// Indexed by E_LIST, so the order has to follow that enumeration.
const c8* const listAttributes[CVexelAnimatorGameAI::EL_COUNT] = { "ActionOnAttack", "ActionOnActivate", "ActionOnHit",
	"ActionOnDie" };
// The payload and the attributes give the names in this order.
const u32 animationOrder[CVexelAnimatorGameAI::EAK_COUNT] = {
	CVexelAnimatorGameAI::EAK_STAND, CVexelAnimatorGameAI::EAK_WALK, CVexelAnimatorGameAI::EAK_DIE,
	CVexelAnimatorGameAI::EAK_ATTACK };

// On a short payload the value stays as it was and false tells readData to stop.
bool readIntField(CVexelDeserializer* reader, s32& value)
{
	if (reader->getBytesLeft() < 4)
		return false;
	value = reader->readInt();
	return true;
}

// Cuts blanks off both ends and keeps those inside: for "  a b " first stops at 2 and last at 4,
// which gives "a b". Text that is empty or all blanks leaves first beyond last and gives an empty
// string.
core::stringc trimmed(const core::stringc& text)
{
	const c8* const blanks = " \t\n\r";
	s32 first = 0;
	s32 last = static_cast<s32>(text.size()) - 1;
	// strchr also finds the terminating 0 of the blanks, so a 0 character is ruled out before the
	// call.
	while (first <= last && text[first] && std::strchr(blanks, text[first]))
		++first;
	while (last >= first && text[last] && std::strchr(blanks, text[last]))
		--last;
	return first > last ? core::stringc() : text.subString(static_cast<u32>(first), static_cast<u32>(last - first + 1));
}
} // namespace

CVexelAnimatorGameAI::CVexelAnimatorGameAI(scene::ISceneManager* manager)
	: SceneManager(manager), World(0), Mode(EM_PATROL), MovementSpeed(50.0f), ActivationRadius(200.0f), CanFly(false),
	  Health(100), Tags("anyactor"), AttackTags("anyactor"), PatrolRadius(150.0f), TurnTime(DEFAULT_TURN_TIME_MS),
	  Node(0), FrameTime(0), LastTime(0), State(ES_IDLE), StateStart(0), StateElapsed(0), StateDuration(0), AttackTarget(0),
	  AttackFired(false), Activated(false), Attacking(false), SearchScheduled(false), LastSearchVisits(1), NextSearch(0),
	  PatrolStarted(false), LastPatrolStart(0), Reacting(false), DieListRun(false)
{
	// setList and the destructor drop whatever is not 0 here, so the pointers must be cleared
	// before anything else uses them.
	for (u32 i = 0; i < EL_COUNT; ++i)
		Lists[i] = 0;
}

// Gives back the references held on the lists and the world. The scene manager and the node are
// not grabbed by this class, so they are not dropped.
CVexelAnimatorGameAI::~CVexelAnimatorGameAI()
{
	for (u32 i = 0; i < EL_COUNT; ++i)
		if (Lists[i])
			Lists[i]->drop();
	if (World)
		World->drop();
}

SVexelCreatedBehavior CVexelAnimatorGameAI::createBehavior(scene::ISceneManager* manager, gui::ICursorControl*)
{
	// The same object fills both fields, and the reference that new creates passes to the caller.
	CVexelAnimatorGameAI* behavior = new CVexelAnimatorGameAI(manager);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorGameAI::setWorld(scene::ITriangleSelector* world)
{
	// The new selector is grabbed before the old one is dropped, so setting the same one again
	// cannot destroy it.
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
	// LastTime falls behind FrameTime while animateNode returns early, as in the editor. Catching
	// up here keeps that stretch out of the next step.
	LastTime = FrameTime;
}

// Forgetting the node makes the next animateNode take it again, with a new Home at the place it
// has then. State, health and the search and patrol times stay. Until that frame applyDamage does
// nothing, as it needs a node.
void CVexelAnimatorGameAI::restart()
{
	Node = 0;
	LastTime = FrameTime;
}

void CVexelAnimatorGameAI::setList(E_LIST which, CPMActionHandler* list)
{
	if (which >= EL_COUNT)
		return;
	// Same order as in setWorld: grab first, so that setting the current list again keeps it
	// alive.
	if (list)
		list->grab();
	if (Lists[which])
		Lists[which]->drop();
	Lists[which] = list;
}

void CVexelAnimatorGameAI::setMovementSpeed(f32 speed)
{
	takeFinite(MovementSpeed, speed);
}

void CVexelAnimatorGameAI::setActivationRadius(f32 radius)
{
	takeFinite(ActivationRadius, radius);
}

void CVexelAnimatorGameAI::setPatrolRadius(f32 radius)
{
	takeFinite(PatrolRadius, radius);
}

void CVexelAnimatorGameAI::setAdditionalRotationForLooking(const core::vector3df& degrees)
{
	takeFinite(AdditionalRotation, degrees);
}

const core::stringc& CVexelAnimatorGameAI::getAnimationName(E_ANIMATION_KIND kind) const
{
	// Static, because a reference is returned and must outlive the call.
	static const core::stringc none;
	return kind < EAK_COUNT ? AnimationNames[kind] : none;
}

void CVexelAnimatorGameAI::setAnimationName(E_ANIMATION_KIND kind, const core::stringc& name)
{
	if (kind < EAK_COUNT)
		AnimationNames[kind] = name;
}

// Goes through the lists in E_LIST order; the first match wins.
IPMAction* CVexelAnimatorGameAI::findActionByType(s32 actionType) const
{
	for (u32 i = 0; i < EL_COUNT; ++i)
		if (Lists[i])
			if (IPMAction* found = Lists[i]->findActionByType(actionType))
				return found;
	return 0;
}

// Home is the centre of later patrols. The absolute position is updated first because it may still
// be that of an earlier frame. With LastTime set to now, the first step has a length of 0 ms.
void CVexelAnimatorGameAI::takeNode(scene::ISceneNode* node, u32 now)
{
	Node = node;
	node->updateAbsolutePosition();
	Home = node->getAbsolutePosition();
	LastTime = now;
}

// Starts the named animation and returns its length in ms. It returns 0 when the node has no
// skinned mesh, the range is not found or the length is unusable, so callers need their own
// fallback.
u32 CVexelAnimatorGameAI::play(E_ANIMATION_KIND kind)
{
	scene::IAnimatedMeshSceneNode* animated = CVexelAnimationRanges::asSkinnedNode(Node);
	if (!animated || kind >= EAK_COUNT)
		return 0;
	const SVexelAnimationRange* range = CVexelAnimationRanges::findRangeToPlay(animated, AnimationNames[kind]);
	if (!range)
		return 0;
	const s32 start = CVexelAnimationRanges::toFrame(range->FirstFrame);
	const s32 end = CVexelAnimationRanges::toFrame(range->LastFrame);
	// Set before the start frame is chosen, since the sign of the speed decides which end to start
	// from. A speed of 0 leaves the node's own speed alone and makes the length below 0.
	if (range->Speed != 0.0f && std::isfinite(range->Speed))
		animated->setAnimationSpeed(range->Speed);
	animated->setFrameLoop(start, end);
	// Standing and walking repeat; attacking and dying play once.
	animated->setLoopMode(kind == EAK_STAND || kind == EAK_WALK);
	// Restarts a range that was playing already.
	animated->setCurrentFrame(static_cast<f32>(animated->getAnimationSpeed() >= 0.0f ? start : end));
	// The document's length rule: frames times its speed value, as stored.
	const f64 length = (static_cast<f64>(range->LastFrame) - range->FirstFrame) * range->Speed * 1000.0;
	if (!std::isfinite(length) || length <= 0.0)
		return 0;
	// Capped below the largest u32, because converting a larger float value would be undefined.
	return length >= 4.0e9 ? 4000000000u : static_cast<u32>(length);
}

// The diagonal of the node's box on the ground, height ignored: a box 3 by 4 wide gives 5. It ends
// a walk in animateState and also rules out patrol points that are already as good as reached.
f32 CVexelAnimatorGameAI::getArrivalRadius() const
{
	if (!Node)
		return 10.0f;
	const core::aabbox3df box = CSceneNodeBounds::getTransformedBox(Node);
	const f32 dx = box.MaxEdge.X - box.MinEdge.X;
	const f32 dz = box.MaxEdge.Z - box.MinEdge.Z;
	return std::sqrt(dx * dx + dz * dz);
}

// Tests the line between the two box centres against World alone, so other actors do not block the
// view. Without a world or a collision manager everything counts as visible.
bool CVexelAnimatorGameAI::hasLineOfSight(scene::ISceneNode* target) const
{
	if (!World || !SceneManager || !Node || !target)
		return true;
	scene::ISceneCollisionManager* collision = SceneManager->getSceneCollisionManager();
	if (!collision)
		return true;
	const core::line3df line(CSceneNodeBounds::getTransformedBox(target).getCenter(),
		CSceneNodeBounds::getTransformedBox(Node).getCenter());
	core::vector3df point;
	core::triangle3df triangle;
	scene::ISceneNode* hit = 0;
	return !collision->getCollisionPoint(line, World, point, triangle, hit);
}

// Accepts a living actor whose Tags contain AttackTags as one piece of text: "red" is found in
// "blue red", but "red blue" is not.
bool CVexelAnimatorGameAI::isTargetable(scene::ISceneNode* node, scene::ISceneNodeAnimator* animator) const
{
	const CVexelAnimatorGameAI* other = dynamic_cast<CVexelAnimatorGameAI*>(animator);
	if (!other || other == this || other->Health <= 0 || other->Tags.find(AttackTags.c_str()) < 0)
		return false;
	// The list of actors is the frame's: the behavior may have left its node since.
	if (getAnimatorOfType(node, VEXEL_BEHAVIOR_GAME_AI) != animator)
		return false;
	// Inside a hidden subtree, or no longer in the scene at all (removed during this frame).
	const scene::ISceneNode* root = SceneManager->getRootSceneNode();
	for (const scene::ISceneNode* up = node; up; up = up->getParent())
	{
		if (!up->isVisible())
			return false;
		if (up == root)
			return true;
	}
	return false;
}

// Finds the nearest targetable actor closer than ActivationRadius, or 0. A result of 0 may also
// mean that no search took place, because the next one is not due yet or the frame's allowance is
// used up.
scene::ISceneNode* CVexelAnimatorGameAI::searchTarget(u32 now)
{
	if (ActivationRadius <= 0.0f || !Node || !SceneManager || AttackTags.empty())
		return 0;
	// Unsigned difference: the virtual clock may wrap.
	if (SearchScheduled && static_cast<s32>(now - NextSearch) < 0)
		return 0;
	// Many actors in a large scene would search it whole in one frame: past the frame's allowance the
	// search waits for the next frame (unscheduled, so it comes first then).
	CSceneManagerExtension* extension = CSceneManagerExtension::get(SceneManager);
	if (!extension || !extension->allowSearch(LastSearchVisits))
		return 0;
	// The scene's actors, not the whole tree: one walk of the scene serves every search of a frame, so a
	// search costs the actors it looks at.
	u32 walked = 0;
	const std::vector<CSceneManagerExtension::SAnimatedNode>& candidates =
		extension->getNodesWithAnimator(VEXEL_BEHAVIOR_GAME_AI, walked);
	const u32 visits = static_cast<u32>(candidates.size());
	const core::vector3df from = Node->getAbsolutePosition();
	// Starts at the radius and shrinks with each find, so the costlier isTargetable is asked only
	// for nodes closer than the best one so far. At equal distance the earlier node stays.
	f32 best = ActivationRadius;
	scene::ISceneNode* found = 0;
	for (size_t i = 0; i < candidates.size(); ++i)
	{
		scene::ISceneNode* node = candidates[i].Node;
		if (node == Node)
			continue;
		const f32 distance = from.getDistanceFrom(node->getAbsolutePosition());
		if (distance < best && isTargetable(node, candidates[i].Animator))
		{
			best = distance;
			found = node;
		}
	}
	// The allowance was asked for with the count of the previous search, so only the excess is
	// charged: 20 actors now after 12 then charges 8.
	if (visits > LastSearchVisits)
		extension->chargeSearch(visits - LastSearchVisits);
	// At least 1, so that a search in a scene without candidates still counts against the
	// allowance.
	LastSearchVisits = core::max_(visits, 1u);
	CParkMillerRandom* random = CParkMillerRandom::getSceneRandom(SceneManager);
	// The random part spreads out actors that began together, so that they do not keep searching
	// in the same frame.
	NextSearch = now + 500 + (random ? random->nextBelow(1000) : 0);
	SearchScheduled = true;
	return found;
}

// Turns the node a part of the way each frame. The part is the time since reference divided by
// turnTime and applies to the angle still left, because the turn starts from the current rotation:
// 100 ms into 500 ms covers a fifth of the rest. From turnTime on the node faces the direction
// exactly.
void CVexelAnimatorGameAI::turnTowards(core::vector3df direction, u32 now, u32 reference, s32 turnTime)
{
	if (!Node || static_cast<u32>(Node->getType()) == VEXEL_NODE_CAMERA)
		return;
	// An actor on the ground turns about the vertical axis only and does not tilt towards a target
	// above or below it.
	if (!CanFly)
		direction.Y = 0.0f;
	if (direction.getLengthSQ() == 0.0f)
		return;
	core::matrix4 facing;
	facing.setRotationDegrees(direction.getHorizontalAngle());
	core::matrix4 additional;
	additional.setRotationDegrees(AdditionalRotation);
	const core::vector3df wanted = (facing * additional).getRotationDegrees();
	// No turn time turns at once.
	f32 t = 1.0f;
	if (turnTime > 0)
	{
		// Limited while still an integer, so a long wait gives exactly 1.
		const u32 passed = core::min_(now - reference, static_cast<u32>(turnTime));
		t = core::clamp(static_cast<f32>(passed) / static_cast<f32>(turnTime), 0.0f, 1.0f);
	}
	const core::quaternion from(Node->getRotation() * core::DEGTORAD);
	const core::quaternion to(wanted * core::DEGTORAD);
	core::quaternion turned;
	turned.slerp(from, to, t);
	core::vector3df euler;
	turned.toEuler(euler);
	euler *= core::RADTODEG;
	if (isFiniteVector(euler))
		Node->setRotation(euler);
}

// The destination is a fixed point: a target that moves on is not followed until the actor is idle
// and searches again. WalkStart and StateElapsed serve the test for a blocked way in animateState.
void CVexelAnimatorGameAI::startWalking(const core::vector3df& destination, const core::vector3df& pos, u32 now)
{
	State = ES_WALKING;
	TargetPosition = destination;
	WalkStart = pos;
	StateStart = now;
	StateElapsed = 0;
	play(EAK_WALK);
}

void CVexelAnimatorGameAI::startAttacking(scene::ISceneNode* target, u32 now)
{
	State = ES_ATTACKING;
	AttackTarget = target;
	TargetPosition = target->getAbsolutePosition();
	StateStart = now;
	StateElapsed = 0;
	// The default stands unless play returns a usable length.
	StateDuration = DEFAULT_ATTACK_MS;
	AttackFired = false;
	if (const u32 length = play(EAK_ATTACK))
		StateDuration = length;
}

// The range comes from the first shoot action in the attack list; without one that is a weapon,
// 1000 applies.
f32 CVexelAnimatorGameAI::getAttackRange() const
{
	IPMAction* shoot = Lists[EL_ATTACK] ? Lists[EL_ATTACK]->findActionByType(SHOOT_ACTION_TYPE) : 0;
	const IVexelWeapon* weapon = dynamic_cast<const IVexelWeapon*>(shoot);
	return weapon ? weapon->getWeaponRange() : 1000.0f;
}

void CVexelAnimatorGameAI::runList(E_LIST which, scene::ISceneNode* node)
{
	CPMActionHandler* list = Lists[which];
	static const c8* const causes[EL_COUNT] = { "attack", "activate", "hit", "die" };
	// Reported before the test for a list, so an event without a list shows up in the trace too.
	CVexelTriggerTrace::report(this, node, which < EL_COUNT ? causes[which] : "unknown", list);
	if (!list)
		return;
	// The list may remove the node, this behavior or the list itself from the scene.
	grab();
	list->grab();
	if (node)
		node->grab();
	list->execute(node, SceneManager);
	if (node)
		node->drop();
	list->drop();
	drop();
}

void CVexelAnimatorGameAI::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	FrameTime = timeMs;
	// Comes before the editor test, so Node and Home are set in the editor as well.
	if (node && node != Node)
		takeNode(node, timeMs);
	if (!SceneManager || isEditorMode(SceneManager) || !node)
		return;
	// The lists run below may remove this behavior or the node; both stay valid until the frame is done.
	grab();
	node->grab();
	animateState(node, timeMs);
	node->drop();
	drop();
}

// Carries out one frame of the current state. The time step is capped, so after a stall of 2000 ms
// an actor with speed 50 moves 25 units and not 100.
void CVexelAnimatorGameAI::animateState(scene::ISceneNode* node, u32 timeMs)
{
	const u32 dt = core::min_(timeMs - LastTime, MAX_FRAME_MS);
	LastTime = timeMs;
	const core::vector3df pos = node->getAbsolutePosition();

	switch (State)
	{
	case ES_DEAD:
		return;
	case ES_WALKING:
	{
		const core::vector3df toTarget = TargetPosition - pos;
		if (toTarget.getLength() < getArrivalRadius())
		{
			State = ES_IDLE;
			play(EAK_STAND);
			return;
		}
		// Example: at speed 50, 400 ms of walking should cover 20 units; an actor less than 10
		// units from WalkStart gives up and decides anew when idle.
		const f32 expected = MovementSpeed / 1000.0f * static_cast<f32>(StateElapsed);
		if (StateElapsed > 2 && expected > 2.0f * WalkStart.getDistanceFrom(pos))
			// Covered less than half of the expected way: blocked.
			State = ES_IDLE;
		else
		{
			// Grows only together with a step, so the expected way matches the steps made.
			StateElapsed += dt;
			core::vector3df step = toTarget;
			step.setLength(MovementSpeed / 1000.0f * static_cast<f32>(dt));
			const core::vector3df moved = node->getPosition() + step;
			if (isFiniteVector(moved))
				node->setPosition(moved);
		}
		turnTowards(toTarget, timeMs, StateStart, TurnTime);
		return;
	}
	case ES_ATTACKING:
		StateElapsed += dt;
		// The attack takes effect half-way, after 250 ms of a 500 ms attack. This test comes
		// before the one for the end, so a frame long enough to pass both still runs the list
		// once.
		if (!AttackFired && StateElapsed > StateDuration / 2)
		{
			AttackFired = true;
			Attacking = true;
			runList(EL_ATTACK, node);
			Attacking = false;
			// The list may have killed this actor.
			if (State != ES_ATTACKING)
				return;
		}
		if (StateElapsed > StateDuration)
		{
			State = ES_IDLE;
			return;
		}
		// The turn may not outlast the attack: a TurnTime of 500 in a 300 ms attack becomes 300.
		// Both are widened to s64 since one is signed and the other is not.
		turnTowards(TargetPosition - pos, timeMs, StateStart,
			static_cast<s32>(core::min_(static_cast<s64>(TurnTime), static_cast<s64>(StateDuration))));
		return;
	case ES_IDLE:
		// The player mode makes no decisions of its own here.
		if (Mode == EM_STAND_STILL || Mode == EM_PATROL)
			animateIdle(pos, timeMs);
		return;
	}
}

// A target takes precedence over patrolling. Out of range or out of sight, the actor walks to
// where the target is now and searches again once it is idle.
void CVexelAnimatorGameAI::animateIdle(const core::vector3df& pos, u32 now)
{
	scene::ISceneNode* node = Node;
	if (scene::ISceneNode* target = searchTarget(now))
	{
		const f32 range = getAttackRange();
		// The activation list belongs to the first target found; the flag stays set for later
		// ones.
		if (!Activated)
		{
			Activated = true;
			runList(EL_ACTIVATE, node);
			// The list may have killed this actor or moved on from the target.
			if (State != ES_IDLE || Node != node)
				return;
		}
		const core::vector3df targetPos = target->getAbsolutePosition();
		if (pos.getDistanceFrom(targetPos) < range && hasLineOfSight(target))
		{
			// Both ends are fixed as the attack starts, so ShotEnd does not follow a target that
			// moves before the list runs.
			ShotStart = CSceneNodeBounds::getTransformedBox(node).getCenter();
			ShotEnd = CSceneNodeBounds::getTransformedBox(target).getCenter();
			startAttacking(target, now);
		}
		else
			startWalking(targetPos, pos, now);
		return;
	}
	if (Mode != EM_PATROL)
		return;
	// The pause between patrols is the time needed to walk the radius: 150 units at speed 50 take
	// 3000 ms. Speed 0 gives 10000 ms, and a negative or non-finite result counts as 0.
	const f32 perMs = MovementSpeed / 1000.0f;
	f32 interval = perMs != 0.0f ? PatrolRadius / perMs : 10000.0f;
	if (!std::isfinite(interval) || interval < 0.0f)
		interval = 0.0f;
	const u32 patrolInterval = interval >= 4.0e9f ? 4000000000u : static_cast<u32>(interval);
	// The first patrol starts without a pause.
	if (PatrolStarted && now - LastPatrolStart <= patrolInterval)
		return;
	PatrolStarted = true;
	LastPatrolStart = now;
	CParkMillerRandom* random = CParkMillerRandom::getSceneRandom(SceneManager);
	f32 offsets[3];
	// A draw from 0 to 999 becomes -0.5 to 0.499 of the radius, so 150 gives offsets from -75 to
	// 74.85. They are added to Home and not to the current position, which keeps the actor from
	// drifting away.
	for (u32 i = 0; i < 3; ++i)
		offsets[i] = (static_cast<f32>(random->nextBelow(1000)) / 1000.0f - 0.5f) * PatrolRadius;
	// Drawn for z, y and x in this order.
	core::vector3df point = Home + core::vector3df(offsets[2], offsets[1], offsets[0]);
	if (!CanFly)
		point.Y = Home.Y;
	// A point too close is dropped, and as LastPatrolStart is already set the next try waits a
	// full interval.
	if (isFiniteVector(point) && point.getDistanceFrom(pos) >= getArrivalRadius())
		startWalking(point, pos, now);
}

// Takes damage from Health and runs the hit or the die list. An actor that is dead or has no node
// yet ignores it.
void CVexelAnimatorGameAI::applyDamage(s32 damage, scene::ISceneNode* actorNode, scene::ISceneNode* attacker)
{
	if (!Node || Health <= 0)
		return;
	// Computed in 64 bits and clamped: 10 health less 25 damage gives 0, and negative damage heals
	// up to the largest s32 without overflowing.
	const s64 health = static_cast<s64>(Health) - damage;
	Health = health < 0 ? 0 : health > 0x7fffffff ? 0x7fffffff : static_cast<s32>(health);
	if (Health == 0)
	{
		// Set before any list runs, so that callers up the stack, such as animateState after its
		// attack list, see the death when they test State.
		State = ES_DEAD;
		play(EAK_DIE);
	}
	// A list that shoots back, or a bullet that kills while the list runs, must not run this actor's lists
	// again: the running one finishes first, then the die list follows once.
	if (Reacting)
		return;
	Reacting = true;
	grab();
	// Kept from before the list, as a hit list can lead back here and bring Health to 0. That
	// inner call returns at the Reacting test, and the die list is then run below.
	const bool dead = Health == 0;
	runList(dead ? EL_DIE : EL_HIT, actorNode);
	if (dead)
		DieListRun = true;
	else if (Health == 0 && !DieListRun)
	{
		DieListRun = true;
		runList(EL_DIE, actorNode);
	}
	Reacting = false;
	drop();
}

// The clone starts with fresh run-time state: idle, not activated and without a node, so its Home
// is taken from the node it first animates.
scene::ISceneNodeAnimator* CVexelAnimatorGameAI::createClone(scene::ISceneNode*, scene::ISceneManager* newManager)
{
	CVexelAnimatorGameAI* clone = new CVexelAnimatorGameAI(newManager ? newManager : SceneManager);
	clone->Mode = Mode;
	clone->MovementSpeed = MovementSpeed;
	clone->ActivationRadius = ActivationRadius;
	clone->CanFly = CanFly;
	clone->Health = Health;
	clone->Tags = Tags;
	clone->AttackTags = AttackTags;
	clone->PatrolRadius = PatrolRadius;
	clone->AdditionalRotation = AdditionalRotation;
	for (u32 kind = 0; kind < EAK_COUNT; ++kind)
		clone->AnimationNames[kind] = AnimationNames[kind];
	for (u32 i = 0; i < EL_COUNT; ++i)
		if (Lists[i])
		{
			// Stored directly, because setList would add a second reference to the one the new
			// list already has.
			CPMActionHandler* list = Lists[i]->clone();
			clone->Lists[i] = list;
		}
	// The world is shared and gains a reference; it is not copied.
	clone->setWorld(World);
	return clone;
}

void CVexelAnimatorGameAI::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Mode", modeNames[Mode < EM_COUNT ? Mode : EM_PATROL], modeNames);
	// Left out for modes that do not patrol, unless every field is asked for.
	if (Mode == EM_PATROL || CVexelNodeAttributes::showsEveryField(options))
		out->addFloat("PatrolRadius", PatrolRadius);
	out->addInt("Health", Health);
	out->addFloat("MovementSpeed", MovementSpeed);
	out->addString("Tags", Tags.c_str());
	out->addString("AttacksActorsWithTags", AttackTags.c_str());
	out->addBool("CanFly", CanFly);
	out->addFloat("ActivationRadius", ActivationRadius);
	CVexelAnimationRanges::writeNameAttributes(out, Node, animationAttributes, AnimationNames, animationOrder, EAK_COUNT);
	for (u32 i = 0; i < EL_COUNT; ++i)
		CPMActionHandler::writeListAttribute(out, listAttributes[i], Lists[i], options);
	out->addVector3d("AdditionalRotationForLooking", AdditionalRotation);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("TurnTime", TurnTime);
		out->addFloat("Stored PatrolRadius", PatrolRadius);
		out->addString("Stored AttacksActorsWithTags", AttackTags.c_str());
	}
}

void CVexelAnimatorGameAI::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Runs this same method with the document fields turned off, which leads past this branch.
		// The class name keeps the call from going to an override.
		CVexelAnimatorGameAI::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			if (in->existsAttribute("TurnTime"))
				TurnTime = in->getAttributeAsInt("TurnTime");
			// Read after the usual set so that the stored values win: the radius may be missing
			// from that set, and the tags there have been trimmed.
			if (in->existsAttribute("Stored PatrolRadius"))
				PatrolRadius = in->getAttributeAsFloat("Stored PatrolRadius");
			if (in->existsAttribute("Stored AttacksActorsWithTags"))
				AttackTags = in->getAttributeAsString("Stored AttacksActorsWithTags");
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("Mode"))
	{
		// A name that matches no mode leaves Mode unchanged.
		const core::stringc mode = in->getAttributeAsEnumeration("Mode");
		for (u32 i = 0; i < EM_COUNT; ++i)
			if (mode == modeNames[i])
				Mode = static_cast<E_MODE>(i);
	}
	readFloatAttribute(in, "PatrolRadius", PatrolRadius);
	if (in->existsAttribute("Health"))
		Health = in->getAttributeAsInt("Health");
	readFloatAttribute(in, "MovementSpeed", MovementSpeed);
	if (in->existsAttribute("Tags"))
		Tags = in->getAttributeAsString("Tags");
	// Trimmed because isTargetable looks for the whole text, where a stray blank at either end
	// would have to match too.
	if (in->existsAttribute("AttacksActorsWithTags"))
		AttackTags = trimmed(in->getAttributeAsString("AttacksActorsWithTags"));
	if (in->existsAttribute("CanFly"))
		CanFly = in->getAttributeAsBool("CanFly");
	readFloatAttribute(in, "ActivationRadius", ActivationRadius);
	CVexelAnimationRanges::readNameAttributes(in, animationAttributes, AnimationNames, EAK_COUNT);
	for (u32 i = 0; i < EL_COUNT; ++i)
		CPMActionHandler::readListAttribute(in, listAttributes[i], Lists[i]);
	if (in->existsAttribute("AdditionalRotationForLooking"))
		setAdditionalRotationForLooking(in->getAttributeAsVector3d("AdditionalRotationForLooking"));
}

// The order and types of the fields are the format and must match readData step by step.
void CVexelAnimatorGameAI::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Mode);
	writer->writeFloat(MovementSpeed);
	writer->writeFloat(ActivationRadius);
	writer->writeBool(CanFly);
	writer->writeInt(Health);
	writer->writeString(Tags);
	writer->writeString(AttackTags);
	writer->writeFloat(PatrolRadius);
	writer->writeInt(TurnTime);
	writer->writeVector3(AdditionalRotation);
	for (u32 kind : animationOrder)
		writer->writeString(AnimationNames[kind]);
	writer->writeInt(0);
	for (u32 i = 0; i < EL_COUNT; ++i)
		CPMActionHandler::writeListField(writer, Lists[i]);
}

// Reads the fields in the order of writeData and stops where the payload ends; fields not reached
// keep their values.
void CVexelAnimatorGameAI::readData(CVexelDeserializer* reader)
{
	if (!reader)
		return;
	s32 mode = Mode;
	if (!readIntField(reader, mode))
		return;
	// An unknown mode patrols, like a new actor.
	Mode = mode >= 0 && mode < EM_COUNT ? static_cast<E_MODE>(mode) : EM_PATROL;
	if (!readFloatField(reader, MovementSpeed) || !readFloatField(reader, ActivationRadius) || reader->getBytesLeft() < 1)
		return;
	CanFly = reader->readBool();
	if (!readIntField(reader, Health))
		return;
	reader->readString(Tags);
	reader->readString(AttackTags);
	if (!readFloatField(reader, PatrolRadius) || !readIntField(reader, TurnTime) || reader->getBytesLeft() < 12)
		return;
	setAdditionalRotationForLooking(reader->readVector3());
	// Stand, walk, die, attack, as written, and not the order of the kinds.
	for (u32 kind : animationOrder)
		reader->readString(AnimationNames[kind]);
	if (reader->getBytesLeft() < 4)
		return;
	// Reserved.
	reader->readInt();
	for (u32 i = 0; i < EL_COUNT; ++i)
	{
		if (reader->getBytesLeft() < 4)
			return;
		CPMActionHandler::readListField(reader, Lists[i]);
	}
}

} // namespace prismora
