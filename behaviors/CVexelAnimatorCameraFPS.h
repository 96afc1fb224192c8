#ifndef PRISMORA_C_VEXEL_ANIMATOR_CAMERA_FPS_H
#define PRISMORA_C_VEXEL_ANIMATOR_CAMERA_FPS_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelLookInput.h"

#include "behaviors/SVexelKeyBinding.h"
#include "behaviors/SVexelMouseDrag.h"

#include <irrlicht.h>

namespace prismora
{

//! First-person camera (behavior 104): the mouse turns the view, arrow keys or W/A/S/D walk, Space jumps.
/** It drives its camera only while that camera is the scene's active camera. Looking is either free
(captured cursor, put back to the window centre every turn) or a drag with the left button
(LookOnlyWhenMouseDown). Every key action has a key and an alternative key. Jumping is left to a
collision response (behavior 103) on the same camera, and only while it is not falling. */
class CVexelAnimatorCameraFPS : public irr::scene::ISceneNodeAnimatorCameraFPS, public IVexelBehavior, public IVexelLookInput
{
public:
	//! One key action with its two keys; an alternative key of 0 means none.
	typedef SVexelKeyBinding SKeyBinding;

	//! Actions 0 to 4 (forward, backward, strafe left, strafe right, jump) are the ones this camera knows.
	static const irr::u32 ACTION_COUNT = SVexelKeyBinding::ACTION_COUNT;

	/** keyMap: 0 for the default map (Up/W, Down/S, Left/A, Right/D, Space), otherwise taken like
	setKeyMap. The cursor control (grabbed) and the scene manager (not grabbed) may be 0. */
	CVexelAnimatorCameraFPS(irr::scene::ISceneManager* manager, irr::gui::ICursorControl* cursorControl,
		irr::f32 rotateSpeed = 300.0f, irr::f32 moveSpeed = 0.1f, irr::f32 jumpSpeed = 4.0f,
		const irr::SKeyMap* keyMap = 0, irr::u32 keyMapSize = 0, bool noVerticalMovement = false);
	~CVexelAnimatorCameraFPS() override;

	//! Creation row of the behavior factory: rotate speed 300, move speed 0.1, jump speed 4, default keys.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Same parameters and keys, fresh run-time state; takes newManager (this one's when it is 0).
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	bool isEventReceiverEnabled() const override { return true; }
	bool OnEvent(const irr::SEvent& event) override;
	// IVexelLookInput
	void addLookTurn(irr::f32 dx, irr::f32 dy) override { PendingLook += irr::core::vector2df(dx, dy); }
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_CAMERA_FPS);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes only the attributes present in the set.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// ISceneNodeAnimatorCameraFPS
	irr::f32 getMoveSpeed() const override { return MoveSpeed; }
	void setMoveSpeed(irr::f32 moveSpeed) override { MoveSpeed = moveSpeed; }
	irr::f32 getRotateSpeed() const override { return RotateSpeed; }
	void setRotateSpeed(irr::f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
	//! Replaces the key map: entries with actions 0 to 4 are taken without alternative key, others ignored.
	void setKeyMap(irr::SKeyMap* map, irr::u32 count) override;
	void setKeyMap(const irr::core::array<irr::SKeyMap>& keymap) override;
	//! The key map with one entry per key: a binding with an alternative key appears twice.
	const irr::core::array<irr::SKeyMap>& getKeyMap() const override { return KeyMapView; }
	void setVerticalMovement(bool allow) override { NoVerticalMovement = !allow; }
	//! Moving the mouse down looks up. Not stored in documents; off by default.
	void setInvertMouse(bool invert) override { InvertMouse = invert; }

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short stops at the first field it cannot hold; later fields and floats that are not
	//! finite keep their values.
	void readData(CVexelDeserializer* reader) override;

	//! Replaces the key map with bindings that may carry alternative keys; actions outside 0 to 4 are ignored.
	void setKeyBindings(const irr::core::array<SKeyBinding>& bindings);
	const irr::core::array<SKeyBinding>& getKeyBindings() const { return KeyBindings; }

	irr::f32 getJumpSpeed() const { return JumpSpeed; }
	void setJumpSpeed(irr::f32 jumpSpeed) { JumpSpeed = jumpSpeed; }
	irr::f32 getMaxVerticalAngle() const { return MaxVerticalAngle; }
	void setMaxVerticalAngle(irr::f32 degrees) { MaxVerticalAngle = degrees; }
	bool isVerticalMovementAllowed() const { return !NoVerticalMovement; }
	bool getInvertMouse() const { return InvertMouse; }
	//! True: the view turns only while the left button is held; the cursor stays free and visible.
	bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }
	//! Switching to free look puts the cursor back to the centre at the next frame without turning.
	void setLookOnlyWhenMouseDown(bool lookOnlyWhenMouseDown);

	//! Whether the action's key is held as far as this camera knows; false for actions outside 0 to 4.
	bool isActionPressed(irr::u32 action) const { return action < ACTION_COUNT && Pressed[action]; }
	//! Target vector (from the camera's position) set by the last frame that drove the camera.
	const irr::core::vector3df& getLastTarget() const { return LastTarget; }

private:
	void setDefaultKeyMap();
	void rebuildKeyMapView();
	//! Index of the binding the key belongs to, or -1.
	irr::s32 findBinding(irr::EKEY_CODE key) const;
	//! Forgets keys and the button: their releases go to whichever camera is active meanwhile.
	void releaseHeldInput();
	//! Puts the cursor at the window centre and takes where it lands as centre and current position.
	void centreCursor();
	//! Clamps a signed pitch (degrees, up negative) to ±MaxVerticalAngle.
	irr::f32 limitPitch(irr::f32 pitch) const;
	//! Every collision response on the node that stands on ground jumps.
	void jump(irr::scene::ISceneNode* node) const;

	irr::scene::ISceneManager* SceneManager;
	irr::gui::ICursorControl* CursorControl;

	irr::f32 MaxVerticalAngle;
	irr::f32 MoveSpeed;
	irr::f32 RotateSpeed;
	irr::f32 JumpSpeed;
	bool NoVerticalMovement;
	bool LookOnlyWhenMouseDown;
	bool InvertMouse;
	irr::core::array<SKeyBinding> KeyBindings;
	irr::core::array<irr::SKeyMap> KeyMapView;

	// Run-time state, never copied.
	irr::u32 LastAnimationTime;
	bool FirstUpdate;
	bool RecentrePending;
	irr::core::position2df CenterCursor;
	SVexelMouseDrag Drag;
	//! Turns asked for without the mouse since the last animation.
	irr::core::vector2df PendingLook;
	bool Pressed[ACTION_COUNT];
	irr::core::vector3df LastTarget;
};

} // namespace prismora

#endif
