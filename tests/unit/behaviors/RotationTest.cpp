/*
 * Checks the rotation behavior in both of its modes: a spin that keeps adding to the node's
 * rotation, and a timed turn that moves from one orientation to another and then takes itself off
 * the node. The tests call animateNode with times of their own, so no result depends on a real
 * clock. The fixture supplies a fresh empty node for this. Factory defaults, cloning, the binary
 * payload and the attributes are checked as well.
 */
#include "behaviors/MovementTestSupport.h"

#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelBehaviorFactory.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace irr;
using namespace prismora;
using test::vectorsNear;

namespace
{

class RotationTest : public test::CMovementFixture
{
protected:
	void SetUp() override
	{
		CMovementFixture::SetUp();
		Node = Manager->addEmptySceneNode();
	}

	//! Where the node's local +Z points: compares orientations whatever Euler angles express them.
	static core::vector3df forwardOf(const core::vector3df& rotationDegrees)
	{
		core::matrix4 m;
		m.setRotationDegrees(rotationDegrees);
		core::vector3df forward(0, 0, 1);
		m.rotateVect(forward);
		core::vector3df up(0, 1, 0);
		m.rotateVect(up);
		// Up is weighted by 10 so that a roll about the forward axis shows too, which +Z alone
		// would miss. No rotation gives (0, 10, 1), a roll of 90 degrees (-10, 0, 1).
		return forward + up * 10.0f;
	}

	scene::ISceneNode* Node;
};

TEST_F(RotationTest, FactoryRowStartsNowWithTheDefaultSpin)
{
	recordSceneStart(4200);
	SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_ROTATION, Manager, 0);
	CVexelAnimatorRotation* rotation = dynamic_cast<CVexelAnimatorRotation*>(created.Behavior);
	ASSERT_NE(rotation, nullptr);
	// Payload must be the same object seen through its serialization base; the cast yields the
	// address of that base, which can differ from the object's own.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(rotation));
	EXPECT_EQ(static_cast<s32>(rotation->getType()), VEXEL_BEHAVIOR_ROTATION);
	EXPECT_TRUE(vectorsNear(core::vector3df(0.3f, 0, 0), rotation->getRotation()));
	EXPECT_EQ(rotation->getStartTime(), 4200u);
	EXPECT_FALSE(rotation->isTimedMode());
	EXPECT_FALSE(rotation->isEventReceiverEnabled());
	created.Behavior->drop();
}

//! Frames at the given times after a start time; the rotation is added per 10 ms since the last frame.
struct SSpinCase
{
	const char* Name;
	core::vector3df Spin;
	core::vector3df Initial;
	u32 StartTime;
	std::vector<u32> Frames;
	core::vector3df Expected;
};

// Frames 10, 25, 25, 100 from 0 are steps of 10, 15, 0 and 75 ms, 10 spins in all. In the wrapping
// case the start is 10 ms before the 32-bit clock returns to 0, so the frame at 10 comes 20 ms
// later, or 2 spins.
TEST_F(RotationTest, NormalModeAddsTheSpinPerTenMilliseconds)
{
	const SSpinCase cases[] = {
		{ "same time as the start: nothing", core::vector3df(0.3f, 0, 0), core::vector3df(5, 6, 7), 1000, { 1000 },
			core::vector3df(5, 6, 7) },
		{ "one second", core::vector3df(0.3f, 0, 0), core::vector3df(0, 0, 0), 1000, { 2000 },
			core::vector3df(30, 0, 0) },
		{ "frame by frame adds up", core::vector3df(1, -2, 0.5f), core::vector3df(0, 0, 0), 0, { 10, 25, 25, 100 },
			core::vector3df(10, -20, 5) },
		{ "fractions of 10 ms count", core::vector3df(2, 0, 0), core::vector3df(1, 0, 0), 100, { 105 },
			core::vector3df(2, 0, 0) },
		{ "a clock that wraps", core::vector3df(0, 1, 0), core::vector3df(0, 0, 0), 0xFFFFFFF6u, { 10 },
			core::vector3df(0, 2, 0) },
	};
	for (const SSpinCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Node->setRotation(c.Initial);
		CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(c.StartTime, c.Spin);
		for (u32 t : c.Frames)
			rotation->animateNode(Node, t);
		EXPECT_TRUE(vectorsNear(c.Expected, Node->getRotation()));
		rotation->animateNode(0, c.Frames.back() + 1000); // no node: nothing, no crash
		rotation->drop();
	}
}

TEST_F(RotationTest, LongSpinsStayWithinOneTurn)
{
	// 3700 degrees is 10 turns and 100 degrees: the same orientation with a precise float.
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(1, 0, -1));
	// One step of 3700 degrees each way; the remainder keeps its sign, so Z ends at -100 and not
	// at 260.
	rotation->animateNode(Node, 37000);
	EXPECT_TRUE(vectorsNear(core::vector3df(100, 0, -100), Node->getRotation()));
	rotation->drop();
}

TEST_F(RotationTest, TimedModeTurnsToTheTargetAndRemovesItself)
{
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(1000, core::vector3df(0.3f, 0, 0));
	// The first three angles are the target, the next three the start, and the last argument is
	// the end as an absolute time: 1000 to 2000 is a turn of one second.
	rotation->setTimedRotation(0, 90, 0, 0, 0, 0, 2000);
	Node->addAnimator(rotation);
	// From here only the node's animator list holds the behavior, so the pointer must not be used
	// once the behavior has removed itself.
	rotation->drop();
	ASSERT_TRUE(rotation->isTimedMode());

	struct
	{
		u32 Time;
		f32 Yaw;
	} frames[] = { { 1000, 0 }, { 1250, 22.5f }, { 1500, 45 }, { 2000, 90 } };
	for (const auto& frame : frames)
	{
		rotation->animateNode(Node, frame.Time);
		EXPECT_TRUE(vectorsNear(forwardOf(core::vector3df(0, frame.Yaw, 0)), forwardOf(Node->getRotation())))
			<< "at " << frame.Time;
	}
	EXPECT_EQ(Node->getAnimators().size(), 1u) << "a fraction of exactly 1 is still in range";

	// 89 differs from the target of 90, so a last write by the frame past the end would show.
	Node->setRotation(core::vector3df(0, 89, 0));
	rotation->animateNode(Node, 2001);
	EXPECT_TRUE(Node->getAnimators().empty()) << "past the end the behavior leaves the node";
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 89, 0), Node->getRotation())) << "the last rotation stays";
}

TEST_F(RotationTest, TimedModeFollowsTheShortestArcBetweenOrientations)
{
	// Not attached to the node, and animated out of order (0, 100, 50): the timed mode works from
	// the time given, not from the frame before.
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(0, 0, 0));
	rotation->setTimedRotation(90, 0, 0, 0, 0, 90, 100);
	rotation->animateNode(Node, 0);
	EXPECT_TRUE(vectorsNear(forwardOf(core::vector3df(0, 0, 90)), forwardOf(Node->getRotation())));
	rotation->animateNode(Node, 100);
	EXPECT_TRUE(vectorsNear(forwardOf(core::vector3df(90, 0, 0)), forwardOf(Node->getRotation())));
	// Halfway, the orientation lies between both ends: equally far from each.
	rotation->animateNode(Node, 50);
	const core::vector3df half = forwardOf(Node->getRotation());
	EXPECT_NEAR(half.getDistanceFrom(forwardOf(core::vector3df(0, 0, 90))),
		half.getDistanceFrom(forwardOf(core::vector3df(90, 0, 0))), 0.01f);
	rotation->drop();
}

TEST_F(RotationTest, TimedModeWithoutDurationDoesNothing)
{
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(500, core::vector3df(0.3f, 0, 0));
	// Start and end are both 500, so there is no duration to divide by. The behavior then neither
	// turns, falls back to its spin nor leaves the node, even long after the end.
	rotation->setTimedRotation(0, 90, 0, 0, 0, 0, 500);
	Node->addAnimator(rotation);
	rotation->drop();
	Node->setRotation(core::vector3df(1, 2, 3));
	for (u32 t : { 500u, 600u, 100000u })
		rotation->animateNode(Node, t);
	EXPECT_TRUE(vectorsNear(core::vector3df(1, 2, 3), Node->getRotation()));
	EXPECT_EQ(Node->getAnimators().size(), 1u);
}

TEST_F(RotationTest, CloneCopiesSpinAndStartTimeButNotTheTimedMode)
{
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(700, core::vector3df(1, 2, 3));
	rotation->setTimedRotation(0, 90, 0, 0, 0, 0, 900);
	CVexelAnimatorRotation* clone = dynamic_cast<CVexelAnimatorRotation*>(rotation->createClone(Node, Manager));
	ASSERT_NE(clone, nullptr);
	EXPECT_TRUE(vectorsNear(core::vector3df(1, 2, 3), clone->getRotation()));
	EXPECT_EQ(clone->getStartTime(), 700u);
	EXPECT_FALSE(clone->isTimedMode());
	// 10 ms after the copied start time is one whole spin. Had the timed mode been copied, the yaw
	// would be 90 * 10 / 200 = 4.5 degrees instead.
	clone->animateNode(Node, 710);
	EXPECT_TRUE(vectorsNear(core::vector3df(1, 2, 3), Node->getRotation())) << "the clone spins";
	clone->drop();
	rotation->drop();
}

TEST_F(RotationTest, PayloadRoundTripAndBadPayloads)
{
	CVexelAnimatorRotation written(0, core::vector3df(-1.5f, 0.25f, 7));
	const std::vector<u8> bytes = test::payloadOf(written);
	// Three 32-bit floats; neither the start time nor the timed mode is stored.
	EXPECT_EQ(bytes.size(), 12u);
	CVexelAnimatorRotation read(0, core::vector3df(0.3f, 0, 0));
	EXPECT_TRUE(readPayload(bytes, read));
	EXPECT_EQ(read.getRotation(), written.getRotation());

	// Cut short, or not a number: the old spin stays.
	CVexelAnimatorRotation kept(0, core::vector3df(0.3f, 0, 0));
	// 8 bytes hold X and Y but no Z; a vector read in part must not change the spin at all.
	readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + 8), kept);
	EXPECT_EQ(kept.getRotation(), core::vector3df(0.3f, 0, 0));
	CVexelAnimatorRotation notANumber(0, core::vector3df(0, 0, 0));
	notANumber.setRotation(core::vector3df(std::numeric_limits<f32>::quiet_NaN(), 0, 0));
	readPayload(test::payloadOf(notANumber), kept);
	EXPECT_EQ(kept.getRotation(), core::vector3df(0.3f, 0, 0));
}

TEST_F(RotationTest, Attributes)
{
	CVexelAnimatorRotation written(0, core::vector3df(4, 5, 6));
	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes);
	EXPECT_EQ(attributes->getAttributeCount(), 1u);
	EXPECT_EQ(attributes->getAttributeType("Rotation"), io::EAT_VECTOR3D);
	CVexelAnimatorRotation read(0, core::vector3df(0, 0, 0));
	read.deserializeAttributes(attributes);
	EXPECT_EQ(read.getRotation(), core::vector3df(4, 5, 6));

	// A set without the attribute leaves the spin alone.
	io::IAttributes* empty = createAttributes();
	read.deserializeAttributes(empty);
	EXPECT_EQ(read.getRotation(), core::vector3df(4, 5, 6));
	empty->drop();
	attributes->drop();
}

} // namespace
