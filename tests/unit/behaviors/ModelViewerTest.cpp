#include "TestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "behaviors/CVexelAnimatorCameraModelViewer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;
using namespace prismora;

namespace
{

//! Garbage as the device leaves it in SEvent::MouseInput.Wheel of non-wheel events.
const f32 GARBAGE_WHEEL = 5e20f;
const f32 ANGLE_NEAR = 0.01f;
const f32 RADIUS = 100.0f;
//! A drag over a 640 x 480 reference window, scaled by RotateSpeed / 50000.
const f32 DRAG_X_FACTOR = 300.0f * 640.0f / 50000.0f;
const f32 DRAG_Y_FACTOR = 300.0f * 480.0f / 50000.0f;

#define EXPECT_VECTOR_NEAR(actual, expected)                                                                       \
	do                                                                                                             \
	{                                                                                                              \
		const core::vector3df a_ = (actual), e_ = (expected);                                                      \
		EXPECT_NEAR(a_.X, e_.X, 1e-4f);                                                                            \
		EXPECT_NEAR(a_.Y, e_.Y, 1e-4f);                                                                            \
		EXPECT_NEAR(a_.Z, e_.Z, 1e-4f);                                                                            \
	} while (0)

f32 degrees(f64 radians)
{
	return static_cast<f32>(radians * core::RADTODEG64);
}

class ModelViewerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Manager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(Manager);
		Cursor = new test::CFakeCursorControl(800, 600);
		Camera = addCamera();
		Manager->setActiveCamera(Camera);
		Behavior = new CVexelAnimatorCameraModelViewer(Manager, Cursor);
		Camera->addAnimator(Behavior);
		Time = 1000;
		frame(0); // the first update only takes the time
	}
	void TearDown() override
	{
		Device->drop();
		Behavior->drop();
		Cursor->drop();
	}

	//! A camera under the root (which holds it) 100 in front of the origin, looking at it.
	CVexelCameraSceneNode* addCamera()
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
			core::vector3df(0, 0, -RADIUS), core::vector3df(0, 0, 0));
		camera->updateAbsolutePosition();
		camera->drop();
		return camera;
	}

	//! One frame dt ms after the last one, as the animation pass runs it: animators, then the absolute position.
	void frame(u32 dt)
	{
		Time += dt;
		Behavior->animateNode(Camera, Time);
		Camera->updateAbsolutePosition();
	}

	SEvent mouseEvent(EMOUSE_INPUT_EVENT type, f32 wheel = GARBAGE_WHEEL) const
	{
		SEvent event;
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.Event = type;
		event.MouseInput.X = Cursor->Pixel.X;
		event.MouseInput.Y = Cursor->Pixel.Y;
		event.MouseInput.Wheel = wheel;
		event.MouseInput.Shift = false;
		event.MouseInput.Control = false;
		event.MouseInput.ButtonStates = type == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
		return event;
	}
	//! Input as the player hands it to the scene: to the active camera, then to registered receivers.
	bool mouse(EMOUSE_INPUT_EVENT type) { return Extension->postEvent(mouseEvent(type)); }
	bool wheel(f32 steps) { return Extension->postEvent(mouseEvent(EMIE_MOUSE_WHEEL, steps)); }
	//! The user moves the mouse: the cursor goes there and the move event follows.
	void moveMouse(f32 x, f32 y)
	{
		Cursor->moveTo(x, y);
		mouse(EMIE_MOUSE_MOVED);
	}

	//! Camera position seen from the target.
	core::vector3df offset() const { return Camera->getPosition() - Camera->getTarget(); }
	//! Angle swung around the vertical axis from the start (in front of the target, on -Z); positive to -X.
	f32 swing() const { return degrees(atan2(-offset().X, -offset().Z)); }
	//! Angle above the target's height.
	f32 elevation() const
	{
		const core::vector3df o = offset();
		return degrees(atan2(o.Y, sqrt(o.X * o.X + o.Z * o.Z)));
	}
	f32 distance() const { return offset().getLength(); }
	f32 fieldOfView() const { return Camera->getFOV() * core::RADTODEG; }

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	CSceneManagerExtension* Extension;
	test::CFakeCursorControl* Cursor;
	CVexelCameraSceneNode* Camera;
	CVexelAnimatorCameraModelViewer* Behavior;
	u32 Time;
};

TEST_F(ModelViewerTest, DragSwingsAroundTheTargetByTheDraggedDistance)
{
	Behavior->setSlideAfterMovementEnd(false);
	struct SCase
	{
		const char* Name;
		f32 CursorX;
		f32 CursorY;
		bool VerticalAllowed;
		f32 ExpectedSwing;
		f32 ExpectedElevation;
	};
	// One 10 ms frame: the camera steps dt × speed sideways or up, then is pulled back to the radius.
	const SCase cases[] = {
		{ "right", 0.6f, 0.5f, true, degrees(atan(10.0f * 0.1f * DRAG_X_FACTOR / RADIUS)), 0.0f },
		{ "left", 0.4f, 0.5f, true, -degrees(atan(10.0f * 0.1f * DRAG_X_FACTOR / RADIUS)), 0.0f },
		{ "down", 0.5f, 0.6f, true, 0.0f, degrees(atan(10.0f * 0.1f * DRAG_Y_FACTOR / RADIUS)) },
		{ "down, vertical movement off", 0.5f, 0.6f, false, 0.0f, 0.0f },
		{ "diagonal, vertical movement off", 0.6f, 0.4f, false, degrees(atan(10.0f * 0.1f * DRAG_X_FACTOR / RADIUS)),
			0.0f },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Camera->setPosition(core::vector3df(0, 0, -RADIUS));
		Camera->updateAbsolutePosition();
		Behavior->setVerticalMovementAllowed(c.VerticalAllowed);
		Cursor->moveTo(0.5f, 0.5f);
		EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN)) << "the press starts a drag and is consumed";
		moveMouse(c.CursorX, c.CursorY);
		frame(10);
		EXPECT_NEAR(swing(), c.ExpectedSwing, ANGLE_NEAR);
		EXPECT_NEAR(elevation(), c.ExpectedElevation, ANGLE_NEAR);
		EXPECT_NEAR(distance(), RADIUS, 0.001f);
		EXPECT_EQ(Camera->getTarget(), core::vector3df(0, 0, 0)) << "the target never moves";

		// The drag reference followed the cursor: holding still swings no further.
		const core::vector3df held = Camera->getPosition();
		frame(10);
		EXPECT_VECTOR_NEAR(Camera->getPosition(), held);
		mouse(EMIE_LMOUSE_LEFT_UP);
	}
	EXPECT_TRUE(Cursor->SetCalls.empty()) << "dragging never moves the cursor";
}

TEST_F(ModelViewerTest, DragOnlyWhileTheButtonIsDownAndShortClicksPassOn)
{
	Behavior->setSlideAfterMovementEnd(false);
	moveMouse(0.7f, 0.2f);
	frame(10);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, -RADIUS));

	// A press and release on the same spot is a click for whoever is behind the camera.
	EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	EXPECT_FALSE(mouse(EMIE_LMOUSE_PRESSED_DOWN)) << "a second press while down is not consumed";
	EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP));
	EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP)) << "a release without a press is not consumed";
	// Moved in one direction only: still a click.
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	moveMouse(0.8f, 0.2f);
	EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP));
	// Moved both ways: the release ends a drag and is consumed.
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	moveMouse(0.9f, 0.3f);
	EXPECT_TRUE(mouse(EMIE_LMOUSE_LEFT_UP));
	EXPECT_FALSE(Extension->postEvent(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN)));
}

TEST_F(ModelViewerTest, GlideDecaysAndStopsAfterTheDragEnds)
{
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	moveMouse(0.6f, 0.5f);
	frame(10);
	const f32 input = 0.1f * DRAG_X_FACTOR;
	EXPECT_NEAR(swing(), degrees(atan(10.0f * input / RADIUS)), ANGLE_NEAR);
	// The glide takes the input over, scaled by SlidingSpeed / 1000.
	f32 velocity = input * 500.0f / 1000.0f;
	EXPECT_NEAR(Behavior->getHorizontalGlide(), velocity, 1e-5f);
	mouse(EMIE_LMOUSE_LEFT_UP);

	// Each frame without input moves by the glide, which then keeps 90 % and loses dt / SlidingSpeed.
	f32 expectedSwing = swing();
	int glidingFrames = 0;
	for (int i = 0; i < 20; ++i)
	{
		SCOPED_TRACE(i);
		expectedSwing += degrees(atan(10.0f * velocity / RADIUS));
		velocity = core::max_(velocity * 0.9f - 10.0f / 500.0f, 0.0f);
		frame(10);
		EXPECT_NEAR(swing(), expectedSwing, ANGLE_NEAR);
		EXPECT_NEAR(Behavior->getHorizontalGlide(), velocity, 1e-5f);
		EXPECT_NEAR(distance(), RADIUS, 0.001f);
		if (Behavior->getHorizontalGlide() > 0.0f)
			++glidingFrames;
	}
	EXPECT_EQ(glidingFrames, 6) << "a fast drag glides to a stop within a few frames";
	EXPECT_EQ(Behavior->getVerticalGlide(), 0.0f);

	// Without sliding the camera stops with the input.
	Behavior->setSlideAfterMovementEnd(false);
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	moveMouse(0.7f, 0.5f);
	frame(10);
	mouse(EMIE_LMOUSE_LEFT_UP);
	const core::vector3df stopped = Camera->getPosition();
	frame(10);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), stopped);
}

TEST_F(ModelViewerTest, DraggingUpStopsBeforePassingOverTheTarget)
{
	Behavior->setSlideAfterMovementEnd(false);
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	f32 lastElevation = elevation();
	f32 y = 0.9f;
	for (int i = 0; i < 200; ++i)
	{
		// Dragging down raises the camera; the cursor wraps back up to keep going.
		Cursor->moveTo(0.5f, 0.1f);
		frame(0);
		Cursor->moveTo(0.5f, y);
		frame(20);
		ASSERT_GE(elevation(), lastElevation - ANGLE_NEAR) << "never passes over the top and down the far side";
		lastElevation = elevation();
	}
	EXPECT_GT(elevation(), 80.0f);
	EXPECT_LT(elevation(), 90.0f);
	EXPECT_LT(offset().Z, 0.0f) << "still on its own side of the target";
	EXPECT_NEAR(distance(), RADIUS, 0.001f);
}

TEST_F(ModelViewerTest, WheelZoomsWithinTheLimits)
{
	Behavior->setAllowZooming(true);
	EXPECT_TRUE(wheel(1.0f));
	EXPECT_NEAR(Behavior->getWantedFieldOfView(), 91.6f, 1e-4f);
	for (int i = 0; i < 20; ++i)
		wheel(1.0f);
	EXPECT_EQ(Behavior->getWantedFieldOfView(), 100.0f);

	// The field of view follows an eighth of the way per frame, at least ZoomSpeed, and never passes the limit.
	f32 fov = fieldOfView();
	for (int i = 0; i < 60; ++i)
	{
		const f32 step = core::max_(1.6f, (100.0f - fov) * 0.125f);
		if (fov < 100.0f - step)
			fov += step;
		frame(10);
		ASSERT_NEAR(fieldOfView(), fov, 1e-3f);
		ASSERT_LE(fieldOfView(), 100.0f + 1e-4f);
	}
	EXPECT_GT(fieldOfView(), 100.0f - 1.6f);

	for (int i = 0; i < 100; ++i)
		wheel(-1.0f);
	EXPECT_EQ(Behavior->getWantedFieldOfView(), 20.0f);
	for (int i = 0; i < 60; ++i)
	{
		frame(10);
		ASSERT_GE(fieldOfView(), 20.0f - 1e-4f);
	}
	EXPECT_LT(fieldOfView(), 20.0f + 1.6f);

	// Garbage in the wheel field of other mouse events is never read.
	moveMouse(0.3f, 0.3f);
	EXPECT_EQ(Behavior->getWantedFieldOfView(), 20.0f);
}

TEST_F(ModelViewerTest, WheelWithoutZoomingPassesOn)
{
	const f32 fov = fieldOfView();
	EXPECT_FALSE(wheel(3.0f));
	EXPECT_EQ(Behavior->getWantedFieldOfView(), 90.0f);
	frame(10);
	EXPECT_EQ(fieldOfView(), fov);
}

TEST_F(ModelViewerTest, InactiveCameraTakesNoInputButGlidesOutAndKeepsItsDistance)
{
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	moveMouse(0.6f, 0.5f);
	frame(10);
	ASSERT_GT(Behavior->getHorizontalGlide(), 0.0f);

	CVexelCameraSceneNode* other = addCamera();
	Manager->setActiveCamera(other);
	// Events go to the active camera only: this one never hears of the further drag.
	moveMouse(0.9f, 0.9f);
	frame(10);
	EXPECT_FALSE(Behavior->isMouseDown()) << "its button release would go to the other camera";
	EXPECT_EQ(elevation(), 0.0f) << "the cursor went down, but this camera takes no input";
	for (int i = 0; i < 10; ++i)
		frame(10);
	EXPECT_EQ(Behavior->getHorizontalGlide(), 0.0f);
	const f32 glidedTo = swing();

	Camera->setPosition(offset() * 2.5f);
	frame(10);
	EXPECT_NEAR(distance(), RADIUS, 0.001f);
	EXPECT_NEAR(swing(), glidedTo, ANGLE_NEAR) << "nothing but the distance changed";
}

TEST_F(ModelViewerTest, FreeLookFollowsTheCursorFromTheCentre)
{
	Behavior->setSlideAfterMovementEnd(false);
	Behavior->setLookOnlyWhenMouseDown(false);
	Cursor->moveTo(0.9f, 0.1f);
	frame(10);
	ASSERT_EQ(Cursor->SetCalls.size(), 1u);
	EXPECT_EQ(Cursor->SetCalls[0], core::position2df(0.5f, 0.5f));
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, -RADIUS));

	// Free look: no button, the offset from the centre times RotateSpeed, and the cursor goes back.
	EXPECT_FALSE(mouse(EMIE_LMOUSE_PRESSED_DOWN)) << "clicks pass on in free look";
	mouse(EMIE_LMOUSE_LEFT_UP);
	Cursor->moveTo(0.55f, 0.5f);
	frame(1);
	EXPECT_NEAR(swing(), -degrees(atan(1.0f * 0.05f * 300.0f / RADIUS)), ANGLE_NEAR);
	EXPECT_EQ(Cursor->SetCalls.size(), 2u);
	EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));
	const f32 afterFirst = swing();
	Cursor->moveTo(0.5f, 0.55f);
	frame(1);
	EXPECT_NEAR(swing(), afterFirst, ANGLE_NEAR);
	// Unlike a drag, free look turns the way the cursor goes: down lowers the camera.
	EXPECT_NEAR(elevation(), -degrees(atan(1.0f * 0.05f * 300.0f / RADIUS)), ANGLE_NEAR);
	const core::vector3df held = Camera->getPosition();
	frame(1);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), held);

	// Back from another camera the cursor is re-centred first, so there is no jump.
	Manager->setActiveCamera(addCamera());
	frame(10);
	Cursor->moveTo(0.1f, 0.9f);
	Manager->setActiveCamera(Camera);
	const size_t calls = Cursor->SetCalls.size();
	frame(10);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), held);
	EXPECT_EQ(Cursor->SetCalls.size(), calls + 1);
	EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));
}

TEST_F(ModelViewerTest, NodesOtherThanTheSystemCameraAreLeftAlone)
{
	scene::ICameraSceneNode* plain = Manager->addCameraSceneNode(0, core::vector3df(0, 0, -250));
	Manager->setActiveCamera(Camera);
	plain->updateAbsolutePosition();
	Behavior->animateNode(plain, Time + 10);
	EXPECT_EQ(plain->getPosition(), core::vector3df(0, 0, -250));
	Behavior->animateNode(0, Time + 20);

	// Without a scene manager the camera counts as active; without a cursor it only keeps its distance.
	CVexelAnimatorCameraModelViewer* bare = new CVexelAnimatorCameraModelViewer(0, 0);
	Camera->setPosition(core::vector3df(0, 0, -30));
	bare->animateNode(Camera, 0);
	EXPECT_NEAR(Camera->getPosition().Z, -RADIUS, 0.001f);
	EXPECT_FALSE(bare->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP)));
	EXPECT_TRUE(bare->OnEvent(mouseEvent(EMIE_MOUSE_MOVED)));
	// A camera sitting on its target backs off rather than producing NaN.
	Camera->setPosition(core::vector3df(0, 0, 0));
	bare->animateNode(Camera, 10);
	EXPECT_NEAR(distance(), RADIUS, 0.001f);
	bare->drop();
}

} // namespace
