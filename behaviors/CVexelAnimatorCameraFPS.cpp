#include "behaviors/CVexelAnimatorCameraFPS.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/VexelNodeTypes.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! A release after the cursor travelled more than this (in window widths and heights, both ways) ends a
//! drag-look and is consumed, so triggers behind the camera do not take it for a click.

const u32 PAYLOAD_FLAG_LOOK_ONLY_WHEN_MOUSE_DOWN = 1;

} // namespace

CVexelAnimatorCameraFPS::CVexelAnimatorCameraFPS(scene::ISceneManager* manager, gui::ICursorControl* cursorControl,
	f32 rotateSpeed, f32 moveSpeed, f32 jumpSpeed, const SKeyMap* keyMap, u32 keyMapSize, bool noVerticalMovement)
	: SceneManager(manager), CursorControl(cursorControl), MaxVerticalAngle(88.0f), MoveSpeed(moveSpeed),
	  RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed), NoVerticalMovement(noVerticalMovement),
	  LookOnlyWhenMouseDown(false), InvertMouse(false), LastAnimationTime(0), FirstUpdate(true),
	  RecentrePending(false)
{
	if (CursorControl)
		CursorControl->grab();
	for (u32 i = 0; i < ACTION_COUNT; ++i)
		Pressed[i] = false;
	if (keyMap && keyMapSize)
	{
		// Copied because the pointer overload of setKeyMap takes a non-const map.
		core::array<SKeyMap> map;
		for (u32 i = 0; i < keyMapSize; ++i)
			map.push_back(keyMap[i]);
		setKeyMap(map);
	}
	else
		setDefaultKeyMap();
}

CVexelAnimatorCameraFPS::~CVexelAnimatorCameraFPS()
{
	if (CursorControl)
		CursorControl->drop();
}

SVexelCreatedBehavior CVexelAnimatorCameraFPS::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorCameraFPS* behavior = new CVexelAnimatorCameraFPS(manager, cursorControl, 300.0f, 0.1f, 4.0f, 0, 0, false);
	// Both fields refer to the same object, once for each of its two interfaces; the caller takes
	// over the reference from new.
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorCameraFPS::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	const scene::ESCENE_NODE_TYPE type = node->getType();
	if (type != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA) && type != scene::ESNT_CAMERA)
		return;
	scene::ICameraSceneNode* camera = dynamic_cast<scene::ICameraSceneNode*>(node);
	if (!camera)
		return;
	if (SceneManager && SceneManager->getActiveCamera() != camera)
	{
		// Events go to the active camera only, so releases made meanwhile never reach this one.
		releaseHeldInput();
		RecentrePending = true;
		return;
	}
	if (isEditorMode(SceneManager))
		return;

	if (FirstUpdate)
	{
		camera->updateAbsolutePosition();
		if (CursorControl && !LookOnlyWhenMouseDown)
			centreCursor();
		LastAnimationTime = timeMs;
		FirstUpdate = false;
		RecentrePending = false;
	}

	// Unsigned difference: the virtual clock may wrap.
	const f32 timeDiff = static_cast<f32>(timeMs - LastAnimationTime);
	LastAnimationTime = timeMs;

	core::vector3df pos = camera->getPosition();
	core::vector3df target = camera->getTarget() - camera->getAbsolutePosition();
	const core::vector3df rotation = target.getHorizontalAngle();
	// Pitch is kept signed (up negative) so one limit covers both directions however far a turn goes.
	f32 pitch = rotation.X > 180.0f ? rotation.X - 360.0f : rotation.X;
	f32 yaw = rotation.Y;

	if (CursorControl)
	{
		Drag.CursorPos = CursorControl->getRelativePosition();
		const f32 pitchSign = InvertMouse ? -1.0f : 1.0f;
		if (LookOnlyWhenMouseDown)
		{
			if (Drag.MouseDown)
			{
				yaw -= (Drag.DragReference.X - Drag.CursorPos.X) * RotateSpeed;
				pitch = limitPitch(pitch - pitchSign * (Drag.DragReference.Y - Drag.CursorPos.Y) * RotateSpeed);
				Drag.DragReference = Drag.CursorPos;
			}
		}
		else if (RecentrePending)
		{
			// Back from another camera or from drag-look: where the cursor went meanwhile is no turn.
			centreCursor();
			RecentrePending = false;
		}
		else if (Drag.CursorPos != CenterCursor)
		{
			yaw -= (CenterCursor.X - Drag.CursorPos.X) * RotateSpeed;
			pitch = limitPitch(pitch - pitchSign * (CenterCursor.Y - Drag.CursorPos.Y) * RotateSpeed);
			centreCursor();
		}
	}
	if (PendingLook.X != 0.0f || PendingLook.Y != 0.0f)
	{
		// As the cursor moving by PendingLook would turn it, in either look mode.
		yaw += PendingLook.X * RotateSpeed;
		pitch = limitPitch(pitch + (InvertMouse ? -1.0f : 1.0f) * PendingLook.Y * RotateSpeed);
		PendingLook = core::vector2df(0.0f, 0.0f);
	}

	// A target at least as far as the position is from the origin keeps its direction precise.
	const f32 reach = core::max_(1.0f, pos.getLength());
	core::matrix4 turn;
	turn.setRotationDegrees(core::vector3df(pitch, yaw, 0.0f));
	target.set(0.0f, 0.0f, reach);
	turn.transformVect(target);

	core::vector3df moveDirection = target;
	if (NoVerticalMovement)
	{
		core::matrix4 heading;
		heading.setRotationDegrees(core::vector3df(0.0f, yaw, 0.0f));
		moveDirection.set(0.0f, 0.0f, reach);
		heading.transformVect(moveDirection);
	}
	moveDirection.normalize();

	const f32 step = timeDiff * MoveSpeed;
	if (Pressed[EKA_MOVE_FORWARD])
		pos += moveDirection * step;
	if (Pressed[EKA_MOVE_BACKWARD])
		pos -= moveDirection * step;

	core::vector3df strafe = target.crossProduct(camera->getUpVector());
	if (NoVerticalMovement)
		strafe.Y = 0.0f;
	strafe.normalize();
	if (Pressed[EKA_STRAFE_LEFT])
		pos += strafe * step;
	if (Pressed[EKA_STRAFE_RIGHT])
		pos -= strafe * step;

	if (Pressed[EKA_JUMP_UP])
		jump(camera);

	camera->setPosition(pos);
	LastTarget = target;
	camera->setTarget(pos + target);
}

scene::ISceneNodeAnimator* CVexelAnimatorCameraFPS::createClone(scene::ISceneNode* node, scene::ISceneManager* newManager)
{
	CVexelAnimatorCameraFPS* clone = new CVexelAnimatorCameraFPS(newManager ? newManager : SceneManager, CursorControl,
		RotateSpeed, MoveSpeed, JumpSpeed, 0, 0, NoVerticalMovement);
	clone->MaxVerticalAngle = MaxVerticalAngle;
	// Set directly, since the clone's first driven frame centres the cursor for free look anyway.
	clone->LookOnlyWhenMouseDown = LookOnlyWhenMouseDown;
	clone->InvertMouse = InvertMouse;
	// Replaces the default keys from the constructor; bindings are passed rather than KeyMapView
	// to keep alternative keys paired.
	clone->setKeyBindings(KeyBindings);
	return clone;
}

bool CVexelAnimatorCameraFPS::OnEvent(const SEvent& event)
{
	// Only the fields of the event's own kind are read: the rest (e.g. Wheel outside wheel events) is garbage.
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		const s32 binding = findBinding(event.KeyInput.Key);
		if (binding >= 0)
			Pressed[KeyBindings[binding].Action] = event.KeyInput.PressedDown;
		// Key events are not consumed, so other receivers can still use them.
		return false;
	}
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	bool handled = false;
	return Drag.onMouseEvent(event.MouseInput, CursorControl, LookOnlyWhenMouseDown, handled);
}

// Key bindings and InvertMouse are not written, so they do not survive saving and loading.
void CVexelAnimatorCameraFPS::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("MoveSpeed", MoveSpeed);
	out->addFloat("RotateSpeed", RotateSpeed);
	out->addFloat("JumpSpeed", JumpSpeed);
	out->addFloat("MaxVerticalAngle", MaxVerticalAngle);
	out->addBool("CanFly", !NoVerticalMovement);
	out->addBool("LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void CVexelAnimatorCameraFPS::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readFloatAttribute(in, "MoveSpeed", MoveSpeed);
	readFloatAttribute(in, "RotateSpeed", RotateSpeed);
	readFloatAttribute(in, "JumpSpeed", JumpSpeed);
	readFloatAttribute(in, "MaxVerticalAngle", MaxVerticalAngle);
	if (in->existsAttribute("CanFly"))
		NoVerticalMovement = !in->getAttributeAsBool("CanFly");
	if (in->existsAttribute("LookOnlyWhenMouseDown"))
		setLookOnlyWhenMouseDown(in->getAttributeAsBool("LookOnlyWhenMouseDown"));
}

// A null map or a count of 0 leaves the camera without keys, whereas the constructor falls back to
// the defaults.
void CVexelAnimatorCameraFPS::setKeyMap(SKeyMap* map, u32 count)
{
	core::array<SKeyMap> copy;
	if (map)
		for (u32 i = 0; i < count; ++i)
			copy.push_back(map[i]);
	setKeyMap(copy);
}

void CVexelAnimatorCameraFPS::setKeyMap(const core::array<SKeyMap>& keymap)
{
	core::array<SKeyBinding> bindings;
	for (u32 i = 0; i < keymap.size(); ++i)
	{
		const SKeyBinding binding = { keymap[i].Action, keymap[i].KeyCode, static_cast<EKEY_CODE>(0) };
		bindings.push_back(binding);
	}
	setKeyBindings(bindings);
}

// The argument must not be this camera's own KeyBindings, which is emptied before the argument is
// read.
void CVexelAnimatorCameraFPS::setKeyBindings(const core::array<SKeyBinding>& bindings)
{
	KeyBindings.clear();
	// The unsigned cast also rejects negative actions. OnEvent indexes Pressed by a binding's
	// action without checking, so this filter keeps that index in range.
	for (u32 i = 0; i < bindings.size(); ++i)
		if (static_cast<u32>(bindings[i].Action) < ACTION_COUNT)
			KeyBindings.push_back(bindings[i]);
	rebuildKeyMapView();
	// A held key may have no binding any more, and then its release would never clear it.
	for (u32 i = 0; i < ACTION_COUNT; ++i)
		Pressed[i] = false;
}

void CVexelAnimatorCameraFPS::setLookOnlyWhenMouseDown(bool lookOnlyWhenMouseDown)
{
	// Without the pending recentre, a cursor left at 0.8 would count as 0.3 of travel, a 90 degree
	// turn at rotate speed 300.
	if (LookOnlyWhenMouseDown && !lookOnlyWhenMouseDown)
		RecentrePending = true;
	LookOnlyWhenMouseDown = lookOnlyWhenMouseDown;
}

// Order and widths must match readData: four floats, a bool, then the flags as a four-byte
// integer.
void CVexelAnimatorCameraFPS::writeData(CVexelSerializer* writer) const
{
	writer->writeFloat(MaxVerticalAngle);
	writer->writeFloat(MoveSpeed);
	writer->writeFloat(RotateSpeed);
	writer->writeFloat(JumpSpeed);
	writer->writeBool(NoVerticalMovement);
	writer->writeInt(LookOnlyWhenMouseDown ? 1 : 0);
}

void CVexelAnimatorCameraFPS::readData(CVexelDeserializer* reader)
{
	// A short payload stops at the first field it cannot hold; the fields after keep their values.
	if (!readFloatField(reader, MaxVerticalAngle) || !readFloatField(reader, MoveSpeed)
		|| !readFloatField(reader, RotateSpeed) || !readFloatField(reader, JumpSpeed))
		return;
	if (reader->getBytesLeft() < 1)
		return;
	NoVerticalMovement = reader->readBool();
	if (reader->getBytesLeft() < 4)
		return;
	// Bits other than the look flag are ignored.
	const u32 flags = reader->readUInt();
	setLookOnlyWhenMouseDown((flags & PAYLOAD_FLAG_LOOK_ONLY_WHEN_MOUSE_DOWN) != 0);
}

void CVexelAnimatorCameraFPS::setDefaultKeyMap()
{
	core::array<SKeyBinding> bindings;
	SVexelKeyBinding::getDefaults(bindings);
	setKeyBindings(bindings);
}

// Must run after every change to KeyBindings, because getKeyMap returns this array by reference.
// The main key comes before its alternative.
void CVexelAnimatorCameraFPS::rebuildKeyMapView()
{
	KeyMapView.clear();
	for (u32 i = 0; i < KeyBindings.size(); ++i)
	{
		KeyMapView.push_back(SKeyMap(KeyBindings[i].Action, KeyBindings[i].KeyCode));
		if (KeyBindings[i].AltKeyCode != 0)
			KeyMapView.push_back(SKeyMap(KeyBindings[i].Action, KeyBindings[i].AltKeyCode));
	}
}

// The first match wins: a key bound to two actions triggers just the earlier binding.
s32 CVexelAnimatorCameraFPS::findBinding(EKEY_CODE key) const
{
	for (u32 i = 0; i < KeyBindings.size(); ++i)
		if (KeyBindings[i].matches(key))
			return static_cast<s32>(i);
	return -1;
}

void CVexelAnimatorCameraFPS::releaseHeldInput()
{
	for (u32 i = 0; i < ACTION_COUNT; ++i)
		Pressed[i] = false;
	Drag.MouseDown = false;
	PendingLook = core::vector2df(0.0f, 0.0f);
}

// Callers check CursorControl first. The position is read back because the cursor lands on whole
// pixels: in a window 801 wide, 400 / 801 is about 0.4994, and comparing with 0.5 would turn the
// view slowly by itself.
void CVexelAnimatorCameraFPS::centreCursor()
{
	CursorControl->setPosition(0.5f, 0.5f);
	CenterCursor = CursorControl->getRelativePosition();
	Drag.CursorPos = CenterCursor;
}

f32 CVexelAnimatorCameraFPS::limitPitch(f32 pitch) const
{
	// A negative setting would swap the two bounds, so it counts as 0 and holds the view level.
	// With 88, a pitch of 95 becomes 88 and -95 becomes -88.
	const f32 limit = core::clamp(MaxVerticalAngle, 0.0f, 180.0f);
	return core::clamp(pitch, -limit, limit);
}

void CVexelAnimatorCameraFPS::jump(scene::ISceneNode* node) const
{
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		if (static_cast<s32>((*it)->getType()) != VEXEL_BEHAVIOR_COLLISION_RESPONSE)
			continue;
		scene::ISceneNodeAnimatorCollisionResponse* response =
			dynamic_cast<scene::ISceneNodeAnimatorCollisionResponse*>(*it);
		// animateNode calls this in each driven frame while the key is held; the falling test
		// prevents a new jump in mid-air.
		if (response && !response->isFalling())
			response->jump(JumpSpeed);
	}
}

} // namespace prismora
