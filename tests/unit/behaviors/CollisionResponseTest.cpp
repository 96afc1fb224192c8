/*
 * Drives one collision response animator by hand, frame by frame at chosen times, and checks where
 * its node ends up and what fall, jump and collision state it reports. The fixture builds a world
 * selector from box meshes and hands it to the response. The tests place a node, move it between
 * frames as another behavior would, and compare it with positions worked out from box faces and
 * ellipsoid radii. The response carries its last position and time along and is shared by the
 * cases of a table, so a case restarts it and takes it off its node before the next one.
 */
#include "behaviors/MovementTestSupport.h"

#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using namespace prismora;
using test::vectorsNear;

namespace
{

//! Stands in for the model viewer: only its type matters to the collision response.
class CFakeModelViewer : public scene::ISceneNodeAnimator
{
public:
	// Leaves the node alone, so in the camera test the collision response is what moves the
	// camera.
	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		return new CFakeModelViewer();
	}
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER);
	}
};

//! A null-device scene with a world selector made of mesh nodes, and a node driven by a collision response.
class CollisionResponseTest : public test::CMovementFixture
{
protected:
	void SetUp() override
	{
		test::CMovementFixture::SetUp();
		World = new CWorldTriangleSelector();
		Response = new CVexelAnimatorCollisionResponse(Manager, World);
		// With no translation the ellipsoid's centre is the node's position. Expected values are
		// then a face and a radius: 45 - 6 = 39 at a wall, 0 + 12 = 12 on a floor.
		Response->setEllipsoidTranslation(core::vector3df(0, 0, 0));
	}
	void TearDown() override
	{
		// These references are given up before the base fixture tears down, as the response was
		// built with its scene manager.
		Response->drop();
		World->drop();
		test::CMovementFixture::TearDown();
	}

	//! A box-shaped mesh node of that size centred at centre; it joins the world when collidable.
	CVexelMeshSceneNode* addBox(const core::vector3df& size, const core::vector3df& centre, bool collidable = true,
		const core::vector3df& rotation = core::vector3df(0, 0, 0))
	{
		scene::IMesh* mesh = Manager->getGeometryCreator()->createCubeMesh(size);
		CVexelMeshSceneNode* node =
			new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1, centre, rotation);
		// The node was built on the mesh and has the root node as its parent, so both local
		// references can go. The pointer returned is borrowed and good until the node is removed
		// from the scene.
		mesh->drop();
		node->drop();
		// The selector places its triangles by the node's absolute transformation, and no scene
		// pass runs here to refresh it.
		node->updateAbsolutePosition();
		if (collidable)
		{
			scene::ITriangleSelector* selector = Manager->createTriangleSelector(node->getMesh(), node);
			// The node goes in with its selector so that the world can skip it for its own
			// response and removeSelectorsOfNode() can find it later.
			World->addTriangleSelector(selector, node);
			selector->drop();
		}
		return node;
	}
	//! A floor whose top face is at height y.
	CVexelMeshSceneNode* addFloor(f32 y = 0.0f)
	{
		// The box is 10 thick, so a centre at y - 5 puts the top at y: for y = 0 it spans -10 to
		// 0.
		return addBox(core::vector3df(2000, 10, 2000), core::vector3df(0, y - 5, 0));
	}
	//! A wall whose face towards the origin is at x.
	CVexelMeshSceneNode* addWall(f32 x)
	{
		// For x = 45 the centre is at 50 and the faces are at 45 and 55.
		return addBox(core::vector3df(10, 2000, 2000), core::vector3df(x + 5, 0, 0));
	}
	scene::ISceneNode* addCharacter(const core::vector3df& position)
	{
		scene::ISceneNode* node = Manager->addEmptySceneNode(0, -1);
		node->setPosition(position);
		node->updateAbsolutePosition();
		node->addAnimator(Response);
		return node;
	}

	//! One frame of the animation pass for the node.
	void frame(scene::ISceneNode* node, u32 timeMs)
	{
		// Calling the response directly keeps other animators of the node out of the frame. The
		// absolute position is refreshed afterwards, as the scene's own pass would do.
		Response->animateNode(node, timeMs);
		node->updateAbsolutePosition();
	}
	//! Frames every stepMs from start up to and including end; returns the time of the last one.
	u32 run(scene::ISceneNode* node, u32 start, u32 end, u32 stepMs = 20)
	{
		u32 t = start;
		for (; t <= end; t += stepMs)
			frame(node, t);
		// The loop has stepped past end, so one step is taken back: run(node, 0, 1000) stops with
		// t = 1020 and returns 1000, from which a test can go on counting. start must not be later
		// than end.
		return t - stepMs;
	}

	CWorldTriangleSelector* World;
	CVexelAnimatorCollisionResponse* Response;
};

// The rest height is the Y radius plus the Y translation, for example 12 + 3 = 15 and 5 - 1 = 4. X
// and Z must not drift on the way down.
TEST_F(CollisionResponseTest, FallsOntoTheFloorAndRestsOnTheEllipsoid)
{
	struct SCase
	{
		core::vector3df Radius;
		core::vector3df Translation;
		f32 RestHeight;
	};
	const SCase cases[] = {
		{ core::vector3df(6, 12, 6), core::vector3df(0, 0, 0), 12.0f },
		// The ellipsoid hangs below the node by the translation.
		{ core::vector3df(6, 12, 6), core::vector3df(0, 3, 0), 15.0f },
		{ core::vector3df(2, 5, 2), core::vector3df(0, -1, 0), 4.0f },
	};
	addFloor();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.RestHeight);
		Response->setEllipsoidRadius(c.Radius);
		Response->setEllipsoidTranslation(c.Translation);
		// The previous case ended at 4000 ms and this one begins at 0 with a new node, so the old
		// position and time must be forgotten.
		Response->restart();
		scene::ISceneNode* node = addCharacter(core::vector3df(10, 60, -20));
		run(node, 0, 4000);
		EXPECT_NEAR(node->getPosition().Y, c.RestHeight, 0.05f);
		EXPECT_NEAR(node->getPosition().X, 10.0f, 0.001f);
		EXPECT_NEAR(node->getPosition().Z, -20.0f, 0.001f);
		EXPECT_FALSE(Response->isFalling());
		EXPECT_TRUE(Response->collisionOccurred());
		EXPECT_NEAR(Response->getCollisionTriangle().getNormal().normalize().Y, 1.0f, 0.001f);
		node->removeAnimator(Response);
		node->remove();
	}
}

TEST_F(CollisionResponseTest, GravityStepGrowsWithFallTimeUpToFiveSecondsAndFramesAreCappedAt150ms)
{
	// An empty world: nothing stops the fall, so each frame drops by exactly the gravity step.
	struct SFrame
	{
		u32 Time;
		f32 Drop;
	};
	const SFrame frames[] = {
		{ 1100, 0.1f },   // standing: Gravity × 100 × 0.001; the fall starts now
		{ 1600, 75.0f },  // 500 ms count as 150, fallen 0.5 s
		{ 1700, 60.0f },  // 100 ms, fallen 0.6 s
		{ 20000, 750.0f }, // capped frame, fallen 18.9 s counts as 5
		{ 20100, 500.0f },
	};
	Response->setGravity(core::vector3df(0, -1, 0));
	scene::ISceneNode* node = addCharacter(core::vector3df(0, 0, 0));
	// The first frame just records where the node is; there is no earlier frame to measure a step
	// from, so nothing moves.
	frame(node, 1000);
	ASSERT_EQ(node->getPosition().Y, 0.0f);
	for (const SFrame& f : frames)
	{
		SCOPED_TRACE(f.Time);
		const f32 before = node->getPosition().Y;
		frame(node, f.Time);
		// After the first row the drop is gravity × frame time × seconds fallen: 150 × 0.5 = 75,
		// 100 × 0.6 = 60, 150 × 5 = 750. The tolerance grows with the drop because a float
		// position gets coarser as the node falls away.
		EXPECT_NEAR(before - node->getPosition().Y, f.Drop, 0.001f + f.Drop * 1e-5f);
		EXPECT_TRUE(Response->isFalling());
		// The fall counts from 1100, the first frame that moved the node, and not from the
		// recording frame at 1000.
		EXPECT_EQ(Response->getFallStartTime(), 1100u);
	}
	EXPECT_FALSE(Response->collisionOccurred());
}

TEST_F(CollisionResponseTest, WalkingIntoAWallStopsAtTheRadiusAndSlidesAlongIt)
{
	struct SCase
	{
		const c8* Name;
		core::vector3df Step;
		bool Slides;
	};
	const SCase cases[] = {
		{ "straight", core::vector3df(5, 0, 0), false },
		{ "diagonal", core::vector3df(5, 0, 5), true },
	};
	addWall(45.0f);
	Response->setGravity(core::vector3df(0, 0, 0));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Response->restart();
		scene::ISceneNode* node = addCharacter(core::vector3df(0, 0, 0));
		frame(node, 0);
		for (u32 i = 1; i <= 20; ++i)
		{
			// Another behavior moves the node each frame; the response decides what is left of it.
			node->setPosition(node->getPosition() + c.Step);
			frame(node, i * 20);
			// Checked inside the loop, since a node that passes the wall and is pushed back later
			// would still satisfy the check at the end.
			ASSERT_LE(node->getPosition().X, 39.0f + 0.001f);
		}
		EXPECT_NEAR(node->getPosition().X, 39.0f, 0.05f);
		EXPECT_NEAR(node->getPosition().Y, 0.0f, 0.001f);
		// Unhindered, twenty steps of 5 would give Z = 100. X stops at about the eighth step, when
		// Z is 40, so a Z above 60 shows that the node kept moving along the wall.
		if (c.Slides)
			EXPECT_GT(node->getPosition().Z, 60.0f);
		else
			EXPECT_NEAR(node->getPosition().Z, 0.0f, 0.001f);
		EXPECT_TRUE(Response->collisionOccurred());
		node->removeAnimator(Response);
		node->remove();
	}
}

TEST_F(CollisionResponseTest, JumpLiftsANodeOffTheGroundOnceAndFadesWithFrameTime)
{
	addFloor();
	scene::ISceneNode* node = addCharacter(core::vector3df(0, 12, 0));
	u32 t = run(node, 0, 1000);
	const f32 rest = node->getPosition().Y;
	ASSERT_NEAR(rest, 12.0f, 0.05f);
	ASSERT_FALSE(Response->isFalling());

	Response->jump(4.0f);
	// The jump speed is scaled by 100 and the value then fades by 1 per millisecond. The next
	// frame moves the node with the full 400 and leaves 400 - 100 = 300.
	EXPECT_FLOAT_EQ(Response->getJumpValue(), 400.0f);
	// A second press during the fade adds nothing.
	t += 100;
	frame(node, t);
	Response->jump(4.0f);
	EXPECT_FLOAT_EQ(Response->getJumpValue(), 300.0f);
	EXPECT_TRUE(Response->isFalling());
	EXPECT_EQ(Response->getFallStartTime(), t);
	// Standing gravity minus the impulse: Gravity × 100 × 0.001 × (1 − 400).
	EXPECT_NEAR(node->getPosition().Y - rest, 39.9f, 0.01f);

	f32 top = rest;
	bool landed = false;
	// At most 200 frames of 20 ms, so a node that does not land fails the test instead of looping
	// forever.
	for (u32 i = 0; i < 200 && !landed; ++i)
	{
		t += 20;
		frame(node, t);
		top = core::max_(top, node->getPosition().Y);
		landed = !Response->isFalling();
	}
	ASSERT_TRUE(landed);
	// The 300 left after the first frame goes on lifting the node past the height it had then.
	EXPECT_GT(top, rest + 39.9f);
	EXPECT_NEAR(node->getPosition().Y, rest, 0.05f);
	EXPECT_FLOAT_EQ(Response->getJumpValue(), 0.0f);

	// Once faded, a new jump is taken.
	Response->jump(2.5f);
	EXPECT_FLOAT_EQ(Response->getJumpValue(), 250.0f);
}

TEST_F(CollisionResponseTest, StandingStillOnTheGroundStaysNotFalling)
{
	addFloor();
	scene::ISceneNode* node = addCharacter(core::vector3df(0, 30, 0));
	u32 t = run(node, 0, 2000);
	ASSERT_FALSE(Response->isFalling());
	const f32 rest = node->getPosition().Y;
	// Gravity keeps pushing the resting node into the floor, so the flag is checked in each frame;
	// a brief flicker would be missed at the end.
	for (u32 i = 0; i < 50; ++i)
	{
		t += 20;
		frame(node, t);
		EXPECT_FALSE(Response->isFalling());
	}
	EXPECT_NEAR(node->getPosition().Y, rest, 0.01f);
}

TEST_F(CollisionResponseTest, TheNodesOwnMeshInTheWorldDoesNotStopIt)
{
	struct SCase
	{
		const c8* Name;
		bool BlockerIsOwnNode;
		bool ReachesFloor;
	};
	const SCase cases[] = {
		{ "own mesh", true, true },
		// The same box as a separate node does stop it: the fixture can tell the difference.
		{ "other node", false, false },
	};
	addFloor();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Response->restart();
		const core::vector3df start(0, 60, 0);
		// In the first case the character's own box is in the world. In the second it stays out,
		// and a separate node supplies a box at the same place.
		CVexelMeshSceneNode* character = addBox(core::vector3df(10, 10, 10), start, c.BlockerIsOwnNode);
		CVexelMeshSceneNode* other = c.BlockerIsOwnNode ? 0 : addBox(core::vector3df(10, 10, 10), start);
		character->addAnimator(Response);
		run(character, 0, 3000);
		if (c.ReachesFloor)
			EXPECT_NEAR(character->getPosition().Y, 12.0f, 0.05f);
		else
			EXPECT_GT(character->getPosition().Y, 40.0f);
		// The world must not be left with a node to ignore after the frame, or a later query for
		// someone else would skip that node too.
		EXPECT_EQ(World->getNodeToIgnore(), static_cast<scene::ISceneNode*>(0));
		character->removeAnimator(Response);
		// The selectors were made for this node, so they leave the world before it does. A
		// character that was not collidable has none to take out.
		World->removeSelectorsOfNode(character);
		character->remove();
		if (other)
		{
			World->removeSelectorsOfNode(other);
			other->remove();
		}
	}
}

TEST_F(CollisionResponseTest, RestartLetsANodeBeTeleportedThroughAWall)
{
	struct SCase
	{
		const c8* Name;
		int Reset; // 0 none, 1 restart(), 2 setTargetNode()
		f32 ExpectedX;
	};
	const SCase cases[] = {
		{ "moved without restart is pulled back", 0, 39.0f },
		{ "restart", 1, 80.0f },
		{ "setTargetNode", 2, 80.0f },
	};
	// The wall fills X from 45 to 55, so a node at 80 is 25 past the far face, well outside the
	// radius of 6.
	addWall(45.0f);
	Response->setGravity(core::vector3df(0, 0, 0));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Response->restart();
		scene::ISceneNode* node = addCharacter(core::vector3df(30, 0, 0));
		frame(node, 0);
		frame(node, 20);
		// restart() comes before the move and setTargetNode() after it; either must make the next
		// frame take the new place as its starting point. Without them the way from 30 to 80
		// counts as one step and stops at 45 - 6 = 39.
		if (c.Reset == 1)
			Response->restart();
		node->setPosition(core::vector3df(80, 0, 0));
		if (c.Reset == 2)
			Response->setTargetNode(node);
		frame(node, 40);
		frame(node, 60);
		EXPECT_NEAR(node->getPosition().X, c.ExpectedX, 0.05f);
		node->removeAnimator(Response);
		node->remove();
	}
}

TEST_F(CollisionResponseTest, WithoutAWorldTheNodeMovesFreelyAndDoesNotFall)
{
	CVexelAnimatorCollisionResponse* response = new CVexelAnimatorCollisionResponse(Manager);
	scene::ISceneNode* node = Manager->addEmptySceneNode(0, -1);
	node->addAnimator(response);
	response->drop();
	const core::vector3df positions[] = { core::vector3df(0, 0, 0), core::vector3df(100, 5, 0),
		core::vector3df(-300, 40, 7) };
	u32 t = 0;
	for (const core::vector3df& position : positions)
	{
		node->setPosition(position);
		response->animateNode(node, t += 100);
		EXPECT_TRUE(vectorsNear(position, node->getPosition()));
		EXPECT_FALSE(response->isFalling());
	}
	// The world arrives: from now on gravity acts.
	response->setWorld(World);
	EXPECT_EQ(response->getWorld(), World);
	node->setPosition(core::vector3df(0, 0, 0));
	// The node was just moved to the origin from (-300, 40, 7). After the restart the next frame
	// records that place, and the one after it is the first to fall.
	response->restart();
	response->animateNode(node, t += 100);
	response->animateNode(node, t += 100);
	EXPECT_LT(node->getPosition().Y, 0.0f);
	EXPECT_TRUE(response->isFalling());
}

TEST_F(CollisionResponseTest, CameraTargetFollowsUnlessAModelViewerOrTheFlagSaysOtherwise)
{
	struct SCase
	{
		const c8* Name;
		bool ModelViewer;
		bool AnimateTarget;
		bool TargetFollows;
	};
	const SCase cases[] = {
		{ "plain", false, true, true },
		{ "model viewer", true, true, false },
		{ "animate target off", false, false, false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
			core::vector3df(0, 50, 0), core::vector3df(10, 50, 100));
		camera->drop();
		if (c.ModelViewer)
		{
			CFakeModelViewer* viewer = new CFakeModelViewer();
			camera->addAnimator(viewer);
			viewer->drop();
		}
		Response->restart();
		Response->setAnimateTarget(c.AnimateTarget);
		camera->addAnimator(Response);
		// Empty world: the camera falls.
		frame(camera, 0);
		// The first frame recorded the position. This one falls 0.1 and the next 100 × 0.1 s = 10,
		// so the camera ends near Y = 39.9.
		frame(camera, 100);
		frame(camera, 200);
		ASSERT_LT(camera->getPosition().Y, 50.0f);
		// A target that follows keeps its starting offset of (10, 0, 100) from the camera; one
		// that does not stays in place, so the view turns as the camera falls.
		const core::vector3df expected = c.TargetFollows ? camera->getPosition() + core::vector3df(10, 0, 100)
														 : core::vector3df(10, 50, 100);
		EXPECT_TRUE(vectorsNear(expected, camera->getTarget()));
		camera->removeAnimator(Response);
		camera->remove();
	}
}

TEST_F(CollisionResponseTest, InclinationTiltsToTheGroundAndKeepsTheYaw)
{
	struct SCase
	{
		const c8* Name;
		f32 GroundRoll;
		core::vector3df StartRotation;
		core::vector3df Expected;
	};
	const SCase cases[] = {
		{ "flat ground", 0.0f, core::vector3df(10, 30, 5), core::vector3df(0, 30, 0) },
		{ "slope", 20.0f, core::vector3df(0, 0, 0), core::vector3df(0, 0, 20) },
	};
	// X and Z rotation come from the ground while Y is kept: (10, 30, 5) on flat ground becomes
	// (0, 30, 0), and a ground rolled by 20 degrees gives a Z rotation of 20.
	Response->setEnableInclination(true);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CVexelMeshSceneNode* ground = addBox(core::vector3df(2000, 10, 2000), core::vector3df(0, -5, 0), true,
			core::vector3df(0, 0, c.GroundRoll));
		Response->restart();
		scene::ISceneNode* node = addCharacter(core::vector3df(0, 40, 0));
		node->setRotation(c.StartRotation);
		run(node, 0, 3000);
		ASSERT_TRUE(Response->collisionOccurred());
		EXPECT_TRUE(vectorsNear(c.Expected, node->getRotation(), 0.01f));
		node->removeAnimator(Response);
		node->remove();
		// Left in the world, the flat ground would still be there to collide with in the slope
		// case.
		World->removeSelectorsOfNode(ground);
		ground->remove();
	}
}

TEST_F(CollisionResponseTest, WithoutInclinationTheRotationIsLeftAlone)
{
	// The same 20 degree slope as in the test above, but inclination is not switched on here, so
	// it must be off by default.
	addBox(core::vector3df(2000, 10, 2000), core::vector3df(0, -5, 0), true, core::vector3df(0, 0, 20));
	scene::ISceneNode* node = addCharacter(core::vector3df(0, 40, 0));
	node->setRotation(core::vector3df(3, 30, 4));
	run(node, 0, 3000);
	ASSERT_TRUE(Response->collisionOccurred());
	EXPECT_TRUE(vectorsNear(core::vector3df(3, 30, 4), node->getRotation()));
}

//! Answers every collision as told, and may take the response off its node meanwhile.
class CCollisionCallback : public scene::ICollisionCallback
{
public:
	CCollisionCallback(bool consume, scene::ISceneNode* detachFrom) : Consume(consume), DetachFrom(detachFrom) {}
	// Returning true leaves the node where it was moved to; false lets the response stop it.
	bool onCollision(const scene::ISceneNodeAnimatorCollisionResponse& animator) override
	{
		++Calls;
		Point = animator.getCollisionPoint();
		// The interface passes the response as const, so removing it needs the cast. The fixture's
		// own reference keeps it alive while it is still inside this call.
		if (DetachFrom)
			DetachFrom->removeAnimator(const_cast<scene::ISceneNodeAnimatorCollisionResponse*>(&animator));
		return Consume;
	}
	bool Consume;
	scene::ISceneNode* DetachFrom;
	int Calls = 0;
	core::vector3df Point;
};

TEST_F(CollisionResponseTest, CollisionCallbackCanLetTheNodeThroughOrRemoveTheResponse)
{
	struct SCase
	{
		const c8* Name;
		bool Consume;
		bool Detach;
		f32 ExpectedX;
	};
	const SCase cases[] = {
		{ "not consumed", false, false, 39.0f },
		{ "consumed", true, false, 60.0f },
		{ "response removed by the callback", false, true, 60.0f },
	};
	addWall(45.0f);
	Response->setGravity(core::vector3df(0, 0, 0));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Response->restart();
		scene::ISceneNode* node = addCharacter(core::vector3df(30, 0, 0));
		CCollisionCallback* callback = new CCollisionCallback(c.Consume, c.Detach ? node : 0);
		Response->setCollisionCallback(callback);
		// Records the start at X = 30, clear of the wall, so the single call counted below comes
		// from the move to 60.
		frame(node, 0);
		node->setPosition(core::vector3df(60, 0, 0));
		frame(node, 20);
		EXPECT_EQ(callback->Calls, 1);
		EXPECT_NEAR(callback->Point.X, 45.0f, 0.05f);
		// In the detach case the callback returns false, yet 60 must stand: once off the node, the
		// response may not write to it.
		EXPECT_NEAR(node->getPosition().X, c.ExpectedX, 0.05f);
		EXPECT_EQ(node->getAnimators().size(), c.Detach ? 0u : 1u);
		// The response is shared with the next case, so it lets go of the callback before the test
		// drops its own reference.
		Response->setCollisionCallback(0);
		callback->drop();
		node->removeAnimator(Response);
		node->remove();
	}
}

//! The first-person camera (104) jumps through the collision response on the same camera.
TEST_F(CollisionResponseTest, FirstPersonCameraJumpsThroughTheResponse)
{
	addFloor();
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
		core::vector3df(0, 30, 0), core::vector3df(0, 30, 100));
	camera->drop();
	Manager->setActiveCamera(camera);
	CVexelAnimatorCameraFPS* fps = new CVexelAnimatorCameraFPS(Manager, 0);
	// Animators run in the order they were added, so a jump asked for by the camera reaches the
	// response within the same frame.
	camera->addAnimator(fps);
	fps->drop();
	camera->addAnimator(Response);

	u32 t = 0;
	auto cameraFrame = [&]() {
		t += 20;
		// Goes through OnAnimate(), unlike frame(), because both animators have to run.
		camera->OnAnimate(t);
	};
	auto space = [&](bool down) {
		SEvent event;
		event.EventType = EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = KEY_SPACE;
		event.KeyInput.PressedDown = down;
		event.KeyInput.Char = 0;
		event.KeyInput.Shift = false;
		event.KeyInput.Control = false;
		Extension->postEvent(event);
	};

	for (u32 i = 0; i < 100; ++i)
		cameraFrame();
	const f32 rest = camera->getPosition().Y;
	ASSERT_NEAR(rest, 12.0f, 0.05f);
	ASSERT_FALSE(Response->isFalling());

	space(true);
	cameraFrame();
	// The camera's jump speed 4 gave 400, faded by one 20 ms frame.
	EXPECT_FLOAT_EQ(Response->getJumpValue(), 380.0f);
	EXPECT_TRUE(Response->isFalling());
	// Held in the air, the key does not renew the jump.
	cameraFrame();
	EXPECT_FLOAT_EQ(Response->getJumpValue(), 360.0f);
	space(false);
	// The first jump frame alone lifts the camera by 20 × 0.001 × 399, about 8.
	EXPECT_GT(camera->getPosition().Y, rest + 5.0f);

	for (u32 i = 0; i < 200 && Response->isFalling(); ++i)
		cameraFrame();
	EXPECT_FALSE(Response->isFalling());
	EXPECT_NEAR(camera->getPosition().Y, rest, 0.05f);
	// The view direction survived the ride.
	const core::vector3df look = (camera->getTarget() - camera->getAbsolutePosition()).normalize();
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 1), look, 0.001f));
	camera->removeAnimator(Response);
}

} // namespace
