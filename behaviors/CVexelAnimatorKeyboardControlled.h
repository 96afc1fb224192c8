#ifndef PRISMORA_C_VEXEL_ANIMATOR_KEYBOARD_CONTROLLED_H
#define PRISMORA_C_VEXEL_ANIMATOR_KEYBOARD_CONTROLLED_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelMovementSpeedSupport.h"
#include "behaviors/SVexelKeyBinding.h"

#include <irrlicht.h>

namespace prismora
{

//! Lets the player turn and walk a node, usually an animated character, with the keyboard (behavior 115).
/** Forward and backward walk along the node's heading (its rotation, then AdditionalRotationForLooking),
left and right turn it about Y, Shift runs, and jump asks a collision response (103) on the node to jump
while it stands on ground. The node's stand, walk, run and jump animation ranges follow what it does;
walking backward plays the walk range in reverse. With UseAcceleration the speed ramps up and down
(coasting after the key is let go) instead of jumping between 0 and full.

It hears keys as a registered receiver of its scene (registering when it first learns its node) and,
when it sits on the active camera, through the camera. Frames longer than 150 ms move as 150 ms. */
class CVexelAnimatorKeyboardControlled : public irr::scene::ISceneNodeAnimator,
										 public IVexelBehavior,
										 public IVexelMovementSpeedSupport
{
public:
	//! What play() plays.
	enum E_ANIMATION_KIND
	{
		EAK_STAND = 0,
		EAK_WALK,
		EAK_JUMP,
		EAK_RUN,
		EAK_COUNT
	};

	/** The cursor control (grabbed) and the scene manager (not grabbed) may be 0. The run speed starts at
	twice the move speed. */
	CVexelAnimatorKeyboardControlled(irr::scene::ISceneManager* manager, irr::gui::ICursorControl* cursorControl,
		irr::f32 moveSpeed = 0.1f, irr::f32 rotateSpeed = 300.0f, irr::f32 jumpSpeed = 4.0f);
	~CVexelAnimatorKeyboardControlled() override;

	//! Creation row of the behavior factory: move 0.1, run 0.2, turn 300 °/s, jump 4, default keys.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! All parameters and the key map, fresh run-time state; takes newManager (this one's when it is 0).
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	bool isEventReceiverEnabled() const override { return true; }
	//! Key events set the pressed state of their action and the Shift state; never consumes.
	bool OnEvent(const irr::SEvent& event) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED);
	}
	//! The animation names are enumerations of the node's range names when the node is a skinned
	//! animated mesh, strings otherwise; the acceleration values only while UseAcceleration is on.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes only the attributes present; floats and vectors that are not finite are not taken.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short stops at the first field it cannot hold (later fields keep their values);
	//! floats that are not finite are not taken.
	void readData(CVexelDeserializer* reader) override;

	// IVexelMovementSpeedSupport ("#node.movementspeed")
	irr::f32 getMovementSpeed() const override { return MoveSpeed; }
	void setMovementSpeed(irr::f32 speed) override { setMoveSpeed(speed); }

	irr::f32 getMoveSpeed() const { return MoveSpeed; }
	//! Distance per millisecond; a value that is not finite is ignored.
	void setMoveSpeed(irr::f32 moveSpeed);
	irr::f32 getRunSpeed() const { return RunSpeed; }
	void setRunSpeed(irr::f32 runSpeed);
	//! Degrees per second.
	irr::f32 getRotateSpeed() const { return RotateSpeed; }
	void setRotateSpeed(irr::f32 rotateSpeed);
	irr::f32 getJumpSpeed() const { return JumpSpeed; }
	void setJumpSpeed(irr::f32 jumpSpeed);
	const irr::core::vector3df& getAdditionalRotationForLooking() const { return AdditionalRotation; }
	void setAdditionalRotationForLooking(const irr::core::vector3df& degrees);
	//! Name of the range played for a kind; empty past EAK_COUNT.
	const irr::core::stringc& getAnimationName(E_ANIMATION_KIND kind) const;
	void setAnimationName(E_ANIMATION_KIND kind, const irr::core::stringc& name);
	//! True: act only while the active camera's third-person behavior follows this node.
	bool getDisableWithoutActiveCamera() const { return DisableWithoutActiveCamera; }
	void setDisableWithoutActiveCamera(bool disable) { DisableWithoutActiveCamera = disable; }
	bool getUseAcceleration() const { return UseAcceleration; }
	void setUseAcceleration(bool use) { UseAcceleration = use; }
	//! Share of full speed gained per second while a walking key is held.
	irr::f32 getAccelerationSpeed() const { return AccelerationSpeed; }
	void setAccelerationSpeed(irr::f32 share);
	//! Share of full speed lost per second after the keys are let go; 0 stops at once.
	irr::f32 getDecelerationSpeed() const { return DecelerationSpeed; }
	void setDecelerationSpeed(irr::f32 share);

	//! Replaces the key map; actions outside 0 to 4 are ignored and held keys are forgotten.
	void setKeyBindings(const irr::core::array<SVexelKeyBinding>& bindings);
	//! Replaces the key map with entries without alternative keys.
	void setKeyMap(const irr::SKeyMap* map, irr::u32 count);
	const irr::core::array<SVexelKeyBinding>& getKeyBindings() const { return KeyBindings; }

	//! Whether the action's key is held as far as this behavior knows; false past action 4.
	bool isActionPressed(irr::u32 action) const { return action < SVexelKeyBinding::ACTION_COUNT && Pressed[action]; }
	bool isShiftHeld() const { return ShiftHeld; }
	//! Speed reached with UseAcceleration, units per millisecond.
	irr::f32 getCurrentSpeed() const { return CurrentSpeed; }
	irr::scene::ISceneNode* getNode() const { return Node; }
	bool isRegistered() const { return Registered; }

	//! Plays a kind's range on a skinned animated node: the range's speed (the node's own when the range
	//! has none), negated for reverse; looping for all kinds but jump. A range already playing at that
	//! speed is left running. A kind without a range freezes the node at frame 0.
	void play(irr::scene::ISceneNode* node, E_ANIMATION_KIND kind, bool reverse) const;

private:
	//! Stores the node; registers as receiver for a node and unregisters for 0. Unregistering may free
	//! this behavior when nothing else holds it: touch nothing of it after setNode(0).
	void setNode(irr::scene::ISceneNode* node);
	//! False while DisableWithoutActiveCamera holds the node still.
	bool isAllowedByCamera(const irr::scene::ISceneNode* node) const;
	//! The node's collision response (103), or 0.
	static irr::scene::ISceneNodeAnimatorCollisionResponse* findCollisionResponse(irr::scene::ISceneNode* node);
	//! How far the node moves this frame along its heading (before the direction's sign), for dt ms at the
	//! full speed; updates the current speed with acceleration.
	irr::f32 computeStep(bool forward, bool backward, irr::f32 full, irr::f32 dt);
	void forgetHeldKeys();

	irr::scene::ISceneManager* SceneManager;
	irr::gui::ICursorControl* CursorControl;

	irr::f32 MoveSpeed;
	irr::f32 RunSpeed;
	irr::f32 RotateSpeed;
	irr::f32 JumpSpeed;
	irr::core::vector3df AdditionalRotation;
	irr::core::stringc AnimationNames[EAK_COUNT];
	bool DisableWithoutActiveCamera;
	bool UseAcceleration;
	irr::f32 AccelerationSpeed;
	irr::f32 DecelerationSpeed;
	irr::core::array<SVexelKeyBinding> KeyBindings;

	// Run-time state, never copied.
	irr::scene::ISceneNode* Node;
	bool Registered;
	bool FirstUpdate;
	irr::u32 LastTime;
	bool Pressed[SVexelKeyBinding::ACTION_COUNT];
	bool ShiftHeld;
	bool MovingAnimationActive;
	irr::f32 CurrentSpeed;
	bool LastDirectionForward;
};

} // namespace prismora

#endif
