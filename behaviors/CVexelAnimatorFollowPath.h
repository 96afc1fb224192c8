#ifndef PRISMORA_C_VEXEL_ANIMATOR_FOLLOW_PATH_H
#define PRISMORA_C_VEXEL_ANIMATOR_FOLLOW_PATH_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "engine/IVexelNodeReferenceHolder.h"

#include <irrlicht.h>

namespace prismora
{

class CVexelPathSceneNode;

//! Moves a node, often a camera, along a path node in TimeNeeded ms (behavior 106).
/** The path is found by name the first time it is needed; a name that finds no path node is given up
until the attributes are set again. A camera may move only while it is the active one, and then starts
the path over each time it becomes active. At the end of an open path the node starts again, stops, or
stops and makes another camera the active one. Does nothing in the editor.

A path that is not above the node is held by reference, so that it stays valid when it leaves the scene.
Until the behavior first animates it does not know its node: a path found then (by a reader that sets the
attributes) is held even when it is the node itself or above it, a cycle that the scene breaks through
releaseNodeReferences when the node or the scene goes. */
class CVexelAnimatorFollowPath : public irr::scene::ISceneNodeAnimator,
								 public IVexelBehavior,
								 public IVexelNodeReferenceHolder
{
public:
	//! What happens when the end of an open path is reached.
	enum E_END_MODE
	{
		EEM_START_AGAIN = 0,
		EEM_STOP = 1,
		EEM_SWITCH_TO_CAMERA = 2
	};

	//! The scene manager (not grabbed) is where the path and the cameras are looked up.
	explicit CVexelAnimatorFollowPath(irr::scene::ISceneManager* manager);
	~CVexelAnimatorFollowPath() override;

	//! Creation row of the behavior factory: no path, 5000 ms, start again at the end.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	const irr::core::stringc& getPathToFollow() const { return PathToFollow; }
	//! A new name, looked up again at the next frame even if an earlier name found nothing.
	void setPathToFollow(const irr::core::stringc& name);
	irr::s32 getTimeNeeded() const { return TimeNeeded; }
	void setTimeNeeded(irr::s32 ms) { TimeNeeded = ms; }
	bool getLookIntoMovementDirection() const { return LookIntoMovementDirection; }
	void setLookIntoMovementDirection(bool look) { LookIntoMovementDirection = look; }
	bool getOnlyMoveWhenCameraActive() const { return OnlyMoveWhenCameraActive; }
	void setOnlyMoveWhenCameraActive(bool only) { OnlyMoveWhenCameraActive = only; }
	//! Degrees, applied with the facing rotation of nodes that are not cameras.
	const irr::core::vector3df& getAdditionalRotation() const { return AdditionalRotation; }
	void setAdditionalRotation(const irr::core::vector3df& rotation) { AdditionalRotation = rotation; }
	//! The stored value; values above 2 (from newer documents) act like EEM_STOP.
	irr::u8 getWhenEndReached() const { return WhenEndReached; }
	void setWhenEndReached(irr::u8 mode) { WhenEndReached = mode; }
	const irr::core::stringc& getCamera() const { return Camera; }
	void setCamera(const irr::core::stringc& name) { Camera = name; }
	//! Added to the elapsed time; a sum below 0 counts as 0.
	irr::s32 getTimeDisplacement() const { return TimeDisplacement; }
	void setTimeDisplacement(irr::s32 ms) { TimeDisplacement = ms; }

	//! The path node followed (not grabbed for the caller), 0 before it is found.
	CVexelPathSceneNode* getPathNode() const;
	//! True when the name found no path node; cleared by setting attributes.
	bool hasPathLookupFailed() const { return PathLookupFailed; }
	//! Time the path started at; 0 when not started.
	irr::u32 getStartTime() const { return StartTime; }
	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Only the path node and PathToFollow; the rest takes the defaults. Keeps this scene manager.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_FOLLOW_PATH);
	}
	//! Path and camera names as enumerations of the scene's path and camera nodes when the scene manager is
	//! known; fields that do not apply to the node, path or end mode are left out.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present, then looks the path up again.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelNodeReferenceHolder
	//! Lets go of the path; it is not looked up again.
	void releaseNodeReferences() override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! Older payloads end before the flags; a payload cut short keeps the fields it cannot hold. The path
	//! is looked up again at the next frame.
	void readData(CVexelDeserializer* reader) override;

private:
	//! Finds the path node named PathToFollow; marks the look-up failed when that is no path node.
	void lookUpPath();
	void setPathNode(CVexelPathSceneNode* path);
	//! Fits the reference on the path to where the node now is.
	void updatePathReference();
	//! Makes the camera named Camera the active one, if it is one of ours.
	void switchToCamera();

	irr::scene::ISceneManager* SceneManager;

	irr::core::stringc PathToFollow;
	irr::s32 TimeNeeded;
	bool LookIntoMovementDirection;
	bool OnlyMoveWhenCameraActive;
	irr::core::vector3df AdditionalRotation;
	irr::u8 WhenEndReached;
	irr::core::stringc Camera;
	irr::s32 TimeDisplacement;

	// Run-time state.
	CVexelPathSceneNode* PathNode;
	//! Whether PathNode is grabbed here; a path above Node is not (see updatePathReference).
	bool PathHeld;
	bool PathLookupFailed;
	irr::u32 StartTime;
	irr::scene::ISceneNode* Node;
	bool IsCamera;
	bool WasInactive;
	bool EndSwitchDone;
};

} // namespace prismora

#endif
