#ifndef PRISMORA_C_VEXEL_ANIMATOR_FLY_CIRCLE_H
#define PRISMORA_C_VEXEL_ANIMATOR_FLY_CIRCLE_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

//! Moves a node on a circle (behavior 102) around Center, in the plane whose normal is Direction.
/** The plane is spanned by two unit vectors U and V derived from Direction; the node is at U·Radius from
the centre at the start time and turns Speed radians per millisecond. */
class CVexelAnimatorFlyCircle : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	CVexelAnimatorFlyCircle(irr::u32 startTime, const irr::core::vector3df& center, irr::f32 radius, irr::f32 speed,
		const irr::core::vector3df& direction);

	//! Creation row of the behavior factory: centre (0, 0, 0), radius 10, 0.001 rad/ms, normal (0, 1, 0),
	//! from the scene manager's time now.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	const irr::core::vector3df& getCenter() const { return Center; }
	//! The normal of the plane, normalized.
	const irr::core::vector3df& getDirection() const { return Direction; }
	irr::f32 getRadius() const { return Radius; }
	irr::f32 getSpeed() const { return Speed; }
	irr::u32 getStartTime() const { return StartTime; }
	const irr::core::vector3df& getU() const { return VecU; }
	const irr::core::vector3df& getV() const { return VecV; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! All parameters and the start time.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_FLY_CIRCLE);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present (finite values only); a zero Direction becomes (0, 1, 0). Restarts the
	//! circle: the start time becomes 0.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short keeps the fields it cannot hold; values that are not finite are not taken.
	void readData(CVexelDeserializer* reader) override;

	// IVexelAnimationDrawerSupport
	//! The circle as 32 line segments.
	void drawAnimation(irr::scene::ISceneNode* node, irr::video::IVideoDriver* driver) override;

private:
	//! Normalizes Direction and derives U and V from it.
	void derivePlane();

	irr::core::vector3df Center;
	irr::core::vector3df Direction;
	irr::f32 Radius;
	irr::f32 Speed;
	irr::u32 StartTime;
	//! The whole turns of the last frame's angle, and their angle in radians.
	irr::s64 WholeTurns = 0;
	irr::f64 WholeTurnsAngle = 0;
	bool WholeTurnsKnown = false;
	irr::core::vector3df VecU;
	irr::core::vector3df VecV;
};

} // namespace prismora

#endif
