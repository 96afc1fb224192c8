#ifndef PRISMORA_C_VEXEL_ANIMATOR_FLY_STRAIGHT_H
#define PRISMORA_C_VEXEL_ANIMATOR_FLY_STRAIGHT_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

#include <vector>

namespace prismora
{

class CPMActionHandler;

//! Moves a node (or a camera's target) from Start to End in TimeForWay ms, once or in a loop (behavior 101).
/** Besides documents, the actions that move a node or a camera target over time and the shoot action make
it. When the way is done (or, in bullet mode, when the node touches a living game actor) it reports the
impact position, runs its action on arrival, and queues its node for deletion and/or removes itself, as
configured; all of that happens once. */
class CVexelAnimatorFlyStraight : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	/** startTime: virtual time at Start. removeWhenDone: the behavior leaves the node when done.
	animateCameraTarget: on a camera, move its target instead of the node. deleteNodeWhenDone: the node is
	queued for deletion when done, only when a scene manager is given. The manager is not grabbed. */
	CVexelAnimatorFlyStraight(const irr::core::vector3df& start, const irr::core::vector3df& end, irr::u32 timeForWay,
		bool loop, irr::u32 startTime, bool removeWhenDone, bool animateCameraTarget, bool deleteNodeWhenDone,
		irr::scene::ISceneManager* manager);
	~CVexelAnimatorFlyStraight() override;

	//! Creation row of the behavior factory: (0, 0, 0) to (100, 100, 100) in 10 s, looping, from the scene
	//! manager's time now; the behavior itself gets no scene manager, so it never deletes its node.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	//! The list run once on arrival with (node, scene manager); grabbed, 0 clears.
	void setActionOnArrival(CPMActionHandler* list);
	CPMActionHandler* getActionOnArrival() const { return ActionOnArrival; }
	//! Bullet mode: the way also ends at the first living game actor (behavior 113, IVexelDamageable) whose
	//! box touches the node's; that actor takes damage. shooter (not grabbed, only compared, and passed
	//! as the attacker while it is in the scene) is never hit.
	void setBulletMode(irr::scene::ISceneNode* shooter, irr::s32 damage);
	bool isBulletMode() const { return BulletMode; }
	irr::scene::ISceneNode* getShooter() const { return Shooter; }
	irr::s32 getDamage() const { return Damage; }

	const irr::core::vector3df& getStart() const { return Start; }
	const irr::core::vector3df& getEnd() const { return End; }
	irr::u32 getTimeForWay() const { return TimeForWay; }
	bool getLoop() const { return Loop; }
	irr::u32 getStartTime() const { return StartTime; }
	bool getRemoveWhenDone() const { return RemoveWhenDone; }
	bool getAnimateCameraTarget() const { return AnimateCameraTarget; }
	bool getDeleteNodeWhenDone() const { return DeleteNodeWhenDone; }
	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }
	//! True once the arrival steps ran.
	bool hasArrived() const { return Arrived; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Start, End, TimeForWay, Loop, start time, remove-when-done and animate-camera-target; delete-node-when-
	//! done on, no scene manager, no action, no bullet mode.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_FLY_STRAIGHT);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present (finite vectors only) and derives the way again.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelBehavior
	//! Searches the action on arrival.
	IPMAction* findActionByType(irr::s32 actionType) const override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short keeps the fields it cannot hold; vectors that are not finite are not taken.
	void readData(CVexelDeserializer* reader) override;

	// IVexelAnimationDrawerSupport
	void drawAnimation(irr::scene::ISceneNode* node, irr::video::IVideoDriver* driver) override;

private:
	//! Direction, length and speed from Start, End and TimeForWay.
	void deriveWay();
	//! Damages the first living actor the bullet touches; true on a hit.
	bool hitTest(irr::scene::ISceneNode* node);
	//! Impact parameter, action, deletion and removal; the caller holds this behavior and the node.
	void arrive(irr::scene::ISceneNode* node);

	irr::core::vector3df Start;
	irr::core::vector3df End;
	irr::u32 TimeForWay;
	bool Loop;
	irr::u32 StartTime;
	bool RemoveWhenDone;
	bool AnimateCameraTarget;
	bool DeleteNodeWhenDone;
	irr::scene::ISceneManager* SceneManager;
	CPMActionHandler* ActionOnArrival;
	bool BulletMode;
	irr::scene::ISceneNode* Shooter;
	irr::s32 Damage;

	irr::core::vector3df Direction;
	irr::f32 WayLength;
	irr::f32 Speed;

	bool Arrived;
	//! Scene nodes of the hit test, kept to spare an allocation per frame.
	std::vector<irr::scene::ISceneNode*> Candidates;
};

} // namespace prismora

#endif
