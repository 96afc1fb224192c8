// The third-person camera looks at the followed node's middle and keeps the placement it was given,
// gliding, jumping and pulling in front of walls, with deterministic frame times.
#include "behaviors/CharacterTestSupport.h"

#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "document/CVexel3DScene.h"
#include "engine/CRecordingAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using test::vectorsNear;

namespace
{

const u32 START = 1000;
const core::vector3df PLACED(0, 30, -100);
//! |(0, -30, 100)|, the offset of the placement from a character at the origin.
const f32 OFFSET_LENGTH = std::sqrt(30.0f * 30.0f + 100.0f * 100.0f);
//! Irrlicht's empty scene node has a box of ±1: the look-at point is 1 above it.
const core::vector3df EMPTY_MIDDLE(0, 1, 0);

class ThirdPersonCameraTest : public test::CCharacterFixture
{
protected:
	void SetUp() override
	{
		test::CCharacterFixture::SetUp();
		Camera = addCamera(PLACED);
		renewFollower();
	}

	//! A fresh behavior on the camera instead of the one there, which has captured its placement.
	void renewFollower()
	{
		if (Follower)
			Camera->removeAnimator(Follower);
		Follower = new CVexelAnimator3rdPersonCamera(Manager, 0);
		Camera->addAnimator(Follower);
		Follower->drop();
	}

	//! A 20 units high character at the origin, followed by id; the first frame runs at START.
	CVexelAnimatedMeshSceneNode* followCharacter()
	{
		CVexelAnimatedMeshSceneNode* character = addCharacter(core::vector3df(0, 0, 0), 42);
		Follower->setFollowNodeId(42);
		frame(START);
		return character;
	}
	void frame(u32 timeMs) { animate(Camera, Time = timeMs); }
	void frameAfter(u32 ms) { frame(Time + ms); }
	//! Moves and turns the followed node.
	static void place(scene::ISceneNode* node, const core::vector3df& position, f32 yaw = 0.0f)
	{
		node->setPosition(position);
		node->setRotation(core::vector3df(0, yaw, 0));
		node->updateAbsolutePosition();
	}

	CVexelCameraSceneNode* Camera = 0;
	CVexelAnimator3rdPersonCamera* Follower = 0;
	u32 Time = 0;
};

TEST_F(ThirdPersonCameraTest, LooksAtTheFollowedNodesMiddleRaisedByTargetHeight)
{
	enum EFollowed
	{
		CHARACTER,
		EMPTY_NODE,
		ROOT
	};
	struct SCase
	{
		const char* Name;
		EFollowed Followed;
		core::vector3df Position;
		f32 TargetHeight;
		bool Active;
		core::vector3df Target;
	};
	const SCase cases[] = {
		{ "character: half its 20 units", CHARACTER, { 0, 0, 0 }, 0, true, { 0, 10, 0 } },
		{ "raised by the target height", CHARACTER, { 10, 0, 20 }, 5, true, { 10, 15, 20 } },
		{ "lowered by a negative height", CHARACTER, { 10, 0, 20 }, -12, true, { 10, -2, 20 } },
		{ "an empty node", EMPTY_NODE, { 3, 4, 5 }, 0, true, { 3, 5, 5 } },
		// Irrlicht 1.8.5's root has no bounding box at all.
		{ "the scene's root", ROOT, { 0, 0, 0 }, 2, true, { 0, 2, 0 } },
		{ "also when the camera is not the active one", CHARACTER, { 0, 0, 0 }, 0, false, { 0, 10, 0 } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		renewFollower();
		scene::ISceneNode* followed = c.Followed == ROOT ? Manager->getRootSceneNode()
			: c.Followed == CHARACTER ? static_cast<scene::ISceneNode*>(addCharacter(c.Position))
									  : Manager->addEmptySceneNode();
		if (c.Followed == EMPTY_NODE)
			place(followed, c.Position);
		Follower->setFollowedNode(followed);
		Follower->setTargetHeight(c.TargetHeight);
		Manager->setActiveCamera(c.Active ? Camera : 0);
		frame(START);
		EXPECT_TRUE(vectorsNear(c.Position + core::vector3df(0, c.TargetHeight, 0), Camera->getTarget()))
			<< "the first frame aims before it measures the middle";
		place(followed, c.Position + core::vector3df(1, 2, 3));
		frameAfter(20);
		EXPECT_TRUE(vectorsNear(c.Target + core::vector3df(1, 2, 3), Camera->getTarget()));
		if (c.Followed != ROOT)
			Extension->removeNodeNow(followed);
		else
			place(followed, core::vector3df(0, 0, 0));
	}
}

TEST_F(ThirdPersonCameraTest, ModesKeepTheEditorPlacement)
{
	struct SCase
	{
		const char* Name;
		s32 Mode;
		f32 YawAtStart;
		core::vector3df Additional;
		//! Where the camera is after the first frame.
		core::vector3df First;
		//! Where the camera is after the node went to (0, 0, 50) and turned to yaw 120.
		core::vector3df After;
	};
	const f32 half = 100.0f * std::sqrt(0.5f);
	const SCase cases[] = {
		{ "0 stays", 0, 30, { 0, 0, 0 }, PLACED, PLACED },
		// Turned 90 degrees from the start, the placement (0, -30, 100) before the node becomes (100, -30, 0).
		{ "1 swings round behind the node", 1, 30, { 0, 0, 0 }, PLACED, { -100, 30, 50 } },
		// The placement is kept in the node's own frame; the look rotation turns it 45 degrees further.
		{ "1 with a look rotation turns it at once", 1, 30, { 0, 45, 0 }, { -half, 30, -half },
			{ -half, 30, 50 + half } },
		{ "2 keeps the world offset", 2, 30, { 0, 0, 0 }, PLACED, PLACED + core::vector3df(0, 0, 50) },
		{ "2 ignores the look rotation", 2, 30, { 0, 45, 0 }, PLACED, PLACED + core::vector3df(0, 0, 50) },
		{ "unknown modes stay", 7, 30, { 0, 0, 0 }, PLACED, PLACED },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Camera->setPosition(PLACED);
		Camera->updateAbsolutePosition();
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		place(node, core::vector3df(0, 0, 0), c.YawAtStart);
		Follower->setFollowedNode(node);
		Follower->setFollowMode(c.Mode);
		Follower->setFollowSmoothingSpeed(0);
		Follower->setAdditionalRotationForLooking(c.Additional);
		frame(START);
		EXPECT_TRUE(vectorsNear(c.First, Camera->getAbsolutePosition())) << "the first frame";
		place(node, core::vector3df(0, 0, 50), c.YawAtStart + 90);
		frameAfter(20);
		EXPECT_TRUE(vectorsNear(c.After, Camera->getAbsolutePosition()));
		EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 50) + EMPTY_MIDDLE, Camera->getTarget()));
		Extension->removeNodeNow(node);
		renewFollower();
	}
}

// Frames as a fixed step of 16 ms runs them, from a camera placed at (0, 8, -30) behind a box 4 units high at
// the origin, TargetHeight 1.5 and a look rotation of 30 degrees: the look rotation turns the placement round
// the node from the first frame on, and the first frame aims at the node's position raised by TargetHeight
// only, before the node's middle (2 above it) is measured.
TEST_F(ThirdPersonCameraTest, FrameByFrameWithALookRotation)
{
	struct SFrame
	{
		//! The followed node during the frame.
		core::vector3df NodePosition;
		f32 NodeYaw;
		//! The camera's position and target after the frame.
		core::vector3df Camera;
		core::vector3df Target;
	};
	struct SCase
	{
		const char* Name;
		s32 Mode;
		f32 Smoothing;
		std::vector<SFrame> Frames;
	};
	const core::vector3df placed(0, 8, -30);
	const core::vector3df first(0, 1.5f, 0);
	const core::vector3df aimed(0, 3.5f, 0);
	// The placement (0, -8, 30) before the node, turned 30 degrees: (15, -8, 25.981).
	const core::vector3df turned(-15, 8, -25.981f);
	const SCase cases[] = {
		{ "1 without smoothing jumps round the node at once", 1, 0,
			{
				{ { 0, 0, 0 }, 0, turned, first },
				{ { 0, 0, 0 }, 0, turned, aimed },
				{ { 0, 0, 0 }, 60, { -30, 8, 0 }, aimed },
				{ { 0, 0, 10 }, 60, { -30, 8, 10 }, aimed + core::vector3df(0, 0, 10) },
			} },
		// Captured in the node's frame: turned back by its 90 degrees, so only the look rotation shows.
		{ "1 with the node turned at the start", 1, 0,
			{
				{ { 0, 0, 0 }, 90, turned, first },
				{ { 0, 0, 0 }, 0, { 25.981f, 8, -15 }, aimed },
			} },
		// The first frame has no time to glide in; then sqrt(H) x 0.016 s x 15 of the way each frame.
		{ "1 gliding at 15", 1, 15,
			{
				{ { 0, 0, 0 }, 0, placed, first },
				{ { 0, 0, 0 }, 0, { -0.91354f, 8, -29.75522f }, aimed },
				{ { 0, 0, 0 }, 0, { -1.79883f, 8, -29.51801f }, aimed },
				{ { 0, 0, 0 }, 0, { -2.65585f, 8, -29.28837f }, aimed },
			} },
		{ "2 keeps the world offset, unturned", 2, 0,
			{
				{ { 0, 0, 0 }, 0, placed, first },
				{ { 0, 0, 10 }, 60, { 0, 8, -20 }, aimed + core::vector3df(0, 0, 10) },
			} },
		{ "0 only aims", 0, 0,
			{
				{ { 0, 0, 0 }, 0, placed, first },
				{ { 5, 0, 10 }, 60, placed, aimed + core::vector3df(5, 0, 10) },
			} },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		renewFollower();
		Camera->setPosition(placed);
		Camera->updateAbsolutePosition();
		scene::ISceneNode* node = addBox(core::vector3df(4, 4, 4), core::vector3df(0, 0, 0), false);
		Follower->setFollowedNode(node);
		Follower->setFollowMode(c.Mode);
		Follower->setFollowSmoothingSpeed(c.Smoothing);
		Follower->setTargetHeight(1.5f);
		Follower->setAdditionalRotationForLooking(core::vector3df(0, 30, 0));
		for (u32 i = 0; i < c.Frames.size(); ++i)
		{
			SCOPED_TRACE("frame " + std::to_string(i + 1));
			const SFrame& f = c.Frames[i];
			place(node, f.NodePosition, f.NodeYaw);
			frame(START + 16 * i);
			EXPECT_TRUE(vectorsNear(f.Camera, Camera->getAbsolutePosition()));
			EXPECT_TRUE(vectorsNear(f.Target, Camera->getTarget()));
		}
		Extension->removeNodeNow(node);
	}
}

TEST_F(ThirdPersonCameraTest, FollowingGlidesFasterTheFartherBehindAndJumpsBeyond2_2OffsetLengths)
{
	struct SCase
	{
		const char* Name;
		f32 Smoothing;
		//! How far the node walks along +Z before the frame, and the frame's length.
		f32 Walk;
		u32 FrameMs;
		//! How far the camera moves along +Z in that frame.
		f32 Moved;
	};
	const f32 jumpDistance = 2.2f * OFFSET_LENGTH;
	const SCase cases[] = {
		{ "glide: sqrt(40) x 0.1 s x 15", 15, 40, 100, std::sqrt(40.0f) * 0.1f * 15.0f },
		{ "a 2 s frame glides as 150 ms", 15, 40, 2000, std::sqrt(40.0f) * 0.15f * 15.0f },
		{ "never past where it should be", 15, 1, 150, 1 },
		{ "just within 2.2 offset lengths", 15, jumpDistance - 0.5f, 100, std::sqrt(jumpDistance - 0.5f) * 1.5f },
		{ "beyond 2.2 offset lengths it jumps", 15, jumpDistance + 0.5f, 100, jumpDistance + 0.5f },
		{ "smoothing 0 jumps", 0, 40, 100, 40 },
		{ "negative smoothing jumps", -15, 40, 100, 40 },
		{ "no time passes", 15, 40, 0, 0 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		renewFollower();
		Camera->setPosition(PLACED);
		Camera->updateAbsolutePosition();
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		Follower->setFollowedNode(node);
		Follower->setFollowSmoothingSpeed(c.Smoothing);
		frame(START);
		place(node, core::vector3df(0, 0, c.Walk));
		frameAfter(c.FrameMs);
		EXPECT_TRUE(vectorsNear(PLACED + core::vector3df(0, 0, c.Moved), Camera->getAbsolutePosition()));
		Extension->removeNodeNow(node);
	}
}

TEST_F(ThirdPersonCameraTest, TheCameraSettlesBehindAWalkingNode)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Follower->setFollowedNode(node);
	frame(START);
	// Walking 0.1 units per millisecond for 10 s in 20 ms frames.
	for (u32 i = 1; i <= 500; ++i)
	{
		place(node, core::vector3df(0, 0, i * 2.0f));
		frameAfter(20);
		ASSERT_LT(Camera->getAbsolutePosition().Z, node->getAbsolutePosition().Z - 100.0f) << "never ahead";
	}
	// Steady, the glide matches the walk: the node's step opens the gap to H, and sqrt(H) x 0.02 s x 15
	// = 2 closes it again.
	const f32 lag = node->getAbsolutePosition().Z - 100.0f - Camera->getAbsolutePosition().Z;
	EXPECT_NEAR(lag + 2.0f, (2.0f / 0.3f) * (2.0f / 0.3f), 0.01f);
}

TEST_F(ThirdPersonCameraTest, WorldBetweenTheLookAtPointAndTheCameraPullsItIn)
{
	enum EWall
	{
		NONE,
		BETWEEN,
		AT_THE_LOOK_AT_POINT,
		BEHIND_THE_CAMERA,
		AROUND_THE_FOLLOWED_NODE
	};
	struct SCase
	{
		const char* Name;
		EWall Wall;
		bool Collide;
		//! Distance of the camera from the look-at point, or −1 for where it should be.
		f32 Distance;
	};
	// The look-at point is (0, 10, 1) once the node took a step; the camera should be at (0, 30, -99).
	// A wall with its near face at z = -45 is hit 46 / 100 of the way there.
	const f32 toWanted = std::sqrt(20.0f * 20.0f + 100.0f * 100.0f);
	const SCase cases[] = {
		{ "nothing in the way", NONE, true, -1 },
		{ "a wall in between", BETWEEN, true, 0.46f * toWanted - OFFSET_LENGTH / 10 },
		{ "not colliding", BETWEEN, false, -1 },
		{ "a wall at the look-at point: not behind it", AT_THE_LOOK_AT_POINT, true, 0 },
		{ "a wall behind the camera", BEHIND_THE_CAMERA, true, -1 },
		{ "the followed node's own triangles", AROUND_THE_FOLLOWED_NODE, true, -1 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		renewFollower();
		World->removeAllTriangleSelectors();
		Camera->setPosition(PLACED);
		Camera->updateAbsolutePosition();
		scene::ISceneNode* node;
		if (c.Wall == AROUND_THE_FOLLOWED_NODE)
		{
			// A box around the look-at point (10 above its middle, lowered 10 by TargetHeight).
			node = addBox(core::vector3df(40, 20, 40), core::vector3df(0, 0, 0));
			Follower->setTargetHeight(-10);
		}
		else
		{
			node = addCharacter(core::vector3df(0, 0, 0));
			if (c.Wall == BETWEEN)
				addBox(core::vector3df(400, 400, 10), core::vector3df(0, 0, -50));
			else if (c.Wall == AT_THE_LOOK_AT_POINT)
				addBox(core::vector3df(400, 400, 10), core::vector3df(0, 0, -4.1f));
			else if (c.Wall == BEHIND_THE_CAMERA)
				addBox(core::vector3df(400, 400, 10), core::vector3df(0, 0, -150));
		}
		Follower->setFollowedNode(node);
		Follower->setFollowSmoothingSpeed(0);
		Follower->setCollideWithWorld(c.Collide);
		Follower->setWorld(World);
		frame(START);
		place(node, core::vector3df(0, 0, 1));
		frameAfter(20);
		const core::vector3df lookAt = Camera->getTarget();
		const core::vector3df wanted = node->getAbsolutePosition() - core::vector3df(0, -30, 100);
		const core::vector3df camera = Camera->getAbsolutePosition();
		if (c.Distance < 0)
			EXPECT_TRUE(vectorsNear(wanted, camera));
		else
		{
			// On the line to where it should be, at the distance, in front of the look-at point.
			EXPECT_NEAR(camera.getDistanceFrom(lookAt), c.Distance, 0.01f);
			const core::vector3df way = wanted - lookAt;
			EXPECT_GE((camera - lookAt).dotProduct(way), 0.0f);
			EXPECT_NEAR((camera - lookAt).crossProduct(way).getLength(), 0.0f, 0.01f);
		}
		EXPECT_EQ(World->getNodeToIgnore(), static_cast<scene::ISceneNode*>(0)) << "restored";
		Follower->setWorld(0);
		Extension->removeNodeNow(node);
	}
}

TEST_F(ThirdPersonCameraTest, ACameraOnTheFollowedNodeNeverGetsAPositionThatIsNotFinite)
{
	// No offset to keep, rotate or pull in: while it stays zero it is taken again each frame, so the
	// camera ends up one step behind.
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	place(node, PLACED);
	Follower->setFollowedNode(node);
	Follower->setWorld(World);
	addFloor();
	frame(START);
	for (f32 step : { 0.0f, 1.0f, 5.0f, 5.0f })
	{
		SCOPED_TRACE(step);
		place(node, node->getAbsolutePosition() + core::vector3df(0, 0, step));
		frameAfter(20);
		const core::vector3df p = Camera->getAbsolutePosition();
		ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
		EXPECT_LE(p.getDistanceFrom(node->getAbsolutePosition()), step + 1e-3f);
	}
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 1), Follower->getCameraOffset()));
}

TEST_F(ThirdPersonCameraTest, OnlyTheActiveCameraMovesAndCapturesItsPlacement)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Follower->setFollowedNode(node);
	Manager->setActiveCamera(0);
	frame(START);
	place(node, core::vector3df(0, 0, 500));
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(PLACED, Camera->getAbsolutePosition()));
	EXPECT_EQ(Follower->getCameraOffset(), core::vector3df(0, 0, 0)) << "not captured yet";
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 500) + EMPTY_MIDDLE, Camera->getTarget()));

	// Made active, it takes where it stands now as its placement.
	Manager->setActiveCamera(Camera);
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(core::vector3df(0, -30, 600), Follower->getCameraOffset()));
	EXPECT_TRUE(vectorsNear(PLACED, Camera->getAbsolutePosition()));
}

TEST_F(ThirdPersonCameraTest, EditorModeOnlyAims)
{
	Manager->getParameters()->setAttribute("IRR_Editor", true);
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Follower->setFollowedNode(node);
	frame(START);
	place(node, core::vector3df(0, 0, 50));
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(PLACED, Camera->getAbsolutePosition()));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 50) + EMPTY_MIDDLE, Camera->getTarget()));
}

TEST_F(ThirdPersonCameraTest, TheFollowedNodeIsLookedUpByIdOnceOnTheFirstFrame)
{
	// Created after the camera and its behavior, as a document may order them.
	CVexelAnimatedMeshSceneNode* character = followCharacter();
	EXPECT_EQ(Follower->getFollowedNode(), character);
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 0), Camera->getTarget())) << "aimed at it";

	renewFollower();
	Follower->setFollowNodeId(99);
	frame(START);
	EXPECT_EQ(Follower->getFollowedNode(), static_cast<scene::ISceneNode*>(0));
	scene::ISceneNode* late = Manager->addEmptySceneNode(0, 99);
	frameAfter(20);
	EXPECT_EQ(Follower->getFollowedNode(), static_cast<scene::ISceneNode*>(0)) << "not searched again";
	// A new id is searched for.
	Follower->setFollowNodeId(42);
	EXPECT_EQ(Follower->getFollowedNode(), character);
	Follower->setFollowNodeId(99);
	EXPECT_EQ(Follower->getFollowedNode(), late);
}

TEST_F(ThirdPersonCameraTest, ANewFollowedNodeIsMeasuredAgainAndTheOffsetIsKept)
{
	CVexelAnimatedMeshSceneNode* character = followCharacter();
	Follower->setFollowSmoothingSpeed(0);
	frameAfter(20);
	const core::vector3df offset = Follower->getCameraOffset();
	ASSERT_TRUE(vectorsNear(core::vector3df(0, -30, 100), offset));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 10, 0), Follower->getLookOffset()));

	scene::ISceneNode* other = Manager->addEmptySceneNode(0, 77);
	place(other, core::vector3df(50, 0, 0));
	Follower->setFollowedNode(other);
	EXPECT_EQ(Follower->getFollowNodeId(), 77);
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(EMPTY_MIDDLE, Follower->getLookOffset()));
	EXPECT_TRUE(vectorsNear(offset, Follower->getCameraOffset()));
	EXPECT_TRUE(vectorsNear(core::vector3df(50, 30, -100), Camera->getAbsolutePosition()));
	// Aimed before the new node is measured: raised by the old one's middle for this frame only.
	EXPECT_TRUE(vectorsNear(core::vector3df(50, 10, 0), Camera->getTarget()));
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(core::vector3df(50, 0, 0) + EMPTY_MIDDLE, Camera->getTarget()));
	EXPECT_NE(Follower->getFollowedNode(), static_cast<scene::ISceneNode*>(character));
}

TEST_F(ThirdPersonCameraTest, AFollowedNodeTakenOutOfTheSceneIsLetGo)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	node->grab();
	Follower->setFollowedNode(node);
	frame(START);
	EXPECT_EQ(node->getReferenceCount(), 3) << "the parent, this test and the camera";
	Extension->removeNodeNow(node);
	frameAfter(20);
	EXPECT_EQ(Follower->getFollowedNode(), static_cast<scene::ISceneNode*>(0));
	EXPECT_EQ(node->getReferenceCount(), 1);
	node->drop();
	const core::vector3df before = Camera->getAbsolutePosition();
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(before, Camera->getAbsolutePosition()));
}

// A camera that follows itself, or a node it is in, holds what holds it: the scene going away or the
// camera's removal must break that, or the camera outlives its scene.
TEST_F(ThirdPersonCameraTest, ACameraFollowingItselfOrANodeAboveItIsFreedWithItsSceneOrItsRemoval)
{
	enum EFollowed
	{
		EF_ITSELF,
		EF_PARENT,
		EF_ROOT
	};
	for (EFollowed followed : { EF_ITSELF, EF_PARENT, EF_ROOT })
		for (bool removed : { false, true })
		{
			SCOPED_TRACE(std::to_string(followed) + (removed ? " removed" : " scene destroyed"));
			scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
			CVexel3DScene* vexelScene = new CVexel3DScene(manager);
			manager->drop();
			scene::ISceneNode* parent = manager->addEmptySceneNode();
			CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(parent, manager, 7);
			camera->drop();
			CVexelAnimator3rdPersonCamera* follower = new CVexelAnimator3rdPersonCamera(manager, 0);
			camera->addAnimator(follower);
			follower->drop();
			follower->setFollowedNode(followed == EF_ITSELF ? camera
				: followed == EF_PARENT ? parent : manager->getRootSceneNode());
			bool destroyed = false;
			test::CRecordingAnimator* witness = new test::CRecordingAnimator("witness", 0);
			witness->Destroyed = &destroyed;
			camera->addAnimator(witness);
			witness->drop();
			follower->animateNode(camera, START);
			if (removed)
			{
				CSceneManagerExtension::get(manager)->removeNodeNow(parent);
				EXPECT_TRUE(destroyed) << "removed with its parent";
			}
			vexelScene->drop();
			EXPECT_TRUE(destroyed);
		}
}

TEST_F(ThirdPersonCameraTest, ACameraUnderAParentKeepsItsWorldPlacement)
{
	scene::ISceneNode* rig = Manager->addEmptySceneNode();
	place(rig, core::vector3df(100, 0, 0), 90);
	Camera->setParent(rig);
	// Under the rig turned a quarter to the right, this relative position is PLACED in the world.
	Camera->setPosition(core::vector3df(100, 30, -100));
	Camera->updateAbsolutePosition();
	ASSERT_TRUE(vectorsNear(PLACED, Camera->getAbsolutePosition()));
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Follower->setFollowedNode(node);
	Follower->setFollowMode(CVexelAnimator3rdPersonCamera::EFM_FOLLOW_FIXED_ROTATION);
	frame(START);
	place(node, core::vector3df(0, 0, 10));
	frameAfter(20);
	EXPECT_TRUE(vectorsNear(PLACED + core::vector3df(0, 0, 10), Camera->getAbsolutePosition()));
}

} // namespace
