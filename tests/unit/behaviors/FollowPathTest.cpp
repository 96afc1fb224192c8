/*
 * Moves nodes and cameras along a named path at chosen times and checks where they stand, where
 * they look, when the active camera changes, and what clones, payloads and attributes carry. A
 * follower uses its first animateNode call to learn its node and looks the path up on the next, so
 * addFollower makes that first call and the tests go on from the second. Expected positions come
 * from onPath, which asks the fixture's path itself. The scene owns the nodes and the nodes own
 * their followers, so the raw pointers are good only while those stay in place.
 */
#include "behaviors/MovementTestSupport.h"

#include "behaviors/CVexelAnimatorFollowPath.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelPathSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using test::vectorsNear;

namespace
{

// Followers count from here unless an inactive camera restarts them. With the 1000 ms that
// addFollower sets, the fraction of the path is (time - 500) / 1000.
const u32 SCENE_START = 500;

class FollowPathTest : public test::CMovementFixture
{
protected:
	void SetUp() override
	{
		CMovementFixture::SetUp();
		// A follower takes its start time from this record when it finds its path, so it has to be
		// in place before one moves.
		recordSceneStart(SCENE_START);
		// Along +X from (100, 0, 0) in world space, so a follower that used local points would show.
		Path = addPath("track", core::vector3df(100, 0, 0));
		Camera1 = addCamera("cam1");
		Camera2 = addCamera("cam2");
		// Camera2 is therefore the inactive one, and a switch to it can be told from no switch at
		// all.
		Manager->setActiveCamera(Camera1);
		Node = Manager->addEmptySceneNode();
		// Off the track, which has Y and Z 0, so a node that was not moved is easy to tell from
		// one that was.
		Node->setPosition(core::vector3df(1, 2, 3));
	}

	CVexelPathSceneNode* addPath(const c8* name, const core::vector3df& position)
	{
		CVexelPathSceneNode* path = new CVexelPathSceneNode(Manager->getRootSceneNode(), Manager, -1, position);
		// The root node keeps the path alive from here on.
		path->drop();
		core::array<core::vector3df> points;
		for (f32 x : { 0.0f, 10.0f, 20.0f, 30.0f })
			points.push_back(core::vector3df(x, 0, 0));
		path->setPoints(points);
		path->setName(name);
		// Followers need the path's world transformation. Drawing a frame would bring it up to
		// date, but tests that call animateNode directly draw none.
		path->updateAbsolutePosition();
		return path;
	}

	CVexelCameraSceneNode* addCamera(const c8* name)
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1);
		camera->drop();
		camera->setName(name);
		return camera;
	}

	//! A follower of the track over 1000 ms attached to node; it has learnt its node (first frame done).
	CVexelAnimatorFollowPath* addFollower(scene::ISceneNode* node, const c8* pathName = "track")
	{
		CVexelAnimatorFollowPath* follower = new CVexelAnimatorFollowPath(Manager);
		follower->setPathToFollow(pathName);
		follower->setTimeNeeded(1000);
		node->addAnimator(follower);
		// The node now holds the only reference, so the returned pointer ends with the node or
		// with the removal of its animator.
		follower->drop();
		follower->animateNode(node, SCENE_START);
		return follower;
	}

	// Taking the expected point from the path means the tests check which fraction the follower
	// picks, not the shape of the curve.
	core::vector3df onPath(f32 t) const { return Path->getPathPoint(t, false); }

	CVexelPathSceneNode* Path;
	CVexelCameraSceneNode* Camera1;
	CVexelCameraSceneNode* Camera2;
	scene::ISceneNode* Node;
};

TEST_F(FollowPathTest, FactoryRowHasTheDefaults)
{
	SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_FOLLOW_PATH, Manager, 0);
	CVexelAnimatorFollowPath* follower = dynamic_cast<CVexelAnimatorFollowPath*>(created.Behavior);
	ASSERT_NE(follower, nullptr);
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(follower));
	EXPECT_EQ(static_cast<s32>(follower->getType()), VEXEL_BEHAVIOR_FOLLOW_PATH);
	EXPECT_EQ(follower->getSceneManager(), Manager);
	// With no name there is no path to follow. The defaults from here on are also what a clone
	// has, whatever its original was set to.
	EXPECT_EQ(follower->getPathToFollow(), "");
	EXPECT_EQ(follower->getTimeNeeded(), 5000);
	EXPECT_FALSE(follower->getLookIntoMovementDirection());
	EXPECT_TRUE(follower->getOnlyMoveWhenCameraActive());
	EXPECT_EQ(follower->getAdditionalRotation(), core::vector3df(0, 0, 0));
	EXPECT_EQ(follower->getWhenEndReached(), CVexelAnimatorFollowPath::EEM_START_AGAIN);
	EXPECT_EQ(follower->getCamera(), "");
	EXPECT_EQ(follower->getTimeDisplacement(), 0);
	created.Behavior->drop();
}

TEST_F(FollowPathTest, FirstFrameOnlyLearnsTheNode)
{
	CVexelAnimatorFollowPath* follower = new CVexelAnimatorFollowPath(Manager);
	follower->setPathToFollow("track");
	follower->animateNode(Node, 1000);
	EXPECT_EQ(Node->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(follower->getPathNode(), nullptr);
	// The time is the same as before: the second call, not a later clock, leads to the path and to
	// the start time.
	follower->animateNode(Node, 1000);
	EXPECT_EQ(follower->getPathNode(), Path);
	EXPECT_EQ(follower->getStartTime(), SCENE_START) << "an unstarted path starts with the scene";
	follower->drop();
}

TEST_F(FollowPathTest, EndModes)
{
	// At 1750, 1250 ms have passed, which is 1.25 of the path. Starting again keeps the 0.25;
	// stopping and switching hold at 1. At 7600 the 7.1 passes leave 0.1. A closed path wraps
	// around whatever the mode is, and so never reaches an end that could switch the camera.
	const struct
	{
		const char* Name;
		u8 Mode;
		bool Closed;
		u32 Time;
		f32 ExpectedT;
		bool Switches;
	} cases[] = {
		{ "halfway", CVexelAnimatorFollowPath::EEM_STOP, false, 1000, 0.5f, false },
		{ "start again", CVexelAnimatorFollowPath::EEM_START_AGAIN, false, 1750, 0.25f, false },
		{ "start again, many passes", CVexelAnimatorFollowPath::EEM_START_AGAIN, false, 7600, 0.1f, false },
		{ "stop", CVexelAnimatorFollowPath::EEM_STOP, false, 1750, 1.0f, false },
		{ "switch to camera", CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA, false, 1750, 1.0f, true },
		{ "a closed path goes round", CVexelAnimatorFollowPath::EEM_STOP, true, 1750, 0.25f, false },
		{ "closed: no end, no switch", CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA, true, 1750, 0.25f, false },
		{ "an unknown mode stops", 7, false, 1750, 1.0f, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Path->setClosedCircle(c.Closed);
		// An earlier row may have switched to Camera2, so each row starts from Camera1 again.
		Manager->setActiveCamera(Camera1);
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		CVexelAnimatorFollowPath* follower = addFollower(node);
		follower->setWhenEndReached(c.Mode);
		follower->setCamera("cam2");
		follower->animateNode(node, c.Time);
		EXPECT_TRUE(vectorsNear(onPath(c.ExpectedT), node->getPosition()));
		EXPECT_EQ(Manager->getActiveCamera(), c.Switches ? Camera2 : Camera1);
		// Takes the follower with it, since the node holds its only reference; the next row starts
		// with a new one that has not passed the end.
		node->remove();
	}
}

TEST_F(FollowPathTest, SwitchesCameraOncePerPassBeyondTheEnd)
{
	CVexelAnimatorFollowPath* follower = addFollower(Node);
	follower->setWhenEndReached(CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
	follower->setCamera("cam2");
	// 1100 of 1000 ms: the first frame beyond the end does the switch.
	follower->animateNode(Node, 1600);
	EXPECT_EQ(Manager->getActiveCamera(), Camera2);

	Manager->setActiveCamera(Camera1);
	// Still beyond the end at 1.2, so the camera chosen by hand in between is left alone.
	follower->animateNode(Node, 1700);
	EXPECT_EQ(Manager->getActiveCamera(), Camera1) << "still the same pass";

	// At 1800 this makes the fraction 1300 / 5000 = 0.26, inside the path again, which readies the
	// switch once more. With 1000 ms at 1900 it is 1.4 and the camera changes a second time.
	follower->setTimeNeeded(5000); // back within the path
	follower->animateNode(Node, 1800);
	follower->setTimeNeeded(1000);
	follower->animateNode(Node, 1900);
	EXPECT_EQ(Manager->getActiveCamera(), Camera2) << "a new pass switches again";
}

TEST_F(FollowPathTest, SwitchNeedsOneOfOurCameras)
{
	scene::ICameraSceneNode* stockCamera = Manager->addCameraSceneNode();
	stockCamera->setName("stock");
	// An empty name, a node that is not a camera, a camera of Irrlicht's own class and a name no
	// node has. None of them may change the active camera, and the follower still stops at the
	// end.
	for (const c8* name : { "", "track", "stock", "nobody" })
	{
		SCOPED_TRACE(name);
		Manager->setActiveCamera(Camera1);
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		CVexelAnimatorFollowPath* follower = addFollower(node);
		follower->setWhenEndReached(CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
		follower->setCamera(name);
		follower->animateNode(node, 1750);
		EXPECT_EQ(Manager->getActiveCamera(), Camera1);
		EXPECT_TRUE(vectorsNear(onPath(1), node->getPosition()));
		node->remove();
	}
}

TEST_F(FollowPathTest, CameraMovesOnlyWhileActiveAndRestartsWhenActivatedAgain)
{
	CVexelAnimatorFollowPath* follower = addFollower(Camera2);
	// The clock alone would give 0.2, but an inactive camera is held on the first point.
	follower->animateNode(Camera2, 700);
	EXPECT_TRUE(vectorsNear(core::vector3df(100, 0, 0), Camera2->getPosition())) << "inactive: on the first point";

	Manager->setActiveCamera(Camera2);
	// The first active frame becomes the new start, so the fraction is 0 here rather than the 0.5
	// of the scene clock; 1250 is then 250 ms on, or 0.25.
	follower->animateNode(Camera2, 1000);
	EXPECT_TRUE(vectorsNear(onPath(0), Camera2->getPosition()));
	follower->animateNode(Camera2, 1250);
	EXPECT_TRUE(vectorsNear(onPath(0.25f), Camera2->getPosition()));

	Manager->setActiveCamera(Camera1);
	follower->animateNode(Camera2, 1300);
	EXPECT_TRUE(vectorsNear(core::vector3df(100, 0, 0), Camera2->getPosition()));

	Manager->setActiveCamera(Camera2);
	// The restart does not depend on how long the camera was inactive: 4000 is the new beginning
	// and 4500 is halfway.
	follower->animateNode(Camera2, 4000);
	EXPECT_TRUE(vectorsNear(onPath(0), Camera2->getPosition())) << "active again: from the beginning";
	follower->animateNode(Camera2, 4500);
	EXPECT_TRUE(vectorsNear(onPath(0.5f), Camera2->getPosition()));
}

TEST_F(FollowPathTest, CameraThatMayMoveWhileInactiveFollowsTheSceneClock)
{
	CVexelAnimatorFollowPath* follower = addFollower(Camera2);
	follower->setOnlyMoveWhenCameraActive(false);
	// Camera1 is still active. Counted from the scene start, 500 of 1000 ms have passed.
	follower->animateNode(Camera2, 1000);
	EXPECT_TRUE(vectorsNear(onPath(0.5f), Camera2->getPosition()));
}

TEST_F(FollowPathTest, PathThatIsNotThereIsGivenUpUntilAttributesAreSet)
{
	// Has a name that will be looked for but is no path, so a match by name alone is not enough.
	Manager->addEmptySceneNode()->setName("notapath");
	for (const c8* name : { "nowhere", "notapath" })
	{
		SCOPED_TRACE(name);
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		node->setPosition(core::vector3df(1, 2, 3));
		CVexelAnimatorFollowPath* follower = addFollower(node, name);
		follower->animateNode(node, 1000);
		EXPECT_TRUE(follower->hasPathLookupFailed());
		EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3));
	}

	scene::ISceneNode* node = Manager->addEmptySceneNode();
	node->setPosition(core::vector3df(1, 2, 3));
	CVexelAnimatorFollowPath* follower = addFollower(node, "later");
	// The lookup fails here and the failure is remembered; later frames do not search again.
	follower->animateNode(node, 1000);
	CVexelPathSceneNode* later = addPath("later", core::vector3df(0, 50, 0));
	follower->animateNode(node, 1100);
	EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3)) << "a path made later is not taken";

	io::IAttributes* attributes = createAttributes();
	// The empty set leaves the name as it was, yet the behavior searches again, and at once
	// instead of on the next frame.
	follower->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_FALSE(follower->hasPathLookupFailed());
	EXPECT_EQ(follower->getPathNode(), later);
	follower->animateNode(node, 1000);
	EXPECT_TRUE(vectorsNear(later->getPathPoint(0.5f), node->getPosition()));
}

TEST_F(FollowPathTest, NoTimeNeededStopsTheBehavior)
{
	CVexelAnimatorFollowPath* follower = addFollower(Node);
	// No fraction can be worked out from 0 ms, so the node stays where it is. The straight flight
	// differs here: it goes to its end.
	follower->setTimeNeeded(0);
	follower->animateNode(Node, 1000);
	EXPECT_EQ(Node->getPosition(), core::vector3df(1, 2, 3));
}

TEST_F(FollowPathTest, TimeDisplacementShiftsTheClockAndNeverBelowTheStart)
{
	// The displacement is added to the time: 750 + 250 and 1250 - 250 both give 1000, halfway.
	// 1000 - 2000 lies before the start and is held at 0; in unsigned arithmetic it would wrap to
	// a huge time. 2500 - 2000 is exactly the start. 500 + 1100 is 1.1 of the path, which starts
	// again at 0.1.
	const struct
	{
		s32 Displacement;
		u32 Time;
		f32 ExpectedT;
	} cases[] = {
		{ 250, 750, 0.5f },
		{ -250, 1250, 0.5f },
		{ -2000, 1000, 0.0f },
		{ -2000, 2500, 0.0f },
		{ 1100, SCENE_START, 0.1f },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Displacement << " at " << c.Time);
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		CVexelAnimatorFollowPath* follower = addFollower(node);
		follower->setTimeDisplacement(c.Displacement);
		follower->animateNode(node, c.Time);
		EXPECT_TRUE(vectorsNear(onPath(c.ExpectedT), node->getPosition()));
		node->remove();
	}
}

TEST_F(FollowPathTest, LooksIntoTheDirectionOfMovement)
{
	// The track runs along +X, so a node looking ahead turns its +Z axis there. An additional 90
	// degrees about Y takes +Z to +X first, and the turn into the path then takes that to -Z.
	const struct
	{
		core::vector3df Additional;
		core::vector3df Forward;
	} cases[] = {
		{ core::vector3df(0, 0, 0), core::vector3df(1, 0, 0) },
		// The additional turn comes first, in the node's own frame.
		{ core::vector3df(0, 90, 0), core::vector3df(0, 0, -1) },
	};
	for (const auto& c : cases)
	{
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		CVexelAnimatorFollowPath* follower = addFollower(node);
		follower->setLookIntoMovementDirection(true);
		follower->setAdditionalRotation(c.Additional);
		follower->animateNode(node, 800);
		// Compares where the rotation points +Z rather than the angles, since different angles can
		// describe the same orientation.
		core::matrix4 m;
		m.setRotationDegrees(node->getRotation());
		core::vector3df forward(0, 0, 1);
		m.rotateVect(forward);
		EXPECT_TRUE(vectorsNear(c.Forward, forward)) << "additional " << c.Additional.Y;
		node->remove();
	}

	// A camera aims 100 units ahead instead of turning.
	Manager->setActiveCamera(Camera2);
	CVexelAnimatorFollowPath* follower = addFollower(Camera2);
	follower->setLookIntoMovementDirection(true);
	follower->setAdditionalRotation(core::vector3df(0, 90, 0));
	// The first active frame restarts the camera at 700, so 900 is 200 ms on, a fraction of 0.2.
	// The additional rotation set above does not change the target.
	follower->animateNode(Camera2, 700);
	follower->animateNode(Camera2, 900);
	EXPECT_TRUE(vectorsNear(onPath(0.2f) + core::vector3df(100, 0, 0), Camera2->getTarget()));
}

TEST_F(FollowPathTest, AtTheEndOfAnOpenPathTheFacingStays)
{
	CVexelAnimatorFollowPath* follower = addFollower(Node);
	follower->setLookIntoMovementDirection(true);
	follower->setWhenEndReached(CVexelAnimatorFollowPath::EEM_STOP);
	Node->setRotation(core::vector3df(1, 2, 3));
	// At fraction 1 nothing lies ahead to look at. The follower has not moved before this call, so
	// a changed rotation could only come from the end itself.
	follower->animateNode(Node, 1750);
	EXPECT_EQ(Node->getRotation(), core::vector3df(1, 2, 3));
	EXPECT_TRUE(vectorsNear(onPath(1), Node->getPosition()));
}

TEST_F(FollowPathTest, EditorModeStopsTheFollowerButNotARotation)
{
	// Real time must not pass between the frames, since the spinner's angle depends on the exact
	// time.
	Device->getTimer()->stop();
	Manager->getParameters()->setAttribute("IRR_Editor", true);
	// Attached without addFollower, so in this test the drawn frames do everything, including the
	// call that learns the node.
	CVexelAnimatorFollowPath* follower = new CVexelAnimatorFollowPath(Manager);
	follower->setPathToFollow("track");
	follower->setTimeNeeded(1000);
	follower->setWhenEndReached(CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
	follower->setCamera("cam2");
	Node->addAnimator(follower);
	follower->drop();
	scene::ISceneNode* spinner = Manager->addEmptySceneNode();
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(SCENE_START, core::vector3df(0, 1, 0));
	spinner->addAnimator(rotation);
	rotation->drop();

	for (u32 t : { 600u, 1000u, 1800u })
	{
		Device->getTimer()->setTime(t);
		Manager->drawAll();
	}
	EXPECT_EQ(Node->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(Manager->getActiveCamera(), Camera1);
	// 1300 ms have passed since the start at 500, and a speed of 1 turns by 0.1 degrees a
	// millisecond. This proves that the frames did run the animators.
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 130, 0), spinner->getRotation()));

	// The same frames in playback move the follower.
	Manager->getParameters()->setAttribute("IRR_Editor", false);
	// Two frames, because a follower may spend one on learning its node. At 2000 the fraction is
	// 1.5, beyond the end, so it stands on the last point and switches the camera.
	for (u32 t : { 1900u, 2000u })
	{
		Device->getTimer()->setTime(t);
		Manager->drawAll();
	}
	EXPECT_TRUE(vectorsNear(onPath(1), Node->getPosition()));
	EXPECT_EQ(Manager->getActiveCamera(), Camera2);
}

TEST_F(FollowPathTest, CloneTakesOnlyThePathAndKeepsTheSceneManager)
{
	CVexelAnimatorFollowPath* follower = addFollower(Node);
	follower->animateNode(Node, 1000);
	ASSERT_EQ(follower->getPathNode(), Path);
	// From here the settings move away from their defaults, so one that was copied by mistake
	// would show in the clone.
	follower->setTimeNeeded(3000);
	follower->setLookIntoMovementDirection(true);
	follower->setOnlyMoveWhenCameraActive(false);
	follower->setAdditionalRotation(core::vector3df(1, 2, 3));
	follower->setWhenEndReached(CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
	follower->setCamera("cam2");
	follower->setTimeDisplacement(40);

	// A second manager, so that the clone keeping the original's can be told from it taking the
	// one passed in.
	scene::ISceneManager* other = Manager->createNewSceneManager(false);
	CVexelAnimatorFollowPath* clone = dynamic_cast<CVexelAnimatorFollowPath*>(follower->createClone(Node, other));
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(clone->getSceneManager(), Manager);
	EXPECT_EQ(clone->getPathNode(), Path);
	EXPECT_EQ(clone->getPathToFollow(), "track");
	EXPECT_EQ(clone->getTimeNeeded(), 5000);
	EXPECT_FALSE(clone->getLookIntoMovementDirection());
	EXPECT_TRUE(clone->getOnlyMoveWhenCameraActive());
	EXPECT_EQ(clone->getAdditionalRotation(), core::vector3df(0, 0, 0));
	EXPECT_EQ(clone->getWhenEndReached(), CVexelAnimatorFollowPath::EEM_START_AGAIN);
	EXPECT_EQ(clone->getCamera(), "");
	EXPECT_EQ(clone->getTimeDisplacement(), 0);
	// No start yet, although the original already has one: the clone will take its own when it
	// runs.
	EXPECT_EQ(clone->getStartTime(), 0u);
	clone->drop();
	other->drop();
}

TEST_F(FollowPathTest, PayloadRoundTripWithAndWithoutDisplacement)
{
	for (s32 displacement : { -300, 0 })
	{
		SCOPED_TRACE(displacement);
		CVexelAnimatorFollowPath written(Manager);
		written.setTimeNeeded(1234);
		written.setLookIntoMovementDirection(true);
		written.setPathToFollow("track");
		written.setOnlyMoveWhenCameraActive(false);
		written.setAdditionalRotation(core::vector3df(0, 45, 10));
		written.setWhenEndReached(CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
		written.setCamera("cam2");
		written.setTimeDisplacement(displacement);
		const std::vector<u8> bytes = test::payloadOf(written);
		// Time, look flag, path name behind a 4-byte length, camera-active flag, rotation, end
		// mode, camera name behind its length, and a flag word: 40 bytes, or 44 with a
		// displacement.
		const size_t fixedSize = 4 + 1 + (4 + 5) + 1 + 12 + 1 + (4 + 4) + 4;
		EXPECT_EQ(bytes.size(), fixedSize + (displacement ? 4 : 0)) << "the value follows only when it is not 0";

		CVexelAnimatorFollowPath read(Manager);
		// A marker that neither payload contains: it survives only if the displacement is not
		// read.
		read.setTimeDisplacement(77);
		EXPECT_TRUE(readPayload(bytes, read));
		EXPECT_EQ(read.getTimeNeeded(), 1234);
		EXPECT_TRUE(read.getLookIntoMovementDirection());
		EXPECT_EQ(read.getPathToFollow(), "track");
		EXPECT_FALSE(read.getOnlyMoveWhenCameraActive());
		EXPECT_EQ(read.getAdditionalRotation(), core::vector3df(0, 45, 10));
		EXPECT_EQ(read.getWhenEndReached(), CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
		EXPECT_EQ(read.getCamera(), "cam2");
		EXPECT_EQ(read.getTimeDisplacement(), displacement ? displacement : 77) << "flag 0: nothing read";
	}
}

TEST_F(FollowPathTest, OlderAndShortPayloads)
{
	CVexelAnimatorFollowPath written(Manager);
	written.setTimeNeeded(800);
	written.setPathToFollow("track");
	written.setCamera("cam1");
	written.setTimeDisplacement(55);
	const std::vector<u8> bytes = test::payloadOf(written);
	// The last 8 bytes are the flag word and the displacement it announces.
	const size_t withoutFlags = bytes.size() - 8;

	// A document from before the flags: ends after the camera name.
	CVexelAnimatorFollowPath older(Manager);
	EXPECT_TRUE(readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + withoutFlags), older));
	EXPECT_EQ(older.getCamera(), "cam1");
	EXPECT_EQ(older.getTimeDisplacement(), 0);

	// Flag set but the value cut off; then a payload that ends inside the path name.
	CVexelAnimatorFollowPath cut(Manager);
	readPayload(std::vector<u8>(bytes.begin(), bytes.end() - 4), cut);
	EXPECT_EQ(cut.getTimeDisplacement(), 0);
	CVexelAnimatorFollowPath inName(Manager);
	// 4 bytes of time, 1 flag, 4 of length and only the first letter of the name. The time is
	// kept, the broken name is discarded, and the fields after it keep their defaults.
	readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + 10), inName);
	EXPECT_EQ(inName.getTimeNeeded(), 800);
	EXPECT_EQ(inName.getPathToFollow(), "");
	EXPECT_EQ(inName.getCamera(), "");
}

//! Names of the attributes in a set, in order.
std::vector<std::string> attributeNames(io::IAttributes* attributes)
{
	std::vector<std::string> names;
	for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
		names.push_back(attributes->getAttributeName(static_cast<s32>(i)));
	return names;
}

TEST_F(FollowPathTest, AttributesShownDependOnNodePathAndMode)
{
	typedef std::vector<std::string> Names;
	// The additional rotation appears only for a looking node that is not a camera, and the
	// camera-active switch only for a camera. The displacement is hidden for a camera that
	// restarts whenever it becomes active. A closed path has no end, so the end mode is hidden,
	// but the camera name still goes by the mode that is set.
	const struct
	{
		const char* Name;
		bool OnCamera;
		bool Look;
		bool OnlyWhenActive;
		u8 Mode;
		bool Closed;
		Names Expected;
	} cases[] = {
		{ "plain node", false, false, true, CVexelAnimatorFollowPath::EEM_STOP, false,
			{ "PathToFollow", "TimeNeeded(ms)", "LookIntoMovementDirection", "TimeDisplacement", "WhenEndReached" } },
		{ "plain node looking, switching", false, true, true, CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA, false,
			{ "PathToFollow", "TimeNeeded(ms)", "LookIntoMovementDirection", "AdditionalRotation", "TimeDisplacement",
				"WhenEndReached", "Camera" } },
		{ "camera moving only when active", true, true, true, CVexelAnimatorFollowPath::EEM_START_AGAIN, false,
			{ "PathToFollow", "TimeNeeded(ms)", "LookIntoMovementDirection", "OnlyMoveWhenCameraActive",
				"WhenEndReached" } },
		{ "camera always moving on a closed path", true, false, false, CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA,
			true,
			{ "PathToFollow", "TimeNeeded(ms)", "LookIntoMovementDirection", "OnlyMoveWhenCameraActive",
				"TimeDisplacement", "Camera" } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Path->setClosedCircle(c.Closed);
		scene::ISceneNode* node = c.OnCamera ? static_cast<scene::ISceneNode*>(Camera2) : Node;
		CVexelAnimatorFollowPath* follower = addFollower(node);
		follower->setLookIntoMovementDirection(c.Look);
		follower->setOnlyMoveWhenCameraActive(c.OnlyWhenActive);
		follower->setWhenEndReached(c.Mode);
		// Whether the path is closed is known only after this lookup, and the set of attributes
		// depends on it.
		follower->animateNode(node, 600); // finds the path
		io::IAttributes* attributes = createAttributes();
		follower->serializeAttributes(attributes);
		EXPECT_EQ(attributeNames(attributes), c.Expected);
		attributes->drop();
		// Node and Camera2 serve several rows, so without this the followers would pile up on
		// them. It also releases the follower.
		node->removeAnimator(follower);
	}
}

TEST_F(FollowPathTest, AttributeEnumerationsListTheScenesPathsAndCameras)
{
	addPath("second", core::vector3df(0, 0, 0));
	CVexelAnimatorFollowPath written(Manager);
	written.setPathToFollow("second");
	written.setTimeNeeded(2500);
	written.setWhenEndReached(CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
	written.setCamera("cam2");
	written.setTimeDisplacement(-20);
	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes);

	// With a scene manager the names are offered as a choice from the scene: paths only in one
	// list, cameras only in the other, in the order they were added.
	ASSERT_EQ(attributes->getAttributeType("PathToFollow"), io::EAT_ENUM);
	core::array<core::stringc> literals;
	attributes->getAttributeEnumerationLiteralsOfEnumeration("PathToFollow", literals);
	ASSERT_EQ(literals.size(), 2u);
	EXPECT_EQ(literals[0], "track");
	EXPECT_EQ(literals[1], "second");
	attributes->getAttributeEnumerationLiteralsOfEnumeration("Camera", literals);
	ASSERT_EQ(literals.size(), 2u);
	EXPECT_EQ(literals[0], "cam1");
	EXPECT_EQ(literals[1], "cam2");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("WhenEndReached"), "Switch To Camera");

	CVexelAnimatorFollowPath read(Manager);
	read.deserializeAttributes(attributes);
	EXPECT_EQ(read.getPathToFollow(), "second");
	// No frame has run here. Setting attributes does the search itself, where a new follower would
	// otherwise need two animateNode calls.
	EXPECT_NE(read.getPathNode(), nullptr) << "setting attributes looks the path up";
	EXPECT_EQ(read.getTimeNeeded(), 2500);
	EXPECT_EQ(read.getWhenEndReached(), CVexelAnimatorFollowPath::EEM_SWITCH_TO_CAMERA);
	EXPECT_EQ(read.getCamera(), "cam2");
	EXPECT_EQ(read.getTimeDisplacement(), -20);
	attributes->drop();

	// Without a scene manager the names are plain strings.
	CVexelAnimatorFollowPath alone(0);
	alone.setPathToFollow("x");
	io::IAttributes* plain = createAttributes();
	alone.serializeAttributes(plain);
	EXPECT_EQ(plain->getAttributeType("PathToFollow"), io::EAT_STRING);
	plain->drop();
}

} // namespace
