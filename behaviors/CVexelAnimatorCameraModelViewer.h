#ifndef PRISMORA_C_VEXEL_ANIMATOR_CAMERA_MODEL_VIEWER_H
#define PRISMORA_C_VEXEL_ANIMATOR_CAMERA_MODEL_VIEWER_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelLookInput.h"

#include "behaviors/SVexelMouseDrag.h"

#include <irrlicht.h>

namespace prismora
{

//! Model-viewer camera (behavior 105): the camera orbits its target at a fixed distance.
/** Dragging with the left button (LookOnlyWhenMouseDown) or moving a captured cursor swings the camera
around the target horizontally and, if allowed, vertically; the swing may glide on after the input stops;
the mouse wheel may zoom by changing the field of view. The target itself is never moved. Input is taken
only while the camera is the scene's active camera; gliding and keeping the distance run always. */
class CVexelAnimatorCameraModelViewer : public irr::scene::ISceneNodeAnimator, public IVexelBehavior, public IVexelLookInput
{
public:
	//! The cursor control (grabbed) and the scene manager (not grabbed) may be 0.
	CVexelAnimatorCameraModelViewer(irr::scene::ISceneManager* manager, irr::gui::ICursorControl* cursorControl);
	~CVexelAnimatorCameraModelViewer() override;

	//! Creation row of the behavior factory: default parameters.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Copies the parameters except VerticalMovementAllowed and LookOnlyWhenMouseDown, which take their
	//! defaults; fresh run-time state; takes newManager (this one's when it is 0).
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	bool isEventReceiverEnabled() const override { return true; }
	bool OnEvent(const irr::SEvent& event) override;
	// IVexelLookInput
	void addLookTurn(irr::f32 dx, irr::f32 dy) override { PendingLook += irr::core::vector2df(dx, dy); }
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes only the attributes present in the set; the glide and zoom values only when the set leaves
	//! sliding or zooming on.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload cut short stops at the first field it cannot hold; later fields and floats that are not
	//! finite keep their values.
	void readData(CVexelDeserializer* reader) override;

	irr::f32 getRotateSpeed() const { return RotateSpeed; }
	void setRotateSpeed(irr::f32 rotateSpeed) { RotateSpeed = rotateSpeed; }
	//! True: the camera swings only while the left button is held; false: free look with a captured cursor.
	bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }
	//! Switching to free look re-centres the cursor at the next active frame without swinging.
	void setLookOnlyWhenMouseDown(bool lookOnlyWhenMouseDown);

	irr::f32 getRadius() const { return Radius; }
	void setRadius(irr::f32 radius) { Radius = radius; }
	bool isVerticalMovementAllowed() const { return !NoVerticalMovement; }
	void setVerticalMovementAllowed(bool allowed) { NoVerticalMovement = !allowed; }
	bool getSlideAfterMovementEnd() const { return SlideAfterMovementEnd; }
	void setSlideAfterMovementEnd(bool slide) { SlideAfterMovementEnd = slide; }
	//! Glide parameter in milliseconds.
	irr::f32 getSlidingSpeed() const { return SlidingSpeed; }
	void setSlidingSpeed(irr::f32 slidingSpeed) { SlidingSpeed = slidingSpeed; }
	bool getAllowZooming() const { return AllowZooming; }
	void setAllowZooming(bool allow) { AllowZooming = allow; }
	//! Field-of-view limits in degrees.
	irr::f32 getMinZoom() const { return MinZoom; }
	irr::f32 getMaxZoom() const { return MaxZoom; }
	void setZoomLimits(irr::f32 minZoom, irr::f32 maxZoom)
	{
		MinZoom = minZoom;
		MaxZoom = maxZoom;
	}
	//! Degrees per wheel step, and the smallest per-frame zoom step.
	irr::f32 getZoomSpeed() const { return ZoomSpeed; }
	void setZoomSpeed(irr::f32 zoomSpeed) { ZoomSpeed = zoomSpeed; }

	//! The field of view (degrees) the wheel asks for; the camera's follows it frame by frame.
	irr::f32 getWantedFieldOfView() const { return WantedFieldOfView; }
	//! Glide velocities (horizontal, vertical) left from the last input.
	irr::f32 getHorizontalGlide() const { return GlideHorizontal; }
	irr::f32 getVerticalGlide() const { return GlideVertical; }
	bool isMouseDown() const { return Drag.MouseDown; }

private:
	//! Puts the cursor at the window centre and takes where it lands as centre and current position.
	void centreCursor();
	//! With input: the glide takes it over; without: this frame moves by the glide, which then decays.
	void glide(irr::f32& input, irr::f32& velocity, irr::f32 timeDiff) const;
	//! Lower/upper zoom limits in order, whatever order they were given in.
	irr::f32 lowerZoom() const;
	irr::f32 upperZoom() const;
	//! The wanted field of view limited to the zoom range.
	irr::f32 limitZoom(irr::f32 degrees) const;

	irr::scene::ISceneManager* SceneManager;
	irr::gui::ICursorControl* CursorControl;

	irr::f32 RotateSpeed;
	irr::f32 Radius;
	bool NoVerticalMovement;
	bool LookOnlyWhenMouseDown;
	bool SlideAfterMovementEnd;
	irr::f32 SlidingSpeed;
	bool AllowZooming;
	irr::f32 MinZoom;
	irr::f32 MaxZoom;
	irr::f32 ZoomSpeed;

	// Run-time state, never copied.
	bool FirstUpdate;
	irr::u32 LastAnimationTime;
	bool WasInactive;
	irr::core::position2df CenterCursor;
	SVexelMouseDrag Drag;
	//! Turns asked for without the mouse since the last animation.
	irr::core::vector2df PendingLook;
	irr::f32 WantedFieldOfView;
	irr::f32 GlideHorizontal;
	irr::f32 GlideVertical;
};

} // namespace prismora

#endif
