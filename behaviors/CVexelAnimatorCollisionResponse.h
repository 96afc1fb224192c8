#ifndef PRISMORA_C_VEXEL_ANIMATOR_COLLISION_RESPONSE_H
#define PRISMORA_C_VEXEL_ANIMATOR_COLLISION_RESPONSE_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelWorldUser.h"

#include <irrlicht.h>

namespace prismora
{

//! Keeps a node out of the scene's world geometry, lets it fall, slide and jump (behavior 103).
/** Irrlicht's ellipsoid solver does the geometry; this behavior adds a frame-time cap of 150 ms, a gravity
that grows with the time fallen (up to 5 s), a jump impulse that fades with frame time, a sliding speed
taken from the movement, leaving the node's own triangles out of the world, optional tilting to the
ground, and moving a camera's target along unless a model viewer (105) steers it.

Any movement of the node between frames (by other behaviors or scripts) is treated as the wish to move
there; call restart() (or setTargetNode) before teleporting the node so the response does not pull it
back. The node is not grabbed: it is only dereferenced while animateNode is called with it. */
class CVexelAnimatorCollisionResponse : public irr::scene::ISceneNodeAnimatorCollisionResponse,
										public IVexelBehavior,
										public IVexelWorldUser
{
public:
	/** world may be 0 (grabbed otherwise); the scene manager is not grabbed and gives the time at
	construction, setWorld and restart (0 without one). */
	CVexelAnimatorCollisionResponse(irr::scene::ISceneManager* manager, irr::scene::ITriangleSelector* world = 0,
		const irr::core::vector3df& ellipsoidRadius = irr::core::vector3df(6, 12, 6),
		const irr::core::vector3df& gravity = irr::core::vector3df(0, -1, 0),
		const irr::core::vector3df& ellipsoidTranslation = irr::core::vector3df(0, 3, 0),
		irr::f32 slidingSpeed = 0.0005f);
	~CVexelAnimatorCollisionResponse() override;

	//! Creation row of the behavior factory: the defaults above, no world.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Radius, gravity, translation, sliding speed, world, inclination and animate-target; fresh run-time
	//! state. Takes newManager, or this behavior's scene manager when it is 0.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_COLLISION_RESPONSE);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes only the attributes present; vectors that are not finite are not taken.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// ISceneNodeAnimatorCollisionResponse
	bool isFalling() const override { return Falling; }
	void setEllipsoidRadius(const irr::core::vector3df& radius) override { Radius = radius; }
	irr::core::vector3df getEllipsoidRadius() const override { return Radius; }
	void setGravity(const irr::core::vector3df& gravity) override { Gravity = gravity; }
	irr::core::vector3df getGravity() const override { return Gravity; }
	//! Starts a jump of jumpSpeed × 100 ms-units, only when no jump is fading any more.
	void jump(irr::f32 jumpSpeed) override;
	//! Whether a camera's target moves along with it (default true).
	void setAnimateTarget(bool enable) override { AnimateTarget = enable; }
	bool getAnimateTarget() const override { return AnimateTarget; }
	void setEllipsoidTranslation(const irr::core::vector3df& translation) override { Translation = translation; }
	irr::core::vector3df getEllipsoidTranslation() const override { return Translation; }
	//! Replaces the world (grabbed; the old one dropped); not falling any more, the clock starts now.
	//! Also the player's IVexelWorldUser hand-over.
	void setWorld(irr::scene::ITriangleSelector* newWorld) override;
	irr::scene::ITriangleSelector* getWorld() const override { return World; }
	//! Takes the node from its current position on (teleport), as the first frame with a new node does.
	void setTargetNode(irr::scene::ISceneNode* node) override;
	irr::scene::ISceneNode* getTargetNode() const override { return Node; }
	//! True if the last solved frame touched a triangle.
	bool collisionOccurred() const override { return CollisionOccurred; }
	//! Point where the last solved frame touched the world, as the solver reports it.
	const irr::core::vector3df& getCollisionPoint() const override { return CollisionPoint; }
	//! The triangle touched last (world coordinates); all zero before any touch.
	const irr::core::triangle3df& getCollisionTriangle() const override { return CollisionTriangle; }
	//! Node position the last solved frame arrived at.
	const irr::core::vector3df& getCollisionResultPosition() const override { return CollisionResultPosition; }
	//! The node the solver named for the last touch (Irrlicht's guess through the world selector), or 0.
	irr::scene::ISceneNode* getCollisionNode() const override { return CollisionNode; }
	//! Asked at every touch (grabbed; 0 clears): when it returns true the node keeps the position it was
	//! moved to instead of the solver's.
	void setCollisionCallback(irr::scene::ICollisionCallback* callback) override;

	// IVexelBehavior
	//! Forgets the node, so the next frame starts from wherever the node is then; the clock starts now.
	void restart() override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short stops at the first field it cannot hold (later fields keep their values);
	//! values that are not finite are not taken.
	void readData(CVexelDeserializer* reader) override;

	// IVexelAnimationDrawerSupport
	//! The ellipsoid's bounding box around its centre.
	void drawAnimation(irr::scene::ISceneNode* node, irr::video::IVideoDriver* driver) override;

	//! Replaced every frame that moves by |movement + gravity step| × 0.0001.
	void setSlidingSpeed(irr::f32 slidingSpeed) { SlidingSpeed = slidingSpeed; }
	irr::f32 getSlidingSpeed() const { return SlidingSpeed; }
	//! Tilt the node to the ground triangle it stands on, keeping its yaw.
	void setEnableInclination(bool enable) { EnableInclination = enable; }
	bool getEnableInclination() const { return EnableInclination; }
	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }
	//! Remaining jump impulse (milliseconds × jump speed).
	irr::f32 getJumpValue() const { return JumpValue; }
	//! Virtual time the current fall began; meaningful while falling.
	irr::u32 getFallStartTime() const { return FallStartTime; }

private:
	//! Virtual time now as the scene manager's extension sees it; 0 without a scene manager.
	irr::u32 now() const;
	void takeNode(irr::scene::ISceneNode* node, irr::u32 timeMs);
	//! Tilts the node to the ground triangle about the node's yaw.
	void incline(irr::scene::ISceneNode* node, const irr::core::triangle3df& ground) const;

	irr::scene::ISceneManager* SceneManager;
	irr::scene::ITriangleSelector* World;
	irr::scene::ICollisionCallback* CollisionCallback;
	irr::core::vector3df Radius;
	irr::core::vector3df Gravity;
	irr::core::vector3df Translation;
	irr::f32 SlidingSpeed;
	bool EnableInclination;
	bool AnimateTarget;
	//! Passed to the solver as the incoming triangle; a returned one that differs is a touch.
	const irr::core::triangle3df ReferenceTriangle;

	// Run-time state, never copied.
	irr::scene::ISceneNode* Node;
	irr::core::vector3df LastPosition;
	irr::u32 LastTime;
	bool Falling;
	irr::u32 FallStartTime;
	irr::f32 JumpValue;
	bool IsCamera;
	bool CollisionOccurred;
	irr::core::vector3df CollisionPoint;
	irr::core::triangle3df CollisionTriangle;
	irr::core::vector3df CollisionResultPosition;
	irr::scene::ISceneNode* CollisionNode;
};

} // namespace prismora

#endif
