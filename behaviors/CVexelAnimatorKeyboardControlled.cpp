/*
 * Lets held keys turn, walk, run and jump a scene node, and plays the matching animation ranges.
 * OnEvent only records which actions are held and whether Shift is down; animateNode reads that
 * record once a frame, turns the node, moves it along its heading and asks the collision response
 * for a jump. When the node changes outside the editor, setNode registers the behavior with the
 * scene manager's extension. The parameters travel either as named attributes or as a binary
 * record whose field order writeData and readData must share.
 */
#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelAnimationRanges.h"
#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/VexelFrameTime.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeLookup.h"
#include "nodes/CVexelNodeAttributes.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
// Playback speeds closer than this count as equal in play, so rounding does not restart a running
// animation.
const f32 SAME_SPEED = 0.000001f;
// Bits of the flags integer in the binary record; changing a value would misread data already
// written.
const s32 FLAG_DISABLE_WITHOUT_ACTIVE_CAMERA = 1;
const s32 FLAG_USE_ACCELERATION = 2;

//! Attribute names of the animation kinds, and the range names the editor fills empty ones from.
const c8* const animationAttributes[CVexelAnimatorKeyboardControlled::EAK_COUNT] = { "StandAnimation",
	"WalkAnimation", "JumpAnimation", "RunAnimation" };
// Indexed by animation kind like the table above, so both must keep the order of the enum.
const c8* const defaultRangeNames[CVexelAnimatorKeyboardControlled::EAK_COUNT] = { "stand", "walk", "jump", "run" };
} // namespace

// Move and run speed are units per millisecond, so the run speed starts at twice the walk speed.
// The acceleration shares of 0.1 mean a tenth of the full speed per second, or ten seconds from
// rest to full speed.
CVexelAnimatorKeyboardControlled::CVexelAnimatorKeyboardControlled(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl, f32 moveSpeed, f32 rotateSpeed, f32 jumpSpeed)
	: SceneManager(manager), CursorControl(cursorControl), MoveSpeed(moveSpeed), RunSpeed(moveSpeed * 2.0f),
	  RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed), DisableWithoutActiveCamera(false), UseAcceleration(false),
	  AccelerationSpeed(0.1f), DecelerationSpeed(0.1f), Node(0), Registered(false), FirstUpdate(true), LastTime(0),
	  ShiftHeld(false), MovingAnimationActive(false), CurrentSpeed(0.0f), LastDirectionForward(true)
{
	if (CursorControl)
		CursorControl->grab();
	// Going through setKeyBindings also marks the actions as released, which the initializer list
	// does not do.
	core::array<SVexelKeyBinding> bindings;
	SVexelKeyBinding::getDefaults(bindings);
	setKeyBindings(bindings);
}

CVexelAnimatorKeyboardControlled::~CVexelAnimatorKeyboardControlled()
{
	if (CursorControl)
		CursorControl->drop();
}

SVexelCreatedBehavior CVexelAnimatorKeyboardControlled::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorKeyboardControlled* behavior = new CVexelAnimatorKeyboardControlled(manager, cursorControl);
	// Both fields receive the same object, so there is one reference to release, not two.
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorKeyboardControlled::setNode(scene::ISceneNode* node)
{
	// Stored before the registration, because that call may destroy this object. Without a scene
	// manager the node is remembered but nothing is registered.
	Node = node;
	if (!SceneManager)
		return;
	// May drop the last reference: nothing of this object after it.
	CSceneManagerExtension::get(SceneManager)->setReceiverNode(this, node, Registered);
}

void CVexelAnimatorKeyboardControlled::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	const bool editor = isEditorMode(SceneManager);
	if (node != Node)
	{
		// In the editor the node is stored directly and setNode is not called. The names are
		// filled in only when the node changes, so a name emptied later stays empty while the node
		// is the same.
		if (editor)
		{
			// The editor offers the mesh's usual range names for the animations not chosen yet.
			Node = node;
			if (const CVexelSkinnedMesh* ranges = CVexelAnimationRanges::findRangeMesh(node))
				for (u32 kind = 0; kind < EAK_COUNT; ++kind)
					if (AnimationNames[kind].empty() && ranges->findAnimationRangeIgnoringCase(defaultRangeNames[kind]) >= 0)
						AnimationNames[kind] = defaultRangeNames[kind];
		}
		else if (!node)
		{
			// Return at once: the behavior may no longer exist after this call.
			setNode(0);
			return;
		}
		else
			setNode(node);
	}
	if (!node)
		return;
	// The first frame gets a duration of 0; otherwise the whole timer value would count as one
	// long step.
	if (FirstUpdate)
	{
		LastTime = timeMs;
		FirstUpdate = false;
	}
	if (editor)
		return;
	if (DisableWithoutActiveCamera && !isAllowedByCamera(node))
	{
		// Held still; when the camera takes the node again it starts from that frame, not from now.
		LastTime = timeMs;
		// Held keys and CurrentSpeed are kept, so movement resumes with them once the camera
		// follows this node again.
		return;
	}

	const f32 dt = static_cast<f32>(getCappedFrameTime(timeMs, LastTime));
	LastTime = timeMs;

	const bool forward = Pressed[EKA_MOVE_FORWARD];
	const bool backward = Pressed[EKA_MOVE_BACKWARD];
	core::vector3df rotation = node->getRotation();
	// The strafe actions turn the node instead of moving it sideways. RotateSpeed is degrees per
	// second: at 100, a frame of 16 ms turns it by 1.6 degrees. With both keys held the two turns
	// cancel out.
	if (Pressed[EKA_STRAFE_LEFT] || Pressed[EKA_STRAFE_RIGHT])
	{
		if (Pressed[EKA_STRAFE_LEFT])
			rotation.Y -= dt * RotateSpeed * 0.001f;
		if (Pressed[EKA_STRAFE_RIGHT])
			rotation.Y += dt * RotateSpeed * 0.001f;
		node->setRotation(rotation);
	}

	// The heading is the local Z axis, turned first by the additional rotation and then by the
	// node's own. With no node rotation and an additional Y of 90 the node walks along +X. The
	// rotation already includes this frame's turn, so the step follows it.
	core::matrix4 turn;
	turn.setRotationDegrees(rotation);
	core::matrix4 additional;
	additional.setRotationDegrees(AdditionalRotation);
	core::vector3df heading(0.0f, 0.0f, 1.0f);
	(turn * additional).rotateVect(heading);
	heading.normalize();

	const f32 full = ShiftHeld ? RunSpeed : MoveSpeed;
	// A frame of 0 ms gives a step of 0 without calling computeStep, so the direction and
	// CurrentSpeed stay untouched.
	const f32 step = UseAcceleration && dt != 0.0f ? computeStep(forward, backward, full, dt) : full * dt;
	const bool walking = forward || backward;
	// Tested after computeStep, so CurrentSpeed is already this frame's value and the frame that
	// brakes to 0 no longer moves the node.
	const bool coasting = !walking && UseAcceleration && CurrentSpeed != 0.0f;
	if (walking || coasting)
	{
		core::vector3df offset = heading * step;
		// Backward wins when both keys are held, as in computeStep. A coasting node goes on in the
		// direction it last walked.
		if (backward || (coasting && !LastDirectionForward))
			offset = -offset;
		// A position that overflowed or became NaN is discarded and the node stays where it was.
		const core::vector3df moved = node->getPosition() + offset;
		if (isFiniteVector(moved))
			node->setPosition(moved);
	}

	scene::ISceneNodeAnimatorCollisionResponse* response = findCollisionResponse(node);
	if (walking)
	{
		// Called on each walking frame; play leaves a range that already runs alone.
		// MovingAnimationActive then makes the stand range start once after the keys are released,
		// even while the node still coasts.
		play(node, ShiftHeld ? EAK_RUN : EAK_WALK, backward);
		MovingAnimationActive = true;
	}
	else if (MovingAnimationActive)
	{
		// A character let go in mid-air keeps its pose until it walks again.
		if (!response || !response->isFalling())
			play(node, EAK_STAND, false);
		MovingAnimationActive = false;
	}

	// The response refuses a jump while a jump still fades, so holding the key or pressing it again in
	// the air does not add to a jump.
	if (Pressed[EKA_JUMP_UP] && response && !response->isFalling())
	{
		response->jump(JumpSpeed);
		play(node, EAK_JUMP, false);
	}
}

f32 CVexelAnimatorKeyboardControlled::computeStep(bool forward, bool backward, f32 full, f32 dt)
{
	if (forward || backward)
	{
		const bool directionForward = !backward;
		// On a change of direction the speed restarts from 0, or, with a deceleration of 0, flips
		// its sign. A forward speed of 0.1 becomes -0.1 backward, so the node slides on forward,
		// slows down as acceleration is added, and only then moves back.
		if (directionForward != LastDirectionForward)
			CurrentSpeed = DecelerationSpeed != 0.0f ? 0.0f : -CurrentSpeed;
		LastDirectionForward = directionForward;
		// The limit also applies downwards: releasing Shift cuts a running speed to the walk speed
		// in one frame.
		CurrentSpeed = core::min_(CurrentSpeed + (dt / 1000.0f) * AccelerationSpeed * full, full);
		return dt * CurrentSpeed;
	}
	// A deceleration of 0 means stopping at once when the keys are released, not coasting forever.
	if (DecelerationSpeed == 0.0f)
	{
		CurrentSpeed = 0.0f;
		return 0.0f;
	}
	// The loss is a share of the current full speed, so braking with Shift held is based on
	// RunSpeed.
	CurrentSpeed -= full * DecelerationSpeed * (dt / 1000.0f);
	if (CurrentSpeed < 0.0f)
	{
		CurrentSpeed = 0.0f;
		return 0.0f;
	}
	return dt * CurrentSpeed;
}

// Without an active camera the node may move. With one, the camera needs a third-person behavior
// that follows exactly this node; any other camera blocks the movement.
bool CVexelAnimatorKeyboardControlled::isAllowedByCamera(const scene::ISceneNode* node) const
{
	scene::ISceneManager* manager = SceneManager ? SceneManager : node->getSceneManager();
	scene::ICameraSceneNode* camera = manager ? manager->getActiveCamera() : 0;
	if (!camera)
		return true;
	CVexelAnimator3rdPersonCamera* follower = dynamic_cast<CVexelAnimator3rdPersonCamera*>(
		getAnimatorOfType(camera, VEXEL_BEHAVIOR_3RD_PERSON_CAMERA));
	return follower && follower->getFollowedNode() == node;
}

scene::ISceneNodeAnimatorCollisionResponse* CVexelAnimatorKeyboardControlled::findCollisionResponse(
	scene::ISceneNode* node)
{
	return dynamic_cast<scene::ISceneNodeAnimatorCollisionResponse*>(
		getAnimatorOfType(node, VEXEL_BEHAVIOR_COLLISION_RESPONSE));
}

void CVexelAnimatorKeyboardControlled::play(scene::ISceneNode* node, E_ANIMATION_KIND kind, bool reverse) const
{
	scene::IAnimatedMeshSceneNode* animated = CVexelAnimationRanges::asSkinnedNode(node);
	if (!animated || kind >= EAK_COUNT)
		return;
	const SVexelAnimationRange* range = CVexelAnimationRanges::findRangeToPlay(animated, AnimationNames[kind]);
	if (!range)
		return;
	// A range without a speed of its own plays at the node's speed, whose sign says the direction.
	const f32 own = animated->getAnimationSpeed();
	// The absolute value removes the sign left by an earlier reversed playback: a node at -30
	// after walking backward plays forward at 30 again.
	f32 speed = range->Speed != 0.0f && std::isfinite(range->Speed) ? range->Speed : std::fabs(own);
	if (reverse)
		speed = -speed;
	const s32 start = CVexelAnimationRanges::toFrame(range->FirstFrame);
	const s32 end = CVexelAnimationRanges::toFrame(range->LastFrame);
	// The sign counts in this comparison, so switching between forward and backward starts the
	// range anew although its frames are the same.
	if (animated->getStartFrame() == start && animated->getEndFrame() == end && core::equals(own, speed, SAME_SPEED))
	{
		// A jump that has played out starts again for the next jump; everything else runs on.
		if (kind == EAK_JUMP && !animated->getLoopMode())
		{
			const f32 frame = animated->getFrameNr();
			// A forward jump is over at its last frame and restarts at the first; a reversed one
			// is the other way round. A jump still playing is not rewound.
			if (speed >= 0.0f ? frame >= static_cast<f32>(end) : frame <= static_cast<f32>(start))
				animated->setCurrentFrame(static_cast<f32>(speed >= 0.0f ? start : end));
		}
		return;
	}
	// The speed first: a reversed playback of a new loop then starts at the loop's end.
	if (speed != 0.0f)
		animated->setAnimationSpeed(speed);
	animated->setFrameLoop(start, end);
	// The jump range plays once and holds its last frame; the others loop.
	animated->setLoopMode(kind != EAK_JUMP);
}

// Returns false even for a key it used, so other receivers still get the event.
bool CVexelAnimatorKeyboardControlled::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_KEY_INPUT_EVENT)
		return false;
	const SEvent::SKeyInput& input = event.KeyInput;
	// X11 reports the modifiers as they were before the event, so a Shift key's own event tells its state.
	if (SVexelKeyBinding::genericModifier(input.Key) == KEY_SHIFT)
		ShiftHeld = input.PressedDown;
	else
		ShiftHeld = input.Shift;
	// Only the first matching binding takes effect. If two keys share an action, releasing either
	// one ends it.
	for (u32 i = 0; i < KeyBindings.size(); ++i)
		if (KeyBindings[i].matches(input.Key))
		{
			// The index is in range because setKeyBindings drops bindings with an unknown action.
			Pressed[KeyBindings[i].Action] = input.PressedDown;
			break;
		}
	return false;
}

void CVexelAnimatorKeyboardControlled::setKeyBindings(const core::array<SVexelKeyBinding>& bindings)
{
	// Cleared before the argument is read, so callers must pass a different array than this
	// object's own. The unsigned cast below also rejects negative actions.
	KeyBindings.clear();
	for (u32 i = 0; i < bindings.size(); ++i)
		if (static_cast<u32>(bindings[i].Action) < SVexelKeyBinding::ACTION_COUNT)
			KeyBindings.push_back(bindings[i]);
	// A held key may have no binding any more, and then its release would never clear it.
	forgetHeldKeys();
}

// Replaces all bindings. A null map or a count of 0 leaves none, so no key triggers an action.
void CVexelAnimatorKeyboardControlled::setKeyMap(const SKeyMap* map, u32 count)
{
	core::array<SVexelKeyBinding> bindings;
	if (map)
		for (u32 i = 0; i < count; ++i)
		{
			const SVexelKeyBinding binding = { map[i].Action, map[i].KeyCode, static_cast<EKEY_CODE>(0) };
			bindings.push_back(binding);
		}
	setKeyBindings(bindings);
}

// ShiftHeld is left alone, since each key event sets it again.
void CVexelAnimatorKeyboardControlled::forgetHeldKeys()
{
	for (u32 i = 0; i < SVexelKeyBinding::ACTION_COUNT; ++i)
		Pressed[i] = false;
}

// Units per millisecond. RunSpeed does not follow, although the constructor derives it from the
// move speed.
void CVexelAnimatorKeyboardControlled::setMoveSpeed(f32 moveSpeed)
{
	takeFinite(MoveSpeed, moveSpeed);
}

void CVexelAnimatorKeyboardControlled::setRunSpeed(f32 runSpeed)
{
	takeFinite(RunSpeed, runSpeed);
}

void CVexelAnimatorKeyboardControlled::setRotateSpeed(f32 rotateSpeed)
{
	takeFinite(RotateSpeed, rotateSpeed);
}

void CVexelAnimatorKeyboardControlled::setJumpSpeed(f32 jumpSpeed)
{
	takeFinite(JumpSpeed, jumpSpeed);
}

void CVexelAnimatorKeyboardControlled::setAdditionalRotationForLooking(const core::vector3df& degrees)
{
	takeFinite(AdditionalRotation, degrees);
}

// Share of the full speed gained per second: 0.5 reaches it from rest in two seconds. It matters
// only while UseAcceleration is set.
void CVexelAnimatorKeyboardControlled::setAccelerationSpeed(f32 share)
{
	takeFinite(AccelerationSpeed, share);
}

void CVexelAnimatorKeyboardControlled::setDecelerationSpeed(f32 share)
{
	takeFinite(DecelerationSpeed, share);
}

const core::stringc& CVexelAnimatorKeyboardControlled::getAnimationName(E_ANIMATION_KIND kind) const
{
	// Static, so the returned reference stays valid after the call.
	static const core::stringc none;
	return kind < EAK_COUNT ? AnimationNames[kind] : none;
}

void CVexelAnimatorKeyboardControlled::setAnimationName(E_ANIMATION_KIND kind, const core::stringc& name)
{
	if (kind < EAK_COUNT)
		AnimationNames[kind] = name;
}

// Copies the parameters and key bindings but no run-time state: the clone has no node, no held
// keys and no speed, and registers itself when it is first animated outside the editor. The caller
// owns the returned reference.
scene::ISceneNodeAnimator* CVexelAnimatorKeyboardControlled::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CVexelAnimatorKeyboardControlled* clone = new CVexelAnimatorKeyboardControlled(
		newManager ? newManager : SceneManager, CursorControl, MoveSpeed, RotateSpeed, JumpSpeed);
	// Must follow the construction, which sets the run speed to twice the move speed.
	clone->RunSpeed = RunSpeed;
	clone->AdditionalRotation = AdditionalRotation;
	for (u32 kind = 0; kind < EAK_COUNT; ++kind)
		clone->AnimationNames[kind] = AnimationNames[kind];
	clone->DisableWithoutActiveCamera = DisableWithoutActiveCamera;
	clone->UseAcceleration = UseAcceleration;
	clone->AccelerationSpeed = AccelerationSpeed;
	clone->DecelerationSpeed = DecelerationSpeed;
	clone->setKeyBindings(KeyBindings);
	return clone;
}

void CVexelAnimatorKeyboardControlled::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("MoveSpeed", MoveSpeed);
	out->addFloat("RotateSpeed", RotateSpeed);
	out->addFloat("JumpSpeed", JumpSpeed);
	out->addFloat("RunSpeed", RunSpeed);
	// Run comes before jump here, unlike in the binary record.
	const u32 order[EAK_COUNT] = { EAK_STAND, EAK_WALK, EAK_RUN, EAK_JUMP };
	CVexelAnimationRanges::writeNameAttributes(out, Node, animationAttributes, AnimationNames, order, EAK_COUNT);
	out->addVector3d("AdditionalRotationForLooking", AdditionalRotation);
	out->addBool("DisableWithoutActiveCamera", DisableWithoutActiveCamera);
	out->addBool("UseAcceleration", UseAcceleration);
	// Left out while acceleration is off, unless the options ask for every field. Key bindings are
	// not stored in either format.
	if (UseAcceleration || CVexelNodeAttributes::showsEveryField(options))
	{
		out->addFloat("AccelerationSpeed", AccelerationSpeed);
		out->addFloat("DecelerationSpeed", DecelerationSpeed);
	}
}

void CVexelAnimatorKeyboardControlled::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readFloatAttribute(in, "MoveSpeed", MoveSpeed);
	readFloatAttribute(in, "RotateSpeed", RotateSpeed);
	readFloatAttribute(in, "JumpSpeed", JumpSpeed);
	readFloatAttribute(in, "RunSpeed", RunSpeed);
	CVexelAnimationRanges::readNameAttributes(in, animationAttributes, AnimationNames, EAK_COUNT);
	if (in->existsAttribute("AdditionalRotationForLooking"))
		setAdditionalRotationForLooking(in->getAttributeAsVector3d("AdditionalRotationForLooking"));
	if (in->existsAttribute("DisableWithoutActiveCamera"))
		DisableWithoutActiveCamera = in->getAttributeAsBool("DisableWithoutActiveCamera");
	if (in->existsAttribute("UseAcceleration"))
		UseAcceleration = in->getAttributeAsBool("UseAcceleration");
	// Read whether or not acceleration is on, unlike in readData.
	readFloatAttribute(in, "AccelerationSpeed", AccelerationSpeed);
	readFloatAttribute(in, "DecelerationSpeed", DecelerationSpeed);
}

// The run speed comes before the move speed, and the two acceleration values exist only when their
// flag is set. A field added or moved here needs the same change in readData.
void CVexelAnimatorKeyboardControlled::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
	writer->writeFloat(RunSpeed);
	writer->writeFloat(MoveSpeed);
	writer->writeFloat(RotateSpeed);
	writer->writeFloat(JumpSpeed);
	writer->writeVector3(AdditionalRotation);
	writer->writeString(AnimationNames[EAK_STAND]);
	writer->writeString(AnimationNames[EAK_WALK]);
	writer->writeString(AnimationNames[EAK_JUMP]);
	writer->writeString(AnimationNames[EAK_RUN]);
	s32 flags = 0;
	if (DisableWithoutActiveCamera)
		flags |= FLAG_DISABLE_WITHOUT_ACTIVE_CAMERA;
	if (UseAcceleration)
		flags |= FLAG_USE_ACCELERATION;
	writer->writeInt(flags);
	if (UseAcceleration)
	{
		writer->writeFloat(AccelerationSpeed);
		writer->writeFloat(DecelerationSpeed);
	}
}

void CVexelAnimatorKeyboardControlled::readData(CVexelDeserializer* reader)
{
	if (!reader || reader->getBytesLeft() < 4)
		return;
	// Reserved.
	reader->readInt();
	// Stops at the first field that fails; those read before it keep their new values.
	if (!readFloatField(reader, RunSpeed) || !readFloatField(reader, MoveSpeed) || !readFloatField(reader, RotateSpeed)
		|| !readFloatField(reader, JumpSpeed) || !readVectorField(reader, AdditionalRotation))
		return;
	// An oversized name is skipped with its bytes and keeps its old value; the fields after it still
	// line up. A cut-off one leaves nothing to read.
	const E_ANIMATION_KIND order[EAK_COUNT] = { EAK_STAND, EAK_WALK, EAK_JUMP, EAK_RUN };
	for (E_ANIMATION_KIND kind : order)
		reader->readString(AnimationNames[kind]);
	// A record that ends before the flags leaves both switches as they were.
	if (reader->getBytesLeft() < 4)
		return;
	const s32 flags = reader->readInt();
	DisableWithoutActiveCamera = (flags & FLAG_DISABLE_WITHOUT_ACTIVE_CAMERA) != 0;
	UseAcceleration = (flags & FLAG_USE_ACCELERATION) != 0;
	// With the flag clear no acceleration bytes follow, so nothing is read and both values stay
	// unchanged.
	if (UseAcceleration && readFloatField(reader, AccelerationSpeed))
		readFloatField(reader, DecelerationSpeed);
}

} // namespace prismora
