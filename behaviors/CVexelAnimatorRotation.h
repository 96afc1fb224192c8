#ifndef PRISMORA_C_VEXEL_ANIMATOR_ROTATION_H
#define PRISMORA_C_VEXEL_ANIMATOR_ROTATION_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

//! Spins a node (behavior 100): Rotation degrees per 10 ms, added frame by frame.
/** In timed mode (setTimedRotation, used by the rotation-changing action) it instead turns the node from
a start rotation to a target rotation along the shortest arc between its start time and an end time, and
then removes itself from the node. */
class CVexelAnimatorRotation : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	//! startTime: the virtual time the spin counts from.
	CVexelAnimatorRotation(irr::u32 startTime, const irr::core::vector3df& rotation);

	//! Creation row of the behavior factory: (0.3, 0, 0) per 10 ms from the scene manager's time now.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	//! Switches to timed mode: from (startX, startY, startZ) at the start time to (targetX, targetY,
	//! targetZ) at endTime, all in degrees. An end time equal to the start time leaves the node alone.
	void setTimedRotation(irr::f32 targetX, irr::f32 targetY, irr::f32 targetZ, irr::f32 startX, irr::f32 startY,
		irr::f32 startZ, irr::u32 endTime);
	bool isTimedMode() const { return TimedMode; }
	irr::u32 getEndTime() const { return EndTime; }
	const irr::core::vector3df& getStartRotation() const { return StartRotation; }
	const irr::core::vector3df& getTargetRotation() const { return TargetRotation; }

	//! Degrees per 10 ms.
	const irr::core::vector3df& getRotation() const { return Rotation; }
	void setRotation(const irr::core::vector3df& rotation) { Rotation = rotation; }
	irr::u32 getStartTime() const { return StartTime; }
	void setStartTime(irr::u32 startTime) { StartTime = startTime; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Rotation and start time; never the timed mode.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ROTATION);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes "Rotation" when it is present and finite.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload too short or not finite keeps the old rotation.
	void readData(CVexelDeserializer* reader) override;

private:
	irr::core::vector3df Rotation;
	irr::u32 StartTime;

	bool TimedMode;
	irr::u32 EndTime;
	irr::core::vector3df StartRotation;
	irr::core::vector3df TargetRotation;
};

} // namespace prismora

#endif
