#ifndef PRISMORA_C_VEXEL_ANIMATOR_GAME_AI_H
#define PRISMORA_C_VEXEL_ANIMATOR_GAME_AI_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelDamageable.h"
#include "behaviors/IVexelHealthSupport.h"
#include "behaviors/IVexelMovementSpeedSupport.h"
#include "behaviors/IVexelWorldUser.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;

//! Makes a node an actor of a simple shooter game (behavior 113).
/** The actor has health and tags. Standing still or patrolling around its home, it looks for the nearest
living actor whose tags contain the ones it attacks, walks towards it while it is out of range or out of
sight, and otherwise turns to it, plays its attack range and halfway through runs its attack list (usually
a shoot action, which then aims from this actor's box centre at the target's). Damage runs the hit or the
die list; a dead actor stays dead. In mode "This is the Player" it only carries health and tags.

Frames longer than 500 ms count as 500 ms. */
class CVexelAnimatorGameAI : public irr::scene::ISceneNodeAnimator,
							 public IVexelBehavior,
							 public IVexelWorldUser,
							 public IVexelDamageable,
							 public IVexelHealthSupport,
							 public IVexelMovementSpeedSupport
{
public:
	enum E_MODE
	{
		EM_PLAYER = 0,
		EM_STAND_STILL,
		EM_PATROL,
		EM_COUNT
	};
	enum E_STATE
	{
		ES_IDLE = 0,
		ES_WALKING,
		ES_ATTACKING,
		ES_DEAD
	};
	enum E_ANIMATION_KIND
	{
		EAK_STAND = 0,
		EAK_WALK,
		EAK_ATTACK,
		EAK_DIE,
		EAK_COUNT
	};
	enum E_LIST
	{
		EL_ATTACK = 0,
		EL_ACTIVATE,
		EL_HIT,
		EL_DIE,
		EL_COUNT
	};

	//! The scene manager is not grabbed and may be 0 (the actor then does nothing).
	explicit CVexelAnimatorGameAI(irr::scene::ISceneManager* manager);
	~CVexelAnimatorGameAI() override;

	//! Creation row of the behavior factory: patrol, default parameters, no lists.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Parameters, current health, world and cloned lists; turn time 500 and fresh run-time state.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_GAME_AI);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present; floats and vectors that are not finite are not taken.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelBehavior
	//! Forgets the node (home is taken again next frame); health, state and activation stay.
	void restart() override;
	//! Searches the attack, activate, hit and die lists in this order.
	IPMAction* findActionByType(irr::s32 actionType) const override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short stops at the first field it cannot hold; floats that are not finite are not taken.
	void readData(CVexelDeserializer* reader) override;

	// IVexelWorldUser
	void setWorld(irr::scene::ITriangleSelector* world) override;
	irr::scene::ITriangleSelector* getWorld() const { return World; }

	// IVexelDamageable
	bool isAlive() const override { return Health > 0; }
	//! Lowers the health (a negative amount raises it) and runs the hit list, or at 0 the die list and the
	//! die animation. Nothing once dead. Damage that arrives while this actor's own hit or die list runs
	//! changes the health but runs no list; should it kill, the die list runs when the running list is done.
	void applyDamage(irr::s32 damage, irr::scene::ISceneNode* actorNode, irr::scene::ISceneNode* attacker) override;

	// IVexelHealthSupport
	irr::s32 getHealth() const override { return Health; }
	void setHealth(irr::s32 health) override { Health = health; }

	// IVexelMovementSpeedSupport: units per second.
	irr::f32 getMovementSpeed() const override { return MovementSpeed; }
	void setMovementSpeed(irr::f32 speed) override;

	E_MODE getMode() const { return Mode; }
	void setMode(E_MODE mode) { Mode = mode < EM_COUNT ? mode : EM_PATROL; }
	irr::f32 getActivationRadius() const { return ActivationRadius; }
	void setActivationRadius(irr::f32 radius);
	bool getCanFly() const { return CanFly; }
	void setCanFly(bool canFly) { CanFly = canFly; }
	const irr::core::stringc& getTags() const { return Tags; }
	void setTags(const irr::core::stringc& tags) { Tags = tags; }
	const irr::core::stringc& getAttacksActorsWithTags() const { return AttackTags; }
	void setAttacksActorsWithTags(const irr::core::stringc& tags) { AttackTags = tags; }
	irr::f32 getPatrolRadius() const { return PatrolRadius; }
	void setPatrolRadius(irr::f32 radius);
	irr::s32 getTurnTime() const { return TurnTime; }
	void setTurnTime(irr::s32 ms) { TurnTime = ms; }
	const irr::core::vector3df& getAdditionalRotationForLooking() const { return AdditionalRotation; }
	void setAdditionalRotationForLooking(const irr::core::vector3df& degrees);
	//! Empty past EAK_COUNT.
	const irr::core::stringc& getAnimationName(E_ANIMATION_KIND kind) const;
	void setAnimationName(E_ANIMATION_KIND kind, const irr::core::stringc& name);
	//! Not grabbed for the caller; 0 when the list is absent or past EL_COUNT.
	CPMActionHandler* getList(E_LIST which) const { return which < EL_COUNT ? Lists[which] : 0; }
	//! Grabs the list (the old one dropped); 0 removes it.
	void setList(E_LIST which, CPMActionHandler* list);

	//! For the shoot action: true only while the attack list runs.
	bool isAttacking() const { return Attacking; }
	//! Box centres of this actor and its target when the current attack began.
	const irr::core::vector3df& getShotStart() const { return ShotStart; }
	const irr::core::vector3df& getShotEnd() const { return ShotEnd; }

	E_STATE getState() const { return State; }
	bool isActivated() const { return Activated; }
	const irr::core::vector3df& getHome() const { return Home; }
	const irr::core::vector3df& getWalkTarget() const { return TargetPosition; }
	irr::scene::ISceneNode* getAttackTarget() const { return AttackTarget; }
	irr::u32 getStateDuration() const { return StateDuration; }

	//! The nearest living actor within ActivationRadius whose tags contain the attacked tags, searched at
	//! most once per 500 to 1499 ms; 0 also while the next search is not due.
	irr::scene::ISceneNode* searchTarget(irr::u32 now);
	//! Plays a kind's range on a skinned animated node and returns its length in ms (0 without one).
	irr::u32 play(E_ANIMATION_KIND kind);

private:
	void takeNode(irr::scene::ISceneNode* node, irr::u32 now);
	//! The per-frame steps; the caller holds this behavior and the node.
	void animateState(irr::scene::ISceneNode* node, irr::u32 timeMs);
	//! √(dx² + dz²) of the node's transformed box; 10 without a node.
	irr::f32 getArrivalRadius() const;
	//! True when no world geometry lies between the centres of both boxes.
	bool hasLineOfSight(irr::scene::ISceneNode* target) const;
	//! A living actor, not this one, with the attacked tags, shown in the scene (no hidden ancestor).
	bool isTargetable(irr::scene::ISceneNode* node, irr::scene::ISceneNodeAnimator* animator) const;
	void turnTowards(irr::core::vector3df direction, irr::u32 now, irr::u32 reference, irr::s32 turnTime);
	void startWalking(const irr::core::vector3df& destination, const irr::core::vector3df& pos, irr::u32 now);
	void startAttacking(irr::scene::ISceneNode* target, irr::u32 now);
	void animateIdle(const irr::core::vector3df& pos, irr::u32 now);
	//! The weapon range of the first shoot action in the attack list, else 1000.
	irr::f32 getAttackRange() const;
	//! Runs a list with the node; both stay alive for the run.
	void runList(E_LIST which, irr::scene::ISceneNode* node);

	irr::scene::ISceneManager* SceneManager;
	irr::scene::ITriangleSelector* World;

	E_MODE Mode;
	irr::f32 MovementSpeed;
	irr::f32 ActivationRadius;
	bool CanFly;
	irr::s32 Health;
	irr::core::stringc Tags;
	irr::core::stringc AttackTags;
	irr::f32 PatrolRadius;
	irr::s32 TurnTime;
	irr::core::vector3df AdditionalRotation;
	irr::core::stringc AnimationNames[EAK_COUNT];
	CPMActionHandler* Lists[EL_COUNT];

	// Run-time state, never copied.
	irr::scene::ISceneNode* Node;
	//! The latest frame time seen: "now" for setWorld and restart, which get no time.
	irr::u32 FrameTime;
	irr::u32 LastTime;
	irr::core::vector3df Home;
	E_STATE State;
	irr::u32 StateStart;
	irr::u32 StateElapsed;
	irr::u32 StateDuration;
	irr::core::vector3df TargetPosition;
	irr::core::vector3df WalkStart;
	irr::scene::ISceneNode* AttackTarget;
	bool AttackFired;
	bool Activated;
	bool Attacking;
	irr::core::vector3df ShotStart;
	irr::core::vector3df ShotEnd;
	bool SearchScheduled;
	//! Nodes the last search visited: what the next one asks of the scene's search allowance.
	irr::u32 LastSearchVisits;
	irr::u32 NextSearch;
	bool PatrolStarted;
	irr::u32 LastPatrolStart;
	//! Set while the hit or die list runs: damage then runs no list.
	bool Reacting;
	bool DieListRun;
};

} // namespace prismora

#endif
