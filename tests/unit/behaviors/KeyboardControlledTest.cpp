// The keyboard controller walks and turns its node by the keys it hears as a registered receiver, with
// deterministic frame times; jumps go through a collision response; the animation ranges follow.
#include "behaviors/CharacterTestSupport.h"

#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace irr;
using namespace prismora;
using test::keyEvent;
using test::vectorsNear;

namespace
{

// Drives the controller frame by frame with chosen times and compares the node's position, turn,
// speed and animation with values worked out by hand. Keys mostly travel through the extension's
// postEvent(), which reaches the controller only after its first frame has registered it, so the
// fixtures run a frame at START before a test presses anything. Later times count from there,
// usually in steps of 100 ms. Walking tests use an empty node, jump tests add a real collision
// response on a floor, and animation tests use a character with named ranges and a fake response.
const u32 START = 1000;

//! A collision response that only says whether it falls and records jumps.
class CFakeCollisionResponse : public scene::ISceneNodeAnimatorCollisionResponse
{
public:
	explicit CFakeCollisionResponse(bool falling) : Falling(falling) {}

	bool isFalling() const override { return Falling; }
	void jump(f32 jumpSpeed) override { JumpSpeeds.push_back(jumpSpeed); }
	// Reports the id of the real collision response, so code that picks a node's animators by type
	// takes this one for it.
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_COLLISION_RESPONSE);
	}
	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		// The clone takes over the falling state but starts with an empty jump record.
		return new CFakeCollisionResponse(Falling);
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
	// The interface returns references here, so the values have to be members that outlive the
	// call.
	const core::vector3df& getCollisionPoint() const override { return Zero; }
	const core::triangle3df& getCollisionTriangle() const override { return Triangle; }
	const core::vector3df& getCollisionResultPosition() const override { return Zero; }
	scene::ISceneNode* getCollisionNode() const override { return 0; }
	void setCollisionCallback(scene::ICollisionCallback* callback) override {}

	// Public because tests switch it between frames. jump() does not change it, so a test that
	// wants the node in the air has to set it itself.
	bool Falling;
	std::vector<f32> JumpSpeeds;
	core::vector3df Zero;
	core::triangle3df Triangle;
};

class KeyboardControlledTest : public test::CCharacterFixture
{
protected:
	//! An empty node at the origin driven by a new controller, after its first frame at START.
	scene::ISceneNode* addWalker(const core::vector3df& rotation = core::vector3df(0, 0, 0))
	{
		// A node without a mesh has no animation ranges, so only its position and rotation can
		// change.
		scene::ISceneNode* node = Manager->addEmptySceneNode(0, -1);
		node->setRotation(rotation);
		attach(node);
		return node;
	}
	//! Puts a new controller on the node and runs its first frame at START.
	void attach(scene::ISceneNode* node)
	{
		// Gives up the fixture's reference to the previous controller. A node that still has that
		// controller keeps its own reference.
		if (Keyboard)
			Keyboard->drop();
		// The reference from new stays with the fixture and the node takes a second one, so
		// Keyboard can still be examined after its node has been removed.
		Keyboard = new CVexelAnimatorKeyboardControlled(Manager, 0);
		node->addAnimator(Keyboard);
		// This frame registers the controller and gives it a time to measure from. Without it the
		// next frame would have no defined length and posted keys would not arrive.
		animate(node, START);
	}
	void TearDown() override
	{
		// The controller was built on the scene manager, so it is released before the base fixture
		// is torn down.
		if (Keyboard)
			Keyboard->drop();
		test::CCharacterFixture::TearDown();
	}
	void press(EKEY_CODE key, bool shift = false) { Extension->postEvent(keyEvent(key, true, shift)); }
	void release(EKEY_CODE key, bool shift = false) { Extension->postEvent(keyEvent(key, false, shift)); }

	CVexelAnimatorKeyboardControlled* Keyboard = 0;
};

TEST_F(KeyboardControlledTest, KeysWalkAndTurnTheNodeAlongItsHeading)
{
	struct SCase
	{
		const char* Name;
		std::vector<EKEY_CODE> Keys;
		bool Shift;
		f32 Yaw;
		core::vector3df Additional;
		u32 FrameMs;
		core::vector3df Moved;
		f32 YawAfter;
	};
	// One 100 ms step is 0.1 × 100 = 10 units, and the turn in the same frame is 300° per second ×
	// 0.1 s = 30°. The walk along the turned heading is then 10 × sin 30° = 5 in X and 10 × cos
	// 30° ≈ 8.66 in Z.
	const f32 s30 = 5.0f;
	const f32 c30 = 10.0f * std::cos(30.0f * core::DEGTORAD);
	// Yaw 90 faces +X. The additional rotation changes the direction of walking but not the node's
	// own yaw, which stays 0. A frame counts for at most 150 ms, so after 2 s the node has moved
	// 0.1 × 150 = 15 units or turned 300 × 0.15 = 45°.
	const SCase cases[] = {
		{ "W", { KEY_KEY_W }, false, 0, {}, 100, { 0, 0, 10 }, 0 },
		{ "Up", { KEY_UP }, false, 0, {}, 100, { 0, 0, 10 }, 0 },
		{ "S", { KEY_KEY_S }, false, 0, {}, 100, { 0, 0, -10 }, 0 },
		{ "Shift runs", { KEY_KEY_W }, true, 0, {}, 100, { 0, 0, 20 }, 0 },
		{ "turned node", { KEY_KEY_W }, false, 90, {}, 100, { 10, 0, 0 }, 90 },
		{ "additional rotation", { KEY_KEY_W }, false, 0, { 0, 90, 0 }, 100, { 10, 0, 0 }, 0 },
		{ "D turns right", { KEY_KEY_D }, false, 0, {}, 100, { 0, 0, 0 }, 30 },
		{ "Left turns left", { KEY_LEFT }, false, 0, {}, 100, { 0, 0, 0 }, -30 },
		{ "turning first, then walking", { KEY_KEY_W, KEY_RIGHT }, false, 0, {}, 100, { s30, 0, c30 }, 30 },
		{ "a 2 s frame moves as 150 ms", { KEY_KEY_W }, false, 0, {}, 2000, { 0, 0, 15 }, 0 },
		{ "a 2 s turn turns as 150 ms", { KEY_KEY_D }, false, 0, {}, 2000, { 0, 0, 0 }, 45 },
		{ "no key", {}, false, 0, {}, 100, { 0, 0, 0 }, 0 },
		{ "unbound key", { KEY_KEY_Q }, false, 0, {}, 100, { 0, 0, 0 }, 0 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneNode* node = addWalker(core::vector3df(0, c.Yaw, 0));
		Keyboard->setAdditionalRotationForLooking(c.Additional);
		for (EKEY_CODE key : c.Keys)
			press(key, c.Shift);
		// A single frame, so a case shows the whole effect of its keys without rounding errors
		// adding up.
		animate(node, START + c.FrameMs);
		EXPECT_TRUE(vectorsNear(c.Moved, node->getPosition()));
		EXPECT_NEAR(node->getRotation().Y, c.YawAfter, 1e-3f);
		for (EKEY_CODE key : c.Keys)
			release(key);
		// The next case gets a new node at the origin and a new controller, so neither position
		// nor held keys carry over.
		Extension->removeNodeNow(node);
	}
}

TEST_F(KeyboardControlledTest, ShiftStateComesFromShiftKeysAndFromOtherKeysModifiers)
{
	// X11 reports the modifier state before the event: a Shift press says Shift is up, its release
	// that it is down.
	struct SStep
	{
		SEvent Event;
		bool Shift;
	};
	// For the Shift keys themselves, pressed or released decides and the modifier in the event is
	// ignored. For other keys the modifier decides, so the press of A turns Shift on although no
	// Shift key was heard, and its release turns it off again.
	const SStep steps[] = {
		{ keyEvent(KEY_LSHIFT, true, false), true },
		{ keyEvent(KEY_KEY_W, true, true), true },
		{ keyEvent(KEY_LSHIFT, false, true), false },
		{ keyEvent(KEY_RSHIFT, true, false), true },
		{ keyEvent(KEY_RSHIFT, false, true), false },
		{ keyEvent(KEY_KEY_A, true, true), true },
		{ keyEvent(KEY_KEY_A, false, false), false },
	};
	addWalker();
	for (const SStep& s : steps)
	{
		SCOPED_TRACE(static_cast<int>(s.Event.KeyInput.Key));
		// Returning false leaves the event to other receivers, so several controllers can listen
		// to the same keys.
		EXPECT_FALSE(Extension->postEvent(s.Event)) << "never consumed";
		EXPECT_EQ(Keyboard->isShiftHeld(), s.Shift);
	}
	// W went down in the second step and was not released since; A was released in the last one.
	// Shift changes in between must not disturb held keys.
	EXPECT_TRUE(Keyboard->isActionPressed(EKA_MOVE_FORWARD));
	EXPECT_FALSE(Keyboard->isActionPressed(EKA_STRAFE_LEFT));
}

TEST_F(KeyboardControlledTest, RegistersWithItsNodeAndUnregistersWhenTheNodeGoes)
{
	scene::ISceneNode* node = addWalker();
	EXPECT_TRUE(Keyboard->isRegistered());
	EXPECT_TRUE(Extension->isReceiverRegistered(Keyboard));
	EXPECT_EQ(Extension->getReceiverNode(Keyboard), node);
	// Mouse events are not its business.
	SEvent mouse;
	mouse.EventType = EET_MOUSE_INPUT_EVENT;
	mouse.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
	EXPECT_FALSE(Keyboard->OnEvent(mouse));
	// A null node tells the controller that it has lost its node. It has to leave the extension's
	// list then, or key events would still be delivered to it.
	Keyboard->animateNode(0, START + 10);
	EXPECT_FALSE(Keyboard->isRegistered());
	EXPECT_FALSE(Extension->isReceiverRegistered(Keyboard));
}

TEST_F(KeyboardControlledTest, AccelerationRampsUpCoastsAndReverses)
{
	// Full speed 0.1 units/ms; 100 ms frames. Acceleration 0.5 gains 0.005 units/ms per frame.
	struct SCase
	{
		const char* Name;
		f32 Deceleration;
		//! Frames holding W, then frames holding the second key (KEY_KEY_CODES_COUNT for none: coasting).
		u32 ForwardFrames;
		EKEY_CODE Then;
		u32 ThenFrames;
		f32 Z;
		// Signed relative to the direction being walked: −0.095 while holding S means still moving
		// forward at 0.095.
		f32 Speed;
	};
	// After frame n of the ramp the speed is 0.005 × n, so that frame moves 0.5 × n units. Five
	// more frames at full speed add 5 × 10 = 50 to the 105. In the last case the speed goes from
	// 0.1 forward to −0.1 + 0.005 seen backward, which still moves the node 9.5 units forward.
	const SCase cases[] = {
		// 0.5 × (1 + 2 + … + 20) = 105, full speed from frame 20 on.
		{ "ramp to full", 0.1f, 20, KEY_KEY_W, 0, 105.0f, 0.1f },
		{ "ramp, then full", 0.1f, 25, KEY_KEY_W, 0, 155.0f, 0.1f },
		// Deceleration 0.1 loses 0.001 units/ms per frame: 9.9 + 9.8 + 9.7 after letting go.
		{ "coasting", 0.1f, 20, KEY_KEY_CODES_COUNT, 3, 105.0f + 29.4f, 0.097f },
		{ "deceleration 0 stops at once", 0.0f, 20, KEY_KEY_CODES_COUNT, 3, 105.0f, 0.0f },
		// Another direction starts from 0 again: the first backward frame goes back 0.5.
		{ "reverse restarts from 0", 0.1f, 20, KEY_KEY_S, 1, 104.5f, 0.005f },
		// Without deceleration the speed turns round instead: still going forward at first, slowing down.
		{ "reverse without deceleration", 0.0f, 20, KEY_KEY_S, 1, 105.0f + 9.5f, -0.095f },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneNode* node = addWalker();
		Keyboard->setUseAcceleration(true);
		Keyboard->setAccelerationSpeed(0.5f);
		Keyboard->setDecelerationSpeed(c.Deceleration);
		u32 t = START;
		press(KEY_KEY_W);
		for (u32 i = 0; i < c.ForwardFrames; ++i)
			animate(node, t += 100);
		// The fingers change over between two frames.
		release(KEY_KEY_W);
		// The key code count is not a real key and serves as the mark for pressing nothing.
		if (c.Then != KEY_KEY_CODES_COUNT)
			press(c.Then);
		for (u32 i = 0; i < c.ThenFrames; ++i)
			animate(node, t += 100);
		if (c.Then != KEY_KEY_CODES_COUNT)
			release(c.Then);
		EXPECT_NEAR(node->getPosition().Z, c.Z, 1e-3f);
		EXPECT_NEAR(Keyboard->getCurrentSpeed(), c.Speed, 1e-6f);
		Extension->removeNodeNow(node);
	}
}

TEST_F(KeyboardControlledTest, CoastingFromFullSpeedLastsTenSecondsWithDeceleration0_1)
{
	scene::ISceneNode* node = addWalker();
	Keyboard->setUseAcceleration(true);
	// Twenty times the 0.5 of the ramp test, so one 100 ms frame gains the full 0.1. The
	// deceleration is left at its default of 0.1.
	Keyboard->setAccelerationSpeed(10.0f);
	press(KEY_KEY_W);
	u32 t = START;
	animate(node, t += 100);
	ASSERT_FLOAT_EQ(Keyboard->getCurrentSpeed(), 0.1f);
	release(KEY_KEY_W);
	f32 z = node->getPosition().Z;
	// Each frame takes off 0.001, so after 98 frames about 0.002 is left and the node still moves.
	for (u32 i = 0; i < 98; ++i)
		animate(node, t += 100);
	EXPECT_GT(node->getPosition().Z, z) << "still coasting after 9.8 s";
	EXPECT_GT(Keyboard->getCurrentSpeed(), 0.0f);
	// Two frames would bring the speed to 0 by arithmetic. The third allows for rounding in the
	// repeated subtraction.
	for (u32 i = 0; i < 3; ++i)
		animate(node, t += 100);
	EXPECT_EQ(Keyboard->getCurrentSpeed(), 0.0f) << "stopped after 10 s";
	const f32 stopped = node->getPosition().Z;
	// 0.1 × 100 × (99 + 98 + … + 1) / 100 = 495 units of coasting.
	EXPECT_NEAR(stopped - 10.0f, 495.0f, 0.1f);
	// One more frame shows that the speed stays at 0 and does not swing past it into moving
	// backward.
	animate(node, t += 100);
	EXPECT_EQ(node->getPosition().Z, stopped);
}

TEST_F(KeyboardControlledTest, ZeroAndHugeValuesNeverMakeAPositionThatIsNotFinite)
{
	struct SCase
	{
		const char* Name;
		f32 MoveSpeed;
		bool Acceleration;
		f32 AccelerationSpeed;
		f32 DecelerationSpeed;
		u32 FrameMs;
		f32 Z;
	};
	// 3e38 × 100 exceeds the range of a 32-bit float, so that step would be infinite and the node
	// stays where it is. With the huge acceleration the speed is limited to 0.1, which gives 10
	// units in the first frame, and the equally huge deceleration stops the node before the second
	// one moves it.
	const SCase cases[] = {
		{ "move speed 0", 0, false, 0.1f, 0.1f, 100, 0 },
		{ "move speed 0 accelerating", 0, true, 0.1f, 0.1f, 100, 0 },
		{ "acceleration 0", 0.1f, true, 0, 0.1f, 100, 0 },
		{ "no time passes", 0.1f, true, 0.1f, 0.1f, 0, 0 },
		{ "huge speed: the step is not taken", 3e38f, false, 0.1f, 0.1f, 100, 0 },
		{ "huge acceleration: capped at full speed", 0.1f, true, 3e38f, 3e38f, 100, 10 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneNode* node = addWalker();
		Keyboard->setMoveSpeed(c.MoveSpeed);
		Keyboard->setUseAcceleration(c.Acceleration);
		Keyboard->setAccelerationSpeed(c.AccelerationSpeed);
		Keyboard->setDecelerationSpeed(c.DecelerationSpeed);
		press(KEY_KEY_W);
		animate(node, START + c.FrameMs);
		release(KEY_KEY_W);
		// A second frame with the key up, so the deceleration is exercised with the extreme values
		// as well.
		animate(node, START + 2 * c.FrameMs);
		const core::vector3df p = node->getPosition();
		EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
		EXPECT_NEAR(p.Z, c.Z, 1e-3f);
		Extension->removeNodeNow(node);
	}
}

TEST_F(KeyboardControlledTest, DisableWithoutActiveCameraActsOnlyWhenTheActiveCameraFollowsTheNode)
{
	enum ECamera
	{
		NO_CAMERA,
		FOLLOWS_THIS,
		FOLLOWS_OTHER,
		PLAIN_CAMERA
	};
	struct SCase
	{
		const char* Name;
		bool Disable;
		ECamera Camera;
		bool Moves;
	};
	// With the setting on, a missing active camera does not stop the node; an active camera that
	// does not follow it does, whether it follows another node or nothing.
	const SCase cases[] = {
		{ "no active camera", true, NO_CAMERA, true },
		{ "camera follows this node", true, FOLLOWS_THIS, true },
		{ "camera follows another node", true, FOLLOWS_OTHER, false },
		{ "camera without third-person behavior", true, PLAIN_CAMERA, false },
		{ "flag off", false, FOLLOWS_OTHER, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneNode* other = Manager->addEmptySceneNode(0, 77);
		scene::ISceneNode* node = addWalker();
		Keyboard->setDisableWithoutActiveCamera(c.Disable);
		CVexelCameraSceneNode* camera = 0;
		if (c.Camera != NO_CAMERA)
		{
			camera = addCamera(core::vector3df(0, 10, -50));
			if (c.Camera != PLAIN_CAMERA)
			{
				CVexelAnimator3rdPersonCamera* follower = new CVexelAnimator3rdPersonCamera(Manager, 0);
				follower->setFollowedNode(c.Camera == FOLLOWS_THIS ? node : other);
				camera->addAnimator(follower);
				follower->drop();
			}
		}
		press(KEY_KEY_W);
		animate(node, START + 100);
		release(KEY_KEY_W);
		EXPECT_NEAR(node->getPosition().Z, c.Moves ? 10.0f : 0.0f, 1e-4f);
		// Cleared before the camera is removed, so the next case starts without an active camera.
		Manager->setActiveCamera(0);
		if (camera)
			Extension->removeNodeNow(camera);
		Extension->removeNodeNow(node);
		Extension->removeNodeNow(other);
	}
}

TEST_F(KeyboardControlledTest, HeldStillFramesDoNotCountWhenTheCameraTakesTheNodeAgain)
{
	scene::ISceneNode* node = addWalker();
	Keyboard->setDisableWithoutActiveCamera(true);
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(0, 10, -50));
	CVexelAnimator3rdPersonCamera* follower = new CVexelAnimator3rdPersonCamera(Manager, 0);
	follower->setFollowedNode(Manager->addEmptySceneNode());
	camera->addAnimator(follower);
	follower->drop();
	// The press arrives while the controller is held still. It must be remembered, because W is
	// not pressed again before the node starts to walk.
	press(KEY_KEY_W);
	animate(node, START + 100);
	// Frames that do not move the node still have to advance the controller's last frame time. If
	// it stayed at START, the frame at START + 1100 would count as the capped 150 ms and move 15
	// units instead of 10.
	animate(node, START + 1000);
	EXPECT_EQ(node->getPosition().Z, 0.0f);
	follower->setFollowedNode(node);
	animate(node, START + 1100);
	EXPECT_NEAR(node->getPosition().Z, 10.0f, 1e-4f) << "100 ms of walking, not 150 ms capped from 1000 ms";
}

TEST_F(KeyboardControlledTest, MovementSpeedVariableIsTheMoveSpeed)
{
	scene::ISceneNode* node = addWalker();
	// Reaches the controller through the general speed interface, the way code would that does not
	// know the concrete class.
	IVexelMovementSpeedSupport* mover = dynamic_cast<IVexelMovementSpeedSupport*>(Keyboard);
	ASSERT_TRUE(mover);
	mover->setMovementSpeed(0.25f);
	EXPECT_EQ(Keyboard->getMoveSpeed(), 0.25f);
	EXPECT_EQ(mover->getMovementSpeed(), 0.25f);
	EXPECT_EQ(Keyboard->getRunSpeed(), 0.2f) << "the run speed is its own";
	press(KEY_KEY_W);
	animate(node, START + 100);
	EXPECT_NEAR(node->getPosition().Z, 25.0f, 1e-4f);
}

//! With a real collision response on a floor.
class KeyboardJumpTest : public KeyboardControlledTest
{
protected:
	void SetUp() override
	{
		KeyboardControlledTest::SetUp();
		addFloor();
		Node = Manager->addEmptySceneNode(0, -1);
		// One unit above the resting height of 12, so the response has to bring the node down and
		// find the floor itself.
		Node->setPosition(core::vector3df(0, 13, 0));
		// Attached before the response, so the controller comes first in the node's list of
		// animators.
		attach(Node);
		Response = new CVexelAnimatorCollisionResponse(Manager, World);
		// Centres the ellipsoid on the node's position, which makes the resting height equal to
		// its vertical radius.
		Response->setEllipsoidTranslation(core::vector3df(0, 0, 0));
		Node->addAnimator(Response);
		Response->drop();
		// Settle on the floor (the ellipsoid's 12 units above it).
		for (Time = START; Time < START + 1000;)
			animate(Node, Time += 20);
	}
	//! Frames of 20 ms until the node stands again; returns the highest point reached. press(i) says
	//! whether Space is held in the i-th frame.
	template <typename Press>
	f32 jumpAndLand(Press press)
	{
		f32 apex = Node->getPosition().Y;
		// Set once the node has been falling. Without it, a frame in which the node still stands
		// before taking off would be mistaken for the landing.
		bool left = false;
		// At most 150 × 20 ms = 3 s, so a jump that does not land ends the loop instead of hanging
		// the test.
		for (u32 i = 0; i < 150; ++i)
		{
			Keyboard->OnEvent(keyEvent(KEY_SPACE, press(i)));
			animate(Node, Time += 20);
			apex = core::max_(apex, Node->getPosition().Y);
			left = left || Response->isFalling();
			// Ends on the first standing frame, before a key that is still held gets another frame
			// in which to start a second jump.
			if (left && !Response->isFalling())
				break;
		}
		Keyboard->OnEvent(keyEvent(KEY_SPACE, false));
		return apex;
	}

	scene::ISceneNode* Node = 0;
	CVexelAnimatorCollisionResponse* Response = 0;
	u32 Time = 0;
};

TEST_F(KeyboardJumpTest, JumpLiftsOnceAndPressesInTheAirDoNothing)
{
	const f32 ground = Node->getPosition().Y;
	ASSERT_NEAR(ground, 12.0f, 0.05f);
	ASSERT_FALSE(Response->isFalling());

	u32 start = Time;
	// Pressed in the first frame only. The height and duration of this jump are the measure for
	// the cases below.
	const f32 single = jumpAndLand([](u32 i) { return i == 0; });
	const u32 airTime = Time - start;
	EXPECT_GT(single, ground + 5.0f);
	EXPECT_GT(airTime, 200u);
	EXPECT_NEAR(Node->getPosition().Y, ground, 0.05f);

	struct SCase
	{
		const char* Name;
		u32 SecondPress;
	};
	// With 20 ms frames, airTime / 40 is the frame halfway through the jump, and 3 more put the
	// press on the way down. For an air time of 600 ms that is frame 15 + 3 = 18 of 30. A value of
	// 0 stands for holding the key throughout.
	const SCase cases[] = { { "pressed again going up", 3 }, { "pressed again coming down", airTime / 40 + 3 },
		{ "held all the time", 0 } };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Half a second of standing, so each jump starts from rest like the first one.
		for (u32 i = 0; i < 25; ++i)
			animate(Node, Time += 20);
		start = Time;
		const u32 second = c.SecondPress;
		const f32 apex = jumpAndLand([second](u32 i) { return i == 0 || i == second || second == 0; });
		// A second jump in the air would raise the highest point or, when pressed coming down,
		// lengthen the flight; checking both covers either case.
		EXPECT_NEAR(apex, single, 1e-3f);
		EXPECT_EQ(Time - start, airTime);
	}
}

TEST_F(KeyboardJumpTest, NoJumpWhileFalling)
{
	Node->setPosition(core::vector3df(0, 300, 0));
	Response->restart();
	animate(Node, Time += 20);
	animate(Node, Time += 20);
	// Makes sure that the node really is in the air, since otherwise the missing jump below would
	// prove nothing.
	ASSERT_TRUE(Response->isFalling());
	press(KEY_SPACE);
	animate(Node, Time += 20);
	EXPECT_EQ(Response->getJumpValue(), 0.0f);
}

//! An animated character with its ranges, animated through its own OnAnimate.
class KeyboardAnimationTest : public KeyboardControlledTest
{
protected:
	void SetUp() override
	{
		KeyboardControlledTest::SetUp();
		Character = addCharacter(core::vector3df(0, 0, 0));
		// Frames 95 to 99 and speed 0.01 match none of the ranges used here, so a test can tell
		// when the controller has not touched the animation.
		Character->setFrameLoop(95, 99);
		Character->setAnimationSpeed(0.01f);
		// Made here instead of through attach(), so that the names are set before the first frame
		// runs.
		Keyboard = new CVexelAnimatorKeyboardControlled(Manager, 0);
		// Names match the ranges ignoring case.
		Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_STAND, "stand");
		Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_WALK, "Walk");
		Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_RUN, "run");
		Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_JUMP, "JUMP");
		Character->addAnimator(Keyboard);
		Character->OnAnimate(Time = START);
	}
	void frame() { Character->OnAnimate(Time += 100); }
	void expectPlaying(s32 start, s32 end, f32 speed, bool looping)
	{
		EXPECT_EQ(Character->getStartFrame(), start);
		EXPECT_EQ(Character->getEndFrame(), end);
		EXPECT_FLOAT_EQ(Character->getAnimationSpeed(), speed);
		EXPECT_EQ(Character->getLoopMode(), looping);
	}
	CFakeCollisionResponse* addResponse(bool falling)
	{
		CFakeCollisionResponse* response = new CFakeCollisionResponse(falling);
		Character->addAnimator(response);
		// The character's reference keeps the response alive, so the returned pointer is valid as
		// long as it stays attached.
		response->drop();
		return response;
	}

	CVexelAnimatedMeshSceneNode* Character = 0;
	u32 Time = 0;
};

TEST_F(KeyboardAnimationTest, WalkRunAndBackwardPlayTheirRangesAndStandFollowsWhenLetGo)
{
	struct SStep
	{
		const char* Name;
		EKEY_CODE Key;
		bool Down;
		bool Shift;
		s32 Start;
		s32 End;
		f32 Speed;
	};
	// The steps build on each other: held keys and the node's speed carry over. Standing is not
	// chosen until the node has walked, so the first step leaves 95 to 99 alone. The stand range
	// has no speed of its own and takes the size of the last one, 0.03 after walking and 0.06
	// after running backward.
	const SStep steps[] = {
		{ "nothing pressed plays nothing", KEY_KEY_CODES_COUNT, false, false, 95, 99, 0.01f },
		{ "walk", KEY_KEY_W, true, false, 20, 40, 0.03f },
		{ "run with Shift", KEY_LSHIFT, true, false, 50, 70, 0.06f },
		{ "walk again", KEY_LSHIFT, false, true, 20, 40, 0.03f },
		{ "stand (a range without speed keeps the node's)", KEY_KEY_W, false, false, 0, 10, 0.03f },
		{ "backward walks in reverse", KEY_KEY_S, true, false, 20, 40, -0.03f },
		{ "backward running", KEY_LSHIFT, true, false, 50, 70, -0.06f },
		// The node's speed was negative; standing plays forward at its size.
		{ "stand after backward", KEY_KEY_S, false, true, 0, 10, 0.06f },
	};
	for (const SStep& s : steps)
	{
		SCOPED_TRACE(s.Name);
		if (s.Key != KEY_KEY_CODES_COUNT)
			Extension->postEvent(keyEvent(s.Key, s.Down, s.Shift));
		frame();
		expectPlaying(s.Start, s.End, s.Speed, true);
	}
}

TEST_F(KeyboardAnimationTest, ARangeAlreadyPlayingRunsOnWithoutRestarting)
{
	struct SCase
	{
		const char* Name;
		EKEY_CODE Key;
		bool Shift;
		f32 FramesPerStep;
	};
	// 100 ms frames at 0.03 and 0.06 frames per millisecond.
	const SCase cases[] = { { "walking", KEY_KEY_W, false, 3.0f }, { "running", KEY_KEY_W, true, 6.0f },
		{ "walking backward", KEY_KEY_S, false, -3.0f } };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Extension->postEvent(keyEvent(c.Key, true, c.Shift));
		// The first frame chooses the range and the second gets it going; only the step from the
		// second to the third is measured. A controller that set the range anew in each frame
		// would keep the animation near its start.
		frame();
		frame();
		const f32 before = Character->getFrameNr();
		frame();
		EXPECT_NEAR(Character->getFrameNr() - before, c.FramesPerStep, 1e-3f);
		// The frame after the release changes to standing, so the next case has to choose its
		// range afresh.
		Extension->postEvent(keyEvent(c.Key, false, c.Shift));
		frame();
	}
}

TEST_F(KeyboardAnimationTest, LetGoInTheAirKeepsTheWalkUntilItWalksAgain)
{
	CFakeCollisionResponse* response = addResponse(true);
	Extension->postEvent(keyEvent(KEY_KEY_W, true));
	frame();
	Extension->postEvent(keyEvent(KEY_KEY_W, false));
	frame();
	expectPlaying(20, 40, 0.03f, true);
	// Landing by itself does not bring the stand range: the key was let go in the air, and the
	// walk is still playing one frame after the fall has ended.
	response->Falling = false;
	frame();
	expectPlaying(20, 40, 0.03f, true);
	EXPECT_TRUE(response->JumpSpeeds.empty());
}

TEST_F(KeyboardAnimationTest, JumpPlaysOnceAndStartsAgainForTheNextJump)
{
	CFakeCollisionResponse* response = addResponse(false);
	Keyboard->setJumpSpeed(2.5f);
	Extension->postEvent(keyEvent(KEY_SPACE, true));
	frame();
	expectPlaying(80, 90, 0.02f, false);
	ASSERT_EQ(response->JumpSpeeds.size(), 1u);
	EXPECT_EQ(response->JumpSpeeds[0], 2.5f);
	Extension->postEvent(keyEvent(KEY_SPACE, false));
	response->Falling = true;
	// Eight frames at 0.02 per ms advance 16, more than the 10 between 80 and 90. Without looping
	// the animation stops at 90.
	for (int i = 0; i < 8; ++i)
		frame();
	EXPECT_NEAR(Character->getFrameNr(), 90.0f, 1e-3f) << "played out";
	response->Falling = false;
	// The jump range is already the current one and has played out, so a new jump must set it back
	// to 80. The frame after that shows 80 + 2 = 82.
	Extension->postEvent(keyEvent(KEY_SPACE, true));
	frame();
	Extension->postEvent(keyEvent(KEY_SPACE, false));
	EXPECT_EQ(response->JumpSpeeds.size(), 2u);
	frame();
	EXPECT_NEAR(Character->getFrameNr(), 82.0f, 1e-3f) << "started again";

	// In the air nothing is asked of the response and the animation runs on.
	response->Falling = true;
	frame();
	EXPECT_EQ(response->JumpSpeeds.size(), 2u);
	EXPECT_NEAR(Character->getFrameNr(), 84.0f, 1e-3f);
}

TEST_F(KeyboardAnimationTest, UnknownRangeNamesFreezeTheNodeAtFrame0)
{
	Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_WALK, "fly");
	// Turned on so that the check below sees the controller turn it off.
	Character->setLoopMode(true);
	Extension->postEvent(keyEvent(KEY_KEY_W, true));
	frame();
	EXPECT_EQ(Character->getStartFrame(), 0);
	EXPECT_EQ(Character->getEndFrame(), 0);
	EXPECT_FALSE(Character->getLoopMode());
	EXPECT_NEAR(Character->getPosition().Z, 10.0f, 1e-4f) << "it still walks";
}

TEST_F(KeyboardAnimationTest, EditorModeOffersTheUsualRangeNamesAndDoesNotAct)
{
	Manager->getParameters()->setAttribute("IRR_Editor", true);
	CVexelAnimatorKeyboardControlled* editing = new CVexelAnimatorKeyboardControlled(Manager, 0);
	// Only empty names are filled with the usual ones in editor mode; this one must stay as it is,
	// capital letters included.
	editing->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_WALK, "RUN");
	scene::ISceneNode* node = addCharacter(core::vector3df(0, 0, 0));
	node->addAnimator(editing);
	// Handed over directly, because in editor mode the controller does not register and a posted
	// event would not reach it.
	editing->OnEvent(keyEvent(KEY_KEY_W, true));
	editing->animateNode(node, START);
	// In normal operation these 100 ms with W down would move the node 10 units.
	editing->animateNode(node, START + 100);
	EXPECT_EQ(editing->getAnimationName(CVexelAnimatorKeyboardControlled::EAK_STAND), "stand");
	EXPECT_EQ(editing->getAnimationName(CVexelAnimatorKeyboardControlled::EAK_WALK), "RUN") << "kept";
	EXPECT_EQ(editing->getAnimationName(CVexelAnimatorKeyboardControlled::EAK_JUMP), "jump");
	EXPECT_EQ(editing->getAnimationName(CVexelAnimatorKeyboardControlled::EAK_RUN), "run");
	EXPECT_EQ(node->getPosition().Z, 0.0f);
	EXPECT_FALSE(editing->isRegistered());
	editing->drop();
}

} // namespace
