/*
 * Drives the first-person camera behavior on a null device with a fake 800 by 600 cursor and
 * checks the resulting camera motion. Tests set time, cursor and input by hand: events enter
 * through the scene manager extension, which offers them to the active camera first, and frame
 * then runs the behavior at a chosen millisecond. Walking depends on the time since the previous
 * frame, so a test runs one frame as a time base before measuring a step. Turning depends on
 * cursor travel instead. Results are read from the camera's position and from its target relative
 * to that position.
 */
#include "TestSupport.h"
#include "behaviors/CFakeCursorControl.h"
#include "engine/CRecordingAnimator.h"

#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Absolute tolerance, used for positions in units as well as for angles in degrees. Checks at the
// pitch limit use a wider 0.05.
const f32 NEAR = 0.01f;
//! Garbage as the device leaves it in SEvent::MouseInput.Wheel of non-wheel events.
const f32 GARBAGE_WHEEL = 5e20f;

//! A collision response that only records jumps; it may start to fall when it jumps.
class CFakeCollisionResponse : public scene::ISceneNodeAnimatorCollisionResponse
{
public:
	// Nothing in this class sets Falling back to false, so a response built with fallsWhenJumping
	// accepts one jump and then counts as falling for the rest of the test.
	CFakeCollisionResponse(bool falling, bool fallsWhenJumping) : Falling(falling), FallsWhenJumping(fallsWhenJumping) {}

	bool isFalling() const override { return Falling; }
	void jump(f32 jumpSpeed) override
	{
		JumpSpeeds.push_back(jumpSpeed);
		if (FallsWhenJumping)
			Falling = true;
	}
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_COLLISION_RESPONSE);
	}
	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		// The copy takes the current Falling value but starts with an empty jump list.
		return new CFakeCollisionResponse(Falling, FallsWhenJumping);
	}

	void setEllipsoidRadius(const core::vector3df& radius) override {}
	core::vector3df getEllipsoidRadius() const override { return core::vector3df(); }
	void setGravity(const core::vector3df& gravity) override {}
	core::vector3df getGravity() const override { return core::vector3df(); }
	void setAnimateTarget(bool enable) override {}
	bool getAnimateTarget() const override { return true; }
	void setEllipsoidTranslation(const core::vector3df& translation) override {}
	core::vector3df getEllipsoidTranslation() const override { return core::vector3df(); }
	void setWorld(scene::ITriangleSelector* newWorld) override {}
	scene::ITriangleSelector* getWorld() const override { return 0; }
	void setTargetNode(scene::ISceneNode* node) override {}
	scene::ISceneNode* getTargetNode() const override { return 0; }
	bool collisionOccurred() const override { return false; }
	// This getter and the two below return references, so they need members to refer to; a
	// temporary would be gone by the time the caller reads it.
	const core::vector3df& getCollisionPoint() const override { return Zero; }
	const core::triangle3df& getCollisionTriangle() const override { return Triangle; }
	const core::vector3df& getCollisionResultPosition() const override { return Zero; }
	scene::ISceneNode* getCollisionNode() const override { return 0; }
	void setCollisionCallback(scene::ICollisionCallback* callback) override {}

	bool Falling;
	bool FallsWhenJumping;
	std::vector<f32> JumpSpeeds;
	core::vector3df Zero;
	core::triangle3df Triangle;
};

//! Unit view direction of a pitch (down positive) and a yaw, in degrees.
core::vector3df direction(f32 pitch, f32 yaw)
{
	// For example, pitch 45 and yaw 0 give (0, -0.7071, 0.7071): down and forward in equal parts.
	return core::vector3df(pitch, yaw, 0.0f).rotationToDirection();
}

SEvent keyEvent(EKEY_CODE key, bool pressedDown)
{
	// SEvent does not initialise its union, so the key fields are filled by hand; otherwise the
	// modifier flags would hold whatever was on the stack.
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.PressedDown = pressedDown;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	return event;
}

// Owns the device, the cursor and one reference to the behavior; the camera belongs to the scene.
// GoogleTest builds a new fixture for each test, so state carries over between the rows of a case
// table but not between tests.
class CameraFPSTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Manager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(Manager);
		Cursor = new test::CFakeCursorControl(800, 600);
		Camera = addCamera();
		// The behavior drives a camera of this engine only while it is the active one, so this has
		// to come before the first frame.
		Manager->setActiveCamera(Camera);
		Behavior = new CVexelAnimatorCameraFPS(Manager, Cursor);
		// The camera takes its own reference here. The fixture keeps the one from new, so tests
		// can go on calling the behavior directly.
		Camera->addAnimator(Behavior);
	}
	void TearDown() override
	{
		// Dropping the device takes down the scene and with it the camera's reference to the
		// behavior. The fixture's own references follow, the behavior before the cursor it was
		// built with.
		Device->drop();
		Behavior->drop();
		Cursor->drop();
	}

	//! A camera at the origin under the root (which holds it), looking along +Z.
	CVexelCameraSceneNode* addCamera()
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
			core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
		// The root took a reference in the constructor. Giving up the one from new leaves the
		// scene as owner, so the returned pointer is valid only while the node stays in the scene.
		camera->drop();
		return camera;
	}

	//! Puts the camera at the origin looking the given way.
	void place(f32 pitch, f32 yaw)
	{
		Camera->setPosition(core::vector3df(0, 0, 0));
		// look() subtracts the absolute position, which setPosition alone does not refresh.
		// Without this step a case would start with the view offset left by the previous one.
		Camera->updateAbsolutePosition();
		Camera->setTarget(direction(pitch, yaw) * 100.0f);
	}

	//! One frame as the scene's animation pass runs it: animators, then the absolute position.
	void frame(u32 timeMs, scene::ISceneNode* node = 0)
	{
		scene::ISceneNode* target = node ? node : Camera;
		// Calls this one behavior rather than the whole animator list, so other animators on the
		// camera, such as the fake collision responses, are not animated and the test alone
		// decides the time.
		Behavior->animateNode(target, timeMs);
		target->updateAbsolutePosition();
	}

	//! Input as the player hands it to the scene: to the active camera, then to registered receivers.
	bool post(const SEvent& event) { return Extension->postEvent(event); }
	bool key(EKEY_CODE code, bool pressedDown) { return post(keyEvent(code, pressedDown)); }
	SEvent mouseEvent(EMOUSE_INPUT_EVENT type) const
	{
		SEvent event;
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.Event = type;
		// The position is read from the fake cursor when the event is built, so a test has to move
		// the cursor before it calls this.
		event.MouseInput.X = Cursor->Pixel.X;
		event.MouseInput.Y = Cursor->Pixel.Y;
		// Only a wheel event gets a usable value. Code that read Wheel from a move or a button
		// event would pick up 5e20 and throw the camera far off.
		event.MouseInput.Wheel = type == EMIE_MOUSE_WHEEL ? 1.0f : GARBAGE_WHEEL;
		event.MouseInput.Shift = false;
		event.MouseInput.Control = false;
		event.MouseInput.ButtonStates = 0;
		return event;
	}
	bool mouse(EMOUSE_INPUT_EVENT type) { return post(mouseEvent(type)); }

	// The target is a point in the world, not a direction, so the position has to be taken off.
	// The result is not normalised.
	core::vector3df look() const { return Camera->getTarget() - Camera->getAbsolutePosition(); }
	// Yaw grows from +Z towards +X: a view along (0.5, 0, 0.866) gives 30 degrees. Like the pitch
	// it is reported from 0 to 360.
	f32 yaw() const { return look().getHorizontalAngle().Y; }
	//! Pitch as Irrlicht reports it: 0 to 360, looking down below 90, looking up above 270.
	f32 pitch() const { return look().getHorizontalAngle().X; }

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	CSceneManagerExtension* Extension;
	test::CFakeCursorControl* Cursor;
	CVexelCameraSceneNode* Camera;
	CVexelAnimatorCameraFPS* Behavior;
};

// Compares axis by axis, so a failure shows which component is off. Each argument is evaluated
// once, and the do-while makes the macro a single statement that can stand under an if without
// braces.
#define EXPECT_VECTOR_NEAR(actual, expected)                                                                       \
	do                                                                                                             \
	{                                                                                                              \
		const core::vector3df a_ = (actual), e_ = (expected);                                                      \
		EXPECT_NEAR(a_.X, e_.X, NEAR);                                                                             \
		EXPECT_NEAR(a_.Y, e_.Y, NEAR);                                                                             \
		EXPECT_NEAR(a_.Z, e_.Z, NEAR);                                                                             \
	} while (0)

// Each row runs three frames: one for the time base, one 100 ms after the press, which must move
// 0.1 * 100 = 10 units, and one after the release, which must add nothing.
TEST_F(CameraFPSTest, EachMoveKeyWalksMoveSpeedTimesFrameTime)
{
	struct SCase
	{
		EKEY_CODE Key;
		core::vector3df Step; // 100 ms at the default 0.1 units per ms
	};
	const SCase cases[] = {
		{ KEY_UP, core::vector3df(0, 0, 10) },
		{ KEY_KEY_W, core::vector3df(0, 0, 10) },
		{ KEY_DOWN, core::vector3df(0, 0, -10) },
		{ KEY_KEY_S, core::vector3df(0, 0, -10) },
		{ KEY_LEFT, core::vector3df(-10, 0, 0) },
		{ KEY_KEY_A, core::vector3df(-10, 0, 0) },
		{ KEY_RIGHT, core::vector3df(10, 0, 0) },
		{ KEY_KEY_D, core::vector3df(10, 0, 0) },
	};
	u32 time = 1000;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Key);
		place(0, 0);
		frame(time);
		EXPECT_FALSE(key(c.Key, true)) << "key events are never consumed";
		frame(time + 100);
		EXPECT_VECTOR_NEAR(Camera->getPosition(), c.Step);
		// The view is target minus position, so this holds only if the target was moved by the
		// same step as the camera.
		EXPECT_VECTOR_NEAR(look().normalize(), core::vector3df(0, 0, 1));
		EXPECT_FALSE(key(c.Key, false));
		frame(time + 200);
		EXPECT_VECTOR_NEAR(Camera->getPosition(), c.Step);
		// The behavior is shared by the rows and remembers its last frame time, so time has to
		// keep rising. The 800 ms gap to the next row moves nothing, because the key was released.
		time += 1000;
	}
}

TEST_F(CameraFPSTest, BothKeysOfOneActionWalkAtSingleSpeed)
{
	frame(1000);
	key(KEY_KEY_W, true);
	key(KEY_UP, true);
	frame(1100);
	// Two keys held for one action give 10 units, not 20.
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, 10));

	// Both keys set one pressed state, so letting go of either stops walking.
	key(KEY_UP, false);
	EXPECT_FALSE(Behavior->isActionPressed(EKA_MOVE_FORWARD));
	frame(1200);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, 10));
}

// A binding to a general modifier accepts the left or right code, and a left binding also accepts
// the general code. A left binding does not accept the right key, and Shift does not accept
// Control.
TEST_F(CameraFPSTest, ModifierBindingsTakeTheSideSpecificCodesTheDeviceSends)
{
	struct SCase
	{
		EKEY_CODE Bound;
		EKEY_CODE Pressed;
		bool Walks;
	};
	const SCase cases[] = {
		{ KEY_SHIFT, KEY_LSHIFT, true },
		{ KEY_SHIFT, KEY_RSHIFT, true },
		{ KEY_CONTROL, KEY_LCONTROL, true },
		{ KEY_MENU, KEY_RMENU, true },
		{ KEY_LSHIFT, KEY_LSHIFT, true },
		{ KEY_LCONTROL, KEY_CONTROL, true },
		{ KEY_LSHIFT, KEY_RSHIFT, false },
		{ KEY_SHIFT, KEY_LCONTROL, false },
	};
	u32 time = 1000;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Bound << " pressed as " << c.Pressed);
		// A map with this one entry replaces the earlier bindings, so movement can come only from
		// the bound key under test.
		SKeyMap map[] = { SKeyMap(EKA_MOVE_FORWARD, c.Bound) };
		Behavior->setKeyMap(map, 1);
		place(0, 0);
		frame(time);
		key(c.Pressed, true);
		frame(time + 100);
		EXPECT_NEAR(Camera->getPosition().Z, c.Walks ? 10.0f : 0.0f, NEAR);
		// Uses the same code as the press, so that the next row does not begin with a key still
		// down.
		key(c.Pressed, false);
		time += 1000;
	}
}

// Gives every situation its own node and behavior, runs the same two frames with W pressed between
// them, and expects either the full 10 units or no movement.
TEST_F(CameraFPSTest, DrivesOnlyTheActiveCameraOutsideTheEditor)
{
	enum ESituation
	{
		ACTIVE_CAMERA,
		ANOTHER_CAMERA_ACTIVE,
		EDITOR_MODE,
		IRRLICHT_CAMERA_ACTIVE,
		NOT_A_CAMERA,
		NO_SCENE_MANAGER
	};
	struct SCase
	{
		const char* Name;
		ESituation Situation;
		bool Walks;
	};
	const SCase cases[] = {
		{ "active camera", ACTIVE_CAMERA, true },
		{ "another camera active", ANOTHER_CAMERA_ACTIVE, false },
		{ "editor mode", EDITOR_MODE, false },
		{ "Irrlicht camera active", IRRLICHT_CAMERA_ACTIVE, true },
		{ "not a camera", NOT_A_CAMERA, false },
		{ "no scene manager", NO_SCENE_MANAGER, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneNode* node = 0;
		// Irrlicht's addCameraSceneNode makes the new camera active by default, so this branch
		// needs no setActiveCamera call.
		if (c.Situation == IRRLICHT_CAMERA_ACTIVE)
			node = Manager->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
		else if (c.Situation == NOT_A_CAMERA)
			node = Manager->addEmptySceneNode();
		else
		{
			CVexelCameraSceneNode* camera = addCamera();
			// In the inactive case the fixture's camera is made active and the new one is left
			// waiting. In the editor and no-manager cases the new camera is active, so activity
			// cannot be what decides the result.
			Manager->setActiveCamera(c.Situation == ANOTHER_CAMERA_ACTIVE ? Camera : camera);
			node = camera;
		}
		// Written on every pass, so the flag set for the editor row is cleared again for the rows
		// after it.
		Manager->getParameters()->setAttribute("IRR_Editor", c.Situation == EDITOR_MODE);
		CVexelAnimatorCameraFPS* behavior =
			new CVexelAnimatorCameraFPS(c.Situation == NO_SCENE_MANAGER ? 0 : Manager, Cursor);
		node->addAnimator(behavior);
		// An empty node has no target, and the cast would be invalid for it, so that row gets a
		// zero vector that is not compared later.
		const core::vector3df targetBefore =
			c.Situation == NOT_A_CAMERA ? core::vector3df() : static_cast<scene::ICameraSceneNode*>(node)->getTarget();

		// Straight to the behavior: the dispatcher would not even offer keys to an inactive camera.
		behavior->animateNode(node, 1000);
		node->updateAbsolutePosition();
		behavior->OnEvent(keyEvent(KEY_KEY_W, true));
		behavior->animateNode(node, 1100);
		node->updateAbsolutePosition();

		EXPECT_NEAR(node->getPosition().Z, c.Walks ? 10.0f : 0.0f, NEAR);
		// A behavior that does not drive its camera must leave the target alone too, not just the
		// position.
		if (c.Situation != NOT_A_CAMERA && !c.Walks)
			EXPECT_VECTOR_NEAR(static_cast<scene::ICameraSceneNode*>(node)->getTarget(), targetBefore);
		// Gives up the reference from new; the node still holds the one it took in addAnimator.
		behavior->drop();
		node->remove();
	}
	Manager->getParameters()->setAttribute("IRR_Editor", false);
}

// The release of a held key goes to whichever camera is active, so this behavior may never see it.
// It therefore has to forget its pressed keys while its camera is inactive.
TEST_F(CameraFPSTest, KeyHeldWhileAnotherCameraTookOverDoesNotWalkOnReturn)
{
	CVexelCameraSceneNode* other = addCamera();
	frame(1000);
	key(KEY_KEY_W, true);
	frame(1100);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, 10));

	Manager->setActiveCamera(other);
	// The behavior's one call during the inactive period. It gets no event for the switch, so this
	// frame is its chance to notice and let go of W.
	frame(1200);
	key(KEY_KEY_W, false); // goes to the other camera
	Manager->setActiveCamera(Camera);
	EXPECT_FALSE(Behavior->isActionPressed(EKA_MOVE_FORWARD));

	// The whole inactive period is one frame step, and with no key held it moves nothing.
	frame(6100);
	// Had W still counted as held, the gap of about five seconds would have carried the camera
	// some 500 units at 0.1 per millisecond.
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, 10));
	key(KEY_KEY_W, true);
	frame(6200);
	EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, 20));
}

// The mouse counterpart of the held key: the release is lost to the other camera, yet the drag
// must be over on return.
TEST_F(CameraFPSTest, ButtonHeldWhileAnotherCameraTookOverDoesNotDragOnReturn)
{
	CVexelCameraSceneNode* other = addCamera();
	Behavior->setLookOnlyWhenMouseDown(true);
	frame(1000);
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	Manager->setActiveCamera(other);
	frame(1100);
	mouse(EMIE_LMOUSE_LEFT_UP); // goes to the other camera
	Manager->setActiveCamera(Camera);

	// A drag still in progress would turn the view by 0.2 * 300 = 60 degrees here.
	Cursor->moveTo(0.7f, 0.5f);
	frame(1200);
	EXPECT_NEAR(yaw(), 0.0f, NEAR);
}

// On return the cursor can be anywhere. Taken as travel from the centre, (0.9, 0.2) would turn the
// view 120 degrees right and 90 degrees up, so the first frame back must only recentre the cursor.
TEST_F(CameraFPSTest, FreeLookReturningFromAnotherCameraDoesNotTurn)
{
	CVexelCameraSceneNode* other = addCamera();
	frame(1000);
	Manager->setActiveCamera(other);
	frame(1100);
	Cursor->moveTo(0.9f, 0.2f); // wherever the other camera left it
	Manager->setActiveCamera(Camera);
	// Forgets earlier recentring, so that the count of one below belongs to the return frame.
	Cursor->SetCalls.clear();

	frame(1200);
	EXPECT_NEAR(yaw(), 0.0f, NEAR);
	EXPECT_NEAR(pitch(), 0.0f, NEAR);
	ASSERT_EQ(Cursor->SetCalls.size(), 1u);
	EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));

	// From the second frame on, travel counts as usual: 0.1 * 300 = 30 degrees.
	Cursor->moveTo(0.6f, 0.5f);
	frame(1300);
	EXPECT_NEAR(yaw(), 30.0f, NEAR);
}

// Holding Space asks again on every frame, so a response that stays on the ground jumps twice in
// two frames. Responses are judged one by one: a falling one does not keep another from jumping.
TEST_F(CameraFPSTest, JumpGoesToEachCollisionResponseThatIsNotFalling)
{
	struct SResponse
	{
		bool Falling;
		bool FallsWhenJumping;
		size_t ExpectedJumps; // over two frames with Space held
	};
	struct SCase
	{
		const char* Name;
		std::vector<SResponse> Responses;
	};
	const SCase cases[] = {
		{ "no collision response", {} },
		{ "on the ground", { { false, false, 2 } } },
		{ "falls once it jumps", { { false, true, 1 } } },
		{ "falling", { { true, false, 0 } } },
		{ "one falling, one on the ground", { { true, false, 0 }, { false, false, 2 } } },
	};
	Behavior->setJumpSpeed(7.0f);
	u32 time = 1000;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		std::vector<CFakeCollisionResponse*> responses;
		for (const SResponse& r : c.Responses)
		{
			// The test keeps the reference from new beside the camera's, so it can still read the
			// recorded jumps and then drop the response itself.
			responses.push_back(new CFakeCollisionResponse(r.Falling, r.FallsWhenJumping));
			Camera->addAnimator(responses.back());
		}
		place(0, 0);
		frame(time);
		key(KEY_SPACE, true);
		frame(time + 100);
		frame(time + 200);
		key(KEY_SPACE, false);
		frame(time + 300);

		// The behavior only passes the jump on; moving the node is left to the collision response,
		// and the fake does not move it.
		EXPECT_VECTOR_NEAR(Camera->getPosition(), core::vector3df(0, 0, 0));
		for (size_t i = 0; i < responses.size(); ++i)
		{
			EXPECT_EQ(responses[i]->JumpSpeeds.size(), c.Responses[i].ExpectedJumps) << "response " << i;
			for (f32 speed : responses[i]->JumpSpeeds)
				EXPECT_EQ(speed, 7.0f);
			// Takes the response off again, otherwise it would still collect jumps in the next
			// row.
			Camera->removeAnimator(responses[i]);
			responses[i]->drop();
		}
		time += 1000;
	}
}

// Looking 45 degrees down, flying splits the 10 units into 10 * 0.7071 down and the same forward.
// Walking drops the vertical part but still covers the full 10 units forward, not 7.07.
TEST_F(CameraFPSTest, NoVerticalMovementKeepsTheHeightWhileLookingDown)
{
	struct SCase
	{
		bool AllowVertical;
		core::vector3df Step; // forward 100 ms while looking 45 degrees down
	};
	const SCase cases[] = {
		{ false, core::vector3df(0, 0, 10) },
		{ true, core::vector3df(0, -7.0711f, 7.0711f) },
	};
	u32 time = 1000;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.AllowVertical ? "can fly" : "walks");
		Behavior->setVerticalMovement(c.AllowVertical);
		place(45, 0);
		frame(time);
		key(KEY_KEY_W, true);
		frame(time + 100);
		// The step is already done, so releasing the key now affects only the next row.
		key(KEY_KEY_W, false);
		EXPECT_VECTOR_NEAR(Camera->getPosition(), c.Step);
		EXPECT_NEAR(pitch(), 45.0f, NEAR);
		time += 1000;
	}
}

TEST_F(CameraFPSTest, FreeLookTurnsByCursorTravelAndPutsTheCursorBack)
{
	frame(1000);
	// The first frame puts the cursor at the centre to get a reference for later travel, and the
	// later check shows that it turned nothing.
	ASSERT_EQ(Cursor->SetCalls.size(), 1u);
	EXPECT_EQ(Cursor->SetCalls[0], core::position2df(0.5f, 0.5f));

	frame(1010);
	EXPECT_EQ(Cursor->SetCalls.size(), 1u) << "a cursor at the centre is left alone";
	EXPECT_NEAR(yaw(), 0.0f, NEAR);

	Cursor->moveTo(0.6f, 0.5f);
	// The event is consumed, but the turn comes in the next frame, from where the cursor then
	// stands.
	EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED));
	frame(1020);
	EXPECT_NEAR(yaw(), 30.0f, NEAR); // a tenth of the window at 300 degrees per width
	EXPECT_NEAR(pitch(), 0.0f, NEAR);
	ASSERT_EQ(Cursor->SetCalls.size(), 2u);
	EXPECT_EQ(Cursor->SetCalls[1], core::position2df(0.5f, 0.5f));
	EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));

	// Travel is measured from the centre the cursor was put back to, so only y differs and the yaw
	// stays at 30.
	Cursor->moveTo(0.5f, 0.6f);
	frame(1030);
	EXPECT_NEAR(yaw(), 30.0f, NEAR);
	EXPECT_NEAR(pitch(), 30.0f, NEAR); // cursor down looks down
}

// Each row moves the cursor once and expects start pitch plus travel times 300, cut at the limit.
// From 10 with the cursor at 0.4 that is 10 - 30 = -20; from 80 with the cursor at 0.6 it would be
// 110 and stops at 88.
TEST_F(CameraFPSTest, FreeLookPitchStaysWithinTheLimit)
{
	struct SCase
	{
		f32 StartPitch; // signed, up negative
		f32 MaxVerticalAngle;
		bool Invert;
		f32 CursorY;
		f32 ExpectedPitch; // signed
	};
	const SCase cases[] = {
		{ 0, 88, false, 1.0f, 88 },
		{ 0, 88, false, 0.0f, -88 },
		{ 10, 88, false, 0.4f, -20 },
		{ 80, 88, false, 0.6f, 88 },
		// Turns that cross 0/360 on the way: the limit holds in both directions.
		{ -10, 88, false, 1.0f, 88 },
		{ 10, 88, false, 0.0f, -88 },
		{ 0, 45, false, 1.0f, 45 },
		{ 0, 45, false, 0.0f, -45 },
		{ 0, 88, true, 0.6f, -30 },
	};
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
	u32 time = 1000;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "from " << c.StartPitch << " to cursor y " << c.CursorY << ", limit "
										<< c.MaxVerticalAngle << (c.Invert ? ", inverted" : ""));
		attributes->clear();
		attributes->addFloat("MaxVerticalAngle", c.MaxVerticalAngle);
		// The limit reaches the behavior as an attribute, while inversion has a setter of its own.
		Behavior->deserializeAttributes(attributes);
		Behavior->setInvertMouse(c.Invert);
		place(c.StartPitch, 0);
		frame(time);
		Cursor->moveTo(0.5f, c.CursorY);
		frame(time + 10);

		// Brings the signed table value into the 0 to 360 range that pitch() reports, so -88
		// becomes 272.
		const f32 expected = c.ExpectedPitch < 0 ? c.ExpectedPitch + 360.0f : c.ExpectedPitch;
		EXPECT_NEAR(pitch(), expected, 0.05f);
		// With a limit of 88, no pitch between 88.05 and 271.95 may appear, whatever the exact
		// expected value is.
		EXPECT_FALSE(pitch() > c.MaxVerticalAngle + 0.05f && pitch() < 360.0f - c.MaxVerticalAngle - 0.05f);
		EXPECT_NEAR(yaw(), 0.0f, 0.05f);
		EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));
		time += 1000;
	}
	attributes->drop();
}

TEST_F(CameraFPSTest, LookOnlyWhenMouseDownLeavesTheCursorFree)
{
	Behavior->setLookOnlyWhenMouseDown(true);
	frame(1000);
	Cursor->moveTo(0.8f, 0.2f);
	EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED));
	frame(1100);
	EXPECT_NEAR(yaw(), 0.0f, NEAR);
	EXPECT_NEAR(pitch(), 0.0f, NEAR);
	// In this mode the pointer is the user's, so the behavior must not put it back to the centre.
	EXPECT_TRUE(Cursor->SetCalls.empty());
}

TEST_F(CameraFPSTest, DragTurnsTheViewByTheCursorTravel)
{
	Behavior->setLookOnlyWhenMouseDown(true);
	frame(1000);
	EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	frame(1010);
	// The press only sets the reference point; without travel nothing turns.
	EXPECT_NEAR(yaw(), 0.0f, NEAR);

	Cursor->moveTo(0.6f, 0.55f);
	frame(1020);
	EXPECT_NEAR(yaw(), 30.0f, NEAR);
	EXPECT_NEAR(pitch(), 15.0f, NEAR);

	// The reference follows the cursor: only the travel since the last frame turns.
	Cursor->moveTo(0.7f, 0.55f);
	// Another tenth of the width adds 30 degrees. Measured from the press instead, the travel
	// would be 0.2 and the yaw would end at 90.
	frame(1030);
	EXPECT_NEAR(yaw(), 60.0f, NEAR);
	EXPECT_NEAR(pitch(), 15.0f, NEAR);

	mouse(EMIE_LMOUSE_LEFT_UP);
	Cursor->moveTo(0.2f, 0.9f);
	frame(1040);
	EXPECT_NEAR(yaw(), 60.0f, NEAR);
	EXPECT_NEAR(pitch(), 15.0f, NEAR);
	EXPECT_TRUE(Cursor->SetCalls.empty());
}

TEST_F(CameraFPSTest, DragPitchStopsAtTheLimit)
{
	Behavior->setLookOnlyWhenMouseDown(true);
	frame(1000);
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	Cursor->moveTo(0.5f, 1.0f);
	frame(1010);
	EXPECT_NEAR(pitch(), 88.0f, 0.05f);

	// A new press at the bottom edge makes y = 1 the reference. Moving to the top is then 300
	// degrees of upward travel from 88, which stops at -88, reported as 272.
	mouse(EMIE_LMOUSE_LEFT_UP);
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	Cursor->moveTo(0.5f, 0.0f);
	frame(1020);
	EXPECT_NEAR(pitch(), 272.0f, 0.05f);
}

// A release is kept from others only if the cursor moved past the threshold on both axes since the
// press. A straight horizontal or vertical drag therefore still passes as a click, as does a
// release in free look.
TEST_F(CameraFPSTest, ReleaseIsConsumedOnlyAfterADragLook)
{
	struct SCase
	{
		const char* Name;
		bool LookOnlyWhenMouseDown;
		core::position2df Release; // pressed at the centre
		bool FramesBetween;
		bool PressConsumed;
		bool ReleaseConsumed;
	};
	const SCase cases[] = {
		{ "drag both ways", true, core::position2df(0.51f, 0.51f), false, true, true },
		{ "drag with frames between", true, core::position2df(0.6f, 0.6f), true, true, true },
		{ "horizontal drag", true, core::position2df(0.7f, 0.5f), false, true, false },
		{ "vertical drag", true, core::position2df(0.5f, 0.7f), false, true, false },
		// One pixel each way is 0.75 and 1 units of 600: not a drag. Four and three pixels are.
		{ "under the threshold", true, core::position2df(401.0f / 800, 301.0f / 600), false, true, false },
		{ "over the threshold", true, core::position2df(404.0f / 800, 303.0f / 600), false, true, true },
		{ "free look", false, core::position2df(0.7f, 0.7f), false, false, false },
	};
	u32 time = 1000;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Behavior->setLookOnlyWhenMouseDown(c.LookOnlyWhenMouseDown);
		frame(time);
		Cursor->moveTo(0.5f, 0.5f);
		EXPECT_EQ(mouse(EMIE_LMOUSE_PRESSED_DOWN), c.PressConsumed);
		if (c.FramesBetween)
		{
			// These frames move the turning reference along to the release point. The release must
			// still count as a drag, so its travel has to be taken from the press position.
			Cursor->moveTo(0.55f, 0.55f);
			frame(time + 10);
		}
		Cursor->moveTo(c.Release.X, c.Release.Y);
		if (c.FramesBetween)
			frame(time + 20);
		EXPECT_EQ(mouse(EMIE_LMOUSE_LEFT_UP), c.ReleaseConsumed);
		time += 1000;
	}
}

TEST_F(CameraFPSTest, OtherInputIsConsumedAsTheModeSays)
{
	struct SCase
	{
		const char* Name;
		bool LookOnlyWhenMouseDown;
		SEvent Event;
		bool Consumed;
	};
	// The events are built here, before any is posted, and all rows go to the same behavior. No
	// frame follows, so the W press moves nothing.
	const SCase cases[] = {
		{ "move, free look", false, mouseEvent(EMIE_MOUSE_MOVED), true },
		{ "move, drag-look", true, mouseEvent(EMIE_MOUSE_MOVED), true },
		{ "wheel", true, mouseEvent(EMIE_MOUSE_WHEEL), false },
		{ "right press", true, mouseEvent(EMIE_RMOUSE_PRESSED_DOWN), false },
		{ "release without press", true, mouseEvent(EMIE_LMOUSE_LEFT_UP), false },
		{ "key", true, keyEvent(KEY_KEY_W, true), false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Behavior->setLookOnlyWhenMouseDown(c.LookOnlyWhenMouseDown);
		EXPECT_EQ(post(c.Event), c.Consumed);
	}

	Behavior->setLookOnlyWhenMouseDown(true);
	EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	EXPECT_FALSE(mouse(EMIE_LMOUSE_PRESSED_DOWN)) << "a second press while down";
}

// Receivers get an event only if the active camera did not consume it. Press and move are consumed
// in this mode, so the release alone can reach the log.
TEST_F(CameraFPSTest, DragReleaseIsNotAClickForReceiversBehindTheCamera)
{
	struct SCase
	{
		const char* Name;
		core::position2df Release;
		bool ReceiverSeesRelease;
	};
	const SCase cases[] = {
		{ "drag", core::position2df(0.6f, 0.6f), false },
		{ "horizontal drag", core::position2df(0.6f, 0.5f), true },
	};
	std::vector<std::string> log;
	test::CRecordingAnimator* receiver = new test::CRecordingAnimator("click", &log);
	Extension->registerReceiver(receiver, Camera);
	Behavior->setLookOnlyWhenMouseDown(true);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		log.clear();
		Cursor->moveTo(0.5f, 0.5f);
		mouse(EMIE_LMOUSE_PRESSED_DOWN);
		Cursor->moveTo(c.Release.X, c.Release.Y);
		mouse(EMIE_MOUSE_MOVED);
		mouse(EMIE_LMOUSE_LEFT_UP);
		EXPECT_EQ(log.size(), c.ReceiverSeesRelease ? 1u : 0u);
	}
	// Unregistered before the test gives up its reference, while the log it writes to still
	// exists.
	Extension->unregisterReceiver(receiver);
	receiver->drop();
}

// The fixture's frame helper runs the fixture's own behavior, so the frames for this second one
// are written out. Without a cursor there is no travel to measure, but walking and the consuming
// of press and move go on as before.
TEST_F(CameraFPSTest, WorksWithoutCursorControl)
{
	CVexelCameraSceneNode* camera = addCamera();
	Manager->setActiveCamera(camera);
	CVexelAnimatorCameraFPS* behavior = new CVexelAnimatorCameraFPS(Manager, 0);
	camera->addAnimator(behavior);
	behavior->setLookOnlyWhenMouseDown(true);

	behavior->animateNode(camera, 1000);
	camera->updateAbsolutePosition();
	EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED));
	EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP)) << "nothing can have turned";
	key(KEY_KEY_W, true);
	behavior->animateNode(camera, 1100);
	EXPECT_VECTOR_NEAR(camera->getPosition(), core::vector3df(0, 0, 10));
	behavior->drop();
}

} // namespace
