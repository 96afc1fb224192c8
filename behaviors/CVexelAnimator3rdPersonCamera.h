#ifndef PRISMORA_C_VEXEL_ANIMATOR_3RD_PERSON_CAMERA_H
#define PRISMORA_C_VEXEL_ANIMATOR_3RD_PERSON_CAMERA_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelWorldUser.h"
#include "engine/IVexelNodeReferenceHolder.h"

#include <irrlicht.h>

namespace prismora
{

//! Keeps a camera behind and above the node it follows (behavior 114).
/** The camera always looks at the followed node's middle (its position plus half its bounding box's
height) raised by TargetHeight; in the first frame, before the box is measured, at its position raised by
TargetHeight. While it is the active camera it also moves with the node, keeping the offset it was placed
at in the editor, captured on its first active frame:
- mode 0 leaves the camera where it is;
- mode 1 keeps the offset in the node's frame turned further by AdditionalRotationForLooking, so the
  camera swings round behind the node as it turns (and, with a look rotation, round the node from the
  first frame on), gliding there with FollowSmoothingSpeed (and jumping at once when it is more than 2.2
  offset lengths away or the speed is 0);
- mode 2 keeps the offset in world axes.
With CollideWithWorld, world geometry between the look-at point and the camera pulls the camera in front
of it, never past the look-at point. Frames longer than 150 ms glide as 150 ms. */
class CVexelAnimator3rdPersonCamera : public irr::scene::ISceneNodeAnimator,
									  public IVexelBehavior,
									  public IVexelWorldUser,
									  public IVexelNodeReferenceHolder
{
public:
	enum E_FOLLOW_MODE
	{
		EFM_FIXED = 0,
		EFM_FOLLOW_FROM_BEHIND,
		EFM_FOLLOW_FIXED_ROTATION,
		EFM_COUNT
	};

	//! The cursor control (grabbed) and the scene manager (not grabbed) may be 0.
	CVexelAnimator3rdPersonCamera(irr::scene::ISceneManager* manager, irr::gui::ICursorControl* cursorControl);
	~CVexelAnimator3rdPersonCamera() override;

	//! Creation row of the behavior factory: follows nothing, mode 1, smoothing 15, colliding.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! The follow id and the parameters; no world, no followed node (found again by id), no offsets.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_3RD_PERSON_CAMERA);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes only the attributes present; values that are not finite are not taken.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short stops at the first field it cannot hold (later fields keep their values);
	//! values that are not finite are not taken.
	void readData(CVexelDeserializer* reader) override;

	// IVexelWorldUser
	//! The scene's world (grabbed; the old one dropped); 0 clears it.
	void setWorld(irr::scene::ITriangleSelector* world) override;
	irr::scene::ITriangleSelector* getWorld() const { return World; }

	//! The node followed: the one set, or the one the follow id names, looked up once in this behavior's
	//! scene manager. 0 if none. Not grabbed for the caller.
	irr::scene::ISceneNode* getFollowedNode();
	//! Follows node (grabbed; the old one dropped) and takes over its id; the look offset is measured
	//! again at the next frame, the camera offset is kept. 0 stops following.
	void setFollowedNode(irr::scene::ISceneNode* node);
	//! Id of the node to follow; −1 for none. Setting another id looks the node up again.
	irr::s32 getFollowNodeId() const { return FollowNodeId; }
	void setFollowNodeId(irr::s32 id);

	// IVexelNodeReferenceHolder
	//! Stops following, without looking the id up again: a camera may follow itself or a node above it.
	void releaseNodeReferences() override;

	irr::s32 getFollowMode() const { return FollowMode; }
	//! Modes outside 0 to 2 are kept but move the camera as mode 0.
	void setFollowMode(irr::s32 mode) { FollowMode = mode; }
	irr::f32 getFollowSmoothingSpeed() const { return FollowSmoothingSpeed; }
	void setFollowSmoothingSpeed(irr::f32 speed);
	irr::f32 getTargetHeight() const { return TargetHeight; }
	void setTargetHeight(irr::f32 height);
	const irr::core::vector3df& getAdditionalRotationForLooking() const { return AdditionalRotation; }
	void setAdditionalRotationForLooking(const irr::core::vector3df& degrees);
	bool getCollideWithWorld() const { return CollideWithWorld; }
	void setCollideWithWorld(bool collide) { CollideWithWorld = collide; }

	//! Raise of the look-at point above the followed node's position, from its bounding box.
	const irr::core::vector3df& getLookOffset() const { return LookOffset; }
	//! The offset captured from the editor placement (followed node minus camera, in the node's frame, or
	//! in world axes in mode 2); zero until captured.
	const irr::core::vector3df& getCameraOffset() const { return CameraOffset; }

private:
	//! Measures the look offset from the followed node's box.
	void beginFollowing(irr::scene::ICameraSceneNode* camera);
	//! Rotation of the followed node's heading: its rotation, then AdditionalRotationForLooking.
	irr::core::matrix4 getHeading() const;
	//! The camera's wanted position (absolute) for this frame.
	irr::core::vector3df computeWanted(const irr::core::vector3df& cameraPosition, irr::f32 dt) const;
	//! Pulls wanted in front of world geometry between the look-at point and it.
	irr::core::vector3df pullInFrontOfWorld(const irr::core::vector3df& lookAt, const irr::core::vector3df& wanted) const;
	void dropFollowedNode();

	irr::scene::ISceneManager* SceneManager;
	irr::gui::ICursorControl* CursorControl;

	irr::s32 FollowNodeId;
	irr::s32 FollowMode;
	irr::f32 FollowSmoothingSpeed;
	irr::f32 TargetHeight;
	irr::core::vector3df AdditionalRotation;
	bool CollideWithWorld;
	irr::scene::ITriangleSelector* World;
	irr::scene::ISceneNode* FollowedNode;

	// Run-time state, never copied.
	bool Resolved;
	bool FirstUpdate;
	irr::u32 LastTime;
	irr::core::vector3df LookOffset;
	irr::core::vector3df CameraOffset;
};

} // namespace prismora

#endif
