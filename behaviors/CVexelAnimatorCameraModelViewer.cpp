#include "behaviors/CVexelAnimatorCameraModelViewer.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! A release after the cursor travelled more than this (in window widths and heights, both ways) ends a
//! drag and is consumed, so triggers behind the camera do not take it for a click.
//! Swings and glides smaller than this count as none.
const f32 NO_MOTION = 0.000001f;
//! A drag is measured in pixels of a 640 x 480 reference window, scaled by RotateSpeed / 50000.
const f32 DRAG_WIDTH = 640.0f;
const f32 DRAG_HEIGHT = 480.0f;
const f32 DRAG_SCALE = 50000.0f;
//! Share of the glide kept from one frame to the next, before the linear run-out.
const f32 GLIDE_KEEP = 0.9f;
//! Share of the remaining zoom distance covered in one frame (at least ZoomSpeed).
const f32 ZOOM_FOLLOW = 0.125f;

const u32 PAYLOAD_FLAG_LOOK_ONLY_WHEN_MOUSE_DOWN = 1;
const u32 PAYLOAD_FLAG_SLIDE = 2;
const u32 PAYLOAD_FLAG_ZOOM = 4;

void readBoolAttribute(io::IAttributes* in, const c8* name, bool& value)
{
	if (in->existsAttribute(name))
		value = in->getAttributeAsBool(name);
}
} // namespace

CVexelAnimatorCameraModelViewer::CVexelAnimatorCameraModelViewer(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
	: SceneManager(manager), CursorControl(cursorControl), RotateSpeed(300.0f), Radius(100.0f),
	  NoVerticalMovement(false), LookOnlyWhenMouseDown(true), SlideAfterMovementEnd(true), SlidingSpeed(500.0f),
	  AllowZooming(false), MinZoom(20.0f), MaxZoom(100.0f), ZoomSpeed(1.6f), FirstUpdate(true),
	  LastAnimationTime(0), WasInactive(true), WantedFieldOfView(90.0f), GlideHorizontal(0.0f),
	  GlideVertical(0.0f)
{
	if (CursorControl)
		CursorControl->grab();
}

CVexelAnimatorCameraModelViewer::~CVexelAnimatorCameraModelViewer()
{
	if (CursorControl)
		CursorControl->drop();
}

SVexelCreatedBehavior CVexelAnimatorCameraModelViewer::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorCameraModelViewer* behavior = new CVexelAnimatorCameraModelViewer(manager, cursorControl);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorCameraModelViewer::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA))
		return;
	scene::ICameraSceneNode* camera = dynamic_cast<scene::ICameraSceneNode*>(node);
	if (!camera)
		return;
	const bool inactive = SceneManager && SceneManager->getActiveCamera() != camera;

	if (FirstUpdate)
	{
		camera->updateAbsolutePosition();
		LastAnimationTime = timeMs;
		FirstUpdate = false;
	}

	if (inactive)
	{
		WasInactive = true;
		// Events reach the active camera only, so a release made meanwhile would never clear the button.
		Drag.MouseDown = false;
	}
	else
	{
		// Where the cursor went while another camera was active is no swing.
		if (WasInactive && CursorControl && !LookOnlyWhenMouseDown)
			centreCursor();
		WasInactive = false;
	}

	// Unsigned difference: the virtual clock may wrap.
	const f32 timeDiff = static_cast<f32>(timeMs - LastAnimationTime);
	LastAnimationTime = timeMs;

	core::vector3df pos = camera->getPosition();
	const core::vector3df target = camera->getTarget();
	const core::vector3df view = target - camera->getAbsolutePosition();

	f32 horizontal = 0.0f;
	f32 vertical = 0.0f;
	if (!inactive && CursorControl)
	{
		Drag.CursorPos = CursorControl->getRelativePosition();
		if (!LookOnlyWhenMouseDown)
		{
			if (Drag.CursorPos != CenterCursor)
			{
				vertical = (0.5f - Drag.CursorPos.Y) * RotateSpeed;
				horizontal = (0.5f - Drag.CursorPos.X) * RotateSpeed;
				centreCursor();
			}
		}
		else if (Drag.MouseDown)
		{
			vertical = (Drag.DragReference.Y - Drag.CursorPos.Y) * (-DRAG_HEIGHT) * RotateSpeed / DRAG_SCALE;
			horizontal = RotateSpeed * ((Drag.DragReference.X - Drag.CursorPos.X) * (-DRAG_WIDTH)) / DRAG_SCALE;
			Drag.DragReference = Drag.CursorPos;
		}
	}
	if (!inactive && (PendingLook.X != 0.0f || PendingLook.Y != 0.0f))
	{
		// As the cursor moving by PendingLook would swing it: a drag in drag-look, else free look.
		if (LookOnlyWhenMouseDown)
		{
			vertical += PendingLook.Y * DRAG_HEIGHT * RotateSpeed / DRAG_SCALE;
			horizontal += PendingLook.X * DRAG_WIDTH * RotateSpeed / DRAG_SCALE;
		}
		else
		{
			vertical -= PendingLook.Y * RotateSpeed;
			horizontal -= PendingLook.X * RotateSpeed;
		}
	}
	PendingLook = core::vector2df(0.0f, 0.0f);

	if (SlideAfterMovementEnd && fabsf(SlidingSpeed) > NO_MOTION)
	{
		glide(horizontal, GlideHorizontal, timeDiff);
		glide(vertical, GlideVertical, timeDiff);
	}

	const core::vector3df up = camera->getUpVector();
	if (fabsf(horizontal) > NO_MOTION)
	{
		core::vector3df side = view.crossProduct(up);
		side.Y = 0.0f;
		side.normalize();
		pos += side * timeDiff * horizontal;
	}

	if (!NoVerticalMovement && fabsf(vertical) > NO_MOTION)
	{
		core::vector3df upDirection = up;
		upDirection.normalize();
		const core::vector3df candidate = pos + upDirection * timeDiff * vertical;
		// Both the camera and the candidate stay off the vertical line through the target, so the camera
		// never passes over the top or under the bottom.
		const f32 closest = Radius / 10.0f;
		const core::vector3df level(candidate.X, target.Y, candidate.Z);
		if (pos.getDistanceFrom(target) > closest && level.getDistanceFrom(target) > closest)
			pos = candidate;
	}

	if (AllowZooming)
	{
		WantedFieldOfView = limitZoom(WantedFieldOfView);
		f32 fov = camera->getFOV() * core::RADTODEG;
		const f32 step = core::max_(ZoomSpeed, fabsf(WantedFieldOfView - fov) * ZOOM_FOLLOW);
		if (fov < upperZoom() - step && WantedFieldOfView > fov)
			fov = core::min_(fov + step, upperZoom());
		if (fov > lowerZoom() + step && WantedFieldOfView < fov)
			fov = core::max_(fov - step, lowerZoom());
		camera->setFOV(fov * core::DEGTORAD);
	}

	core::vector3df away = pos - target;
	// A camera sitting on its target has no direction; it backs off along -Z rather than collapsing.
	if (away.getLengthSQ() == 0.0f || !std::isfinite(away.getLengthSQ()))
		away.set(0.0f, 0.0f, -1.0f);
	away.normalize();
	camera->setPosition(target + away * Radius);
}

scene::ISceneNodeAnimator* CVexelAnimatorCameraModelViewer::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CVexelAnimatorCameraModelViewer* clone =
		new CVexelAnimatorCameraModelViewer(newManager ? newManager : SceneManager, CursorControl);
	clone->RotateSpeed = RotateSpeed;
	clone->Radius = Radius;
	clone->SlideAfterMovementEnd = SlideAfterMovementEnd;
	clone->SlidingSpeed = SlidingSpeed;
	clone->AllowZooming = AllowZooming;
	clone->MinZoom = MinZoom;
	clone->MaxZoom = MaxZoom;
	clone->ZoomSpeed = ZoomSpeed;
	return clone;
}

bool CVexelAnimatorCameraModelViewer::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	bool handled = false;
	const bool consumed = Drag.onMouseEvent(event.MouseInput, CursorControl, LookOnlyWhenMouseDown, handled);
	if (handled)
		return consumed;

	// Only the fields of the event's own kind are read: Wheel is garbage outside wheel events.
	switch (event.MouseInput.Event)
	{
	case EMIE_MOUSE_WHEEL:
	{
		if (!AllowZooming)
			return false;
		const f32 wheel = event.MouseInput.Wheel;
		if (std::isfinite(wheel))
			WantedFieldOfView = limitZoom(WantedFieldOfView + ZoomSpeed * wheel);
		return true;
	}
	default:
		return false;
	}
}

void CVexelAnimatorCameraModelViewer::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("RotateSpeed", RotateSpeed);
	out->addFloat("Radius", Radius);
	out->addBool("VerticalMovementAllowed", !NoVerticalMovement);
	out->addBool("LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
	out->addBool("SlideAfterMovementEnd", SlideAfterMovementEnd);
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	if (SlideAfterMovementEnd || every)
		out->addFloat("SlidingSpeed", SlidingSpeed);
	out->addBool("AllowZooming", AllowZooming);
	if (AllowZooming || every)
	{
		out->addFloat("MinZoom", MinZoom);
		out->addFloat("MaxZoom", MaxZoom);
		out->addFloat("ZoomSpeed", ZoomSpeed);
	}
}

void CVexelAnimatorCameraModelViewer::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	readFloatAttribute(in, "RotateSpeed", RotateSpeed);
	readFloatAttribute(in, "Radius", Radius);
	if (in->existsAttribute("VerticalMovementAllowed"))
		NoVerticalMovement = !in->getAttributeAsBool("VerticalMovementAllowed");
	if (in->existsAttribute("LookOnlyWhenMouseDown"))
		setLookOnlyWhenMouseDown(in->getAttributeAsBool("LookOnlyWhenMouseDown"));
	readBoolAttribute(in, "SlideAfterMovementEnd", SlideAfterMovementEnd);
	if (SlideAfterMovementEnd)
		readFloatAttribute(in, "SlidingSpeed", SlidingSpeed);
	readBoolAttribute(in, "AllowZooming", AllowZooming);
	if (AllowZooming)
	{
		readFloatAttribute(in, "MinZoom", MinZoom);
		readFloatAttribute(in, "MaxZoom", MaxZoom);
		readFloatAttribute(in, "ZoomSpeed", ZoomSpeed);
	}
}

void CVexelAnimatorCameraModelViewer::writeData(CVexelSerializer* writer) const
{
	writer->writeFloat(Radius);
	writer->writeFloat(RotateSpeed);
	writer->writeBool(NoVerticalMovement);
	u32 flags = 0;
	if (LookOnlyWhenMouseDown)
		flags |= PAYLOAD_FLAG_LOOK_ONLY_WHEN_MOUSE_DOWN;
	if (SlideAfterMovementEnd)
		flags |= PAYLOAD_FLAG_SLIDE;
	if (AllowZooming)
		flags |= PAYLOAD_FLAG_ZOOM;
	writer->writeInt(static_cast<s32>(flags));
	if (SlideAfterMovementEnd)
		writer->writeFloat(SlidingSpeed);
	if (AllowZooming)
	{
		writer->writeFloat(MinZoom);
		writer->writeFloat(MaxZoom);
		writer->writeFloat(ZoomSpeed);
	}
}

void CVexelAnimatorCameraModelViewer::readData(CVexelDeserializer* reader)
{
	if (!reader)
		return;
	// A short payload stops at the first field it cannot hold; the fields after keep their values.
	if (!readFloatField(reader, Radius) || !readFloatField(reader, RotateSpeed))
		return;
	if (reader->getBytesLeft() < 1)
		return;
	NoVerticalMovement = reader->readBool();
	if (reader->getBytesLeft() < 4)
		return;
	const u32 flags = reader->readUInt();
	setLookOnlyWhenMouseDown((flags & PAYLOAD_FLAG_LOOK_ONLY_WHEN_MOUSE_DOWN) != 0);
	SlideAfterMovementEnd = (flags & PAYLOAD_FLAG_SLIDE) != 0;
	AllowZooming = (flags & PAYLOAD_FLAG_ZOOM) != 0;
	if (SlideAfterMovementEnd && !readFloatField(reader, SlidingSpeed))
		return;
	if (AllowZooming && readFloatField(reader, MinZoom) && readFloatField(reader, MaxZoom))
		readFloatField(reader, ZoomSpeed);
}

void CVexelAnimatorCameraModelViewer::setLookOnlyWhenMouseDown(bool lookOnlyWhenMouseDown)
{
	if (LookOnlyWhenMouseDown && !lookOnlyWhenMouseDown)
		WasInactive = true;
	LookOnlyWhenMouseDown = lookOnlyWhenMouseDown;
}

void CVexelAnimatorCameraModelViewer::centreCursor()
{
	CursorControl->setPosition(0.5f, 0.5f);
	CenterCursor = CursorControl->getRelativePosition();
	Drag.CursorPos = CenterCursor;
}

void CVexelAnimatorCameraModelViewer::glide(f32& input, f32& velocity, f32 timeDiff) const
{
	if (fabsf(input) > NO_MOTION)
	{
		velocity = input * SlidingSpeed / 1000.0f;
		return;
	}
	input = velocity;
	velocity *= GLIDE_KEEP;
	const f32 runOut = fabsf(timeDiff / SlidingSpeed);
	if (velocity > 0.0f)
		velocity = core::max_(velocity - runOut, 0.0f);
	else if (velocity < 0.0f)
		velocity = core::min_(velocity + runOut, 0.0f);
}

f32 CVexelAnimatorCameraModelViewer::lowerZoom() const
{
	return core::min_(MinZoom, MaxZoom);
}

f32 CVexelAnimatorCameraModelViewer::upperZoom() const
{
	return core::max_(MinZoom, MaxZoom);
}

f32 CVexelAnimatorCameraModelViewer::limitZoom(f32 degrees) const
{
	return core::clamp(degrees, lowerZoom(), upperZoom());
}

} // namespace prismora
