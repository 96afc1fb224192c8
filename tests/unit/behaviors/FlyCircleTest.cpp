/*
 * Checks a behavior that flies a node around a circle: its creation by the factory, the flown
 * path, and its copying by payload, attributes and clone. The position is the centre plus the
 * radius times (U cos a + V sin a), where a is the speed times the milliseconds since the start,
 * and U and V span the plane across the direction. Flight is tested by handing the fixture's one
 * node to a circle at a chosen time and reading the node's position back, so no real clock runs.
 * The copying tests load a circle that was built with other values and compare getters or
 * positions.
 */
#include "behaviors/MovementTestSupport.h"

#include "behaviors/CVexelAnimatorFlyCircle.h"
#include "behaviors/CVexelBehaviorFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace irr;
using namespace prismora;
using test::vectorsNear;

namespace
{

class FlyCircleTest : public test::CMovementFixture
{
protected:
	void SetUp() override
	{
		// The base fixture has to run first: the node below is made by its Manager.
		CMovementFixture::SetUp();
		Node = Manager->addEmptySceneNode();
	}

	// Drives the circle directly instead of attaching it to the node, so a circle on the stack is
	// never held by the scene. The node keeps the last position written, whichever circle wrote
	// it.
	core::vector3df positionAt(CVexelAnimatorFlyCircle& circle, u32 timeMs)
	{
		circle.animateNode(Node, timeMs);
		return Node->getPosition();
	}

	// Owned by the scene it was added to; the tests must not drop it.
	scene::ISceneNode* Node;
};

TEST_F(FlyCircleTest, FactoryRowStartsNowWithTheDefaultCircle)
{
	// Must come before the creation: the new circle takes this time as its start, checked as 300
	// below.
	recordSceneStart(300);
	SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_FLY_CIRCLE, Manager, 0);
	CVexelAnimatorFlyCircle* circle = dynamic_cast<CVexelAnimatorFlyCircle*>(created.Behavior);
	ASSERT_NE(circle, nullptr);
	// The payload is the same object seen through its serialization base. The cast matters, as
	// that base may lie at another address than the animator base.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(circle));
	EXPECT_EQ(static_cast<s32>(circle->getType()), VEXEL_BEHAVIOR_FLY_CIRCLE);
	EXPECT_EQ(circle->getCenter(), core::vector3df(0, 0, 0));
	EXPECT_EQ(circle->getDirection(), core::vector3df(0, 1, 0));
	EXPECT_FLOAT_EQ(circle->getRadius(), 10.0f);
	EXPECT_FLOAT_EQ(circle->getSpeed(), 0.001f);
	EXPECT_EQ(circle->getStartTime(), 300u);
	created.Behavior->drop();
}

// In each row V is the cross product of the normalized direction and U. Flipping the normal
// therefore keeps U and negates V, which reverses the sense of flight, as the rows for +Y and -Y
// show.
TEST_F(FlyCircleTest, PlaneVectorsFromTheDirection)
{
	// Directions of length 3 and 2 are included to show that the stored normal is scaled to length
	// 1.
	const struct
	{
		core::vector3df Direction;
		core::vector3df Normalized;
		core::vector3df U;
		core::vector3df V;
	} cases[] = {
		{ core::vector3df(0, 1, 0), core::vector3df(0, 1, 0), core::vector3df(-1, 0, 0), core::vector3df(0, 0, 1) },
		{ core::vector3df(0, -3, 0), core::vector3df(0, -1, 0), core::vector3df(-1, 0, 0), core::vector3df(0, 0, -1) },
		// Without a Y component the helper axis is Y: the Y-Z plane for an X normal.
		{ core::vector3df(1, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, -1, 0), core::vector3df(0, 0, -1) },
		{ core::vector3df(0, 0, 2), core::vector3df(0, 0, 1), core::vector3df(0, -1, 0), core::vector3df(1, 0, 0) },
	};
	for (const auto& c : cases)
	{
		CVexelAnimatorFlyCircle circle(0, core::vector3df(0, 0, 0), 1, 0.001f, c.Direction);
		SCOPED_TRACE(testing::Message() << "direction " << c.Direction.X << "," << c.Direction.Y << "," << c.Direction.Z);
		EXPECT_TRUE(vectorsNear(c.Normalized, circle.getDirection()));
		EXPECT_TRUE(vectorsNear(c.U, circle.getU()));
		EXPECT_TRUE(vectorsNear(c.V, circle.getV()));
	}

	// A slanted normal still gives an orthonormal frame in the plane.
	CVexelAnimatorFlyCircle slanted(0, core::vector3df(0, 0, 0), 1, 0.001f, core::vector3df(1, 2, 3));
	EXPECT_NEAR(slanted.getU().getLength(), 1.0f, 1e-5f);
	EXPECT_NEAR(slanted.getV().getLength(), 1.0f, 1e-5f);
	EXPECT_NEAR(slanted.getU().dotProduct(slanted.getV()), 0.0f, 1e-5f);
	EXPECT_NEAR(slanted.getU().dotProduct(slanted.getDirection()), 0.0f, 1e-5f);
	EXPECT_NEAR(slanted.getV().dotProduct(slanted.getDirection()), 0.0f, 1e-5f);
}

// At the start the angle is 0, so the node is at centre + 10 * U = (1 - 10, 2, 3) = (-9, 2, 3). At
// 1000 ms the angle is 500 * PI / 2000 = PI / 4, which gives equal shares of U and V.
TEST_F(FlyCircleTest, PositionsAtTimes)
{
	// A quarter turn per second around (1, 2, 3), radius 10, from 500 ms.
	CVexelAnimatorFlyCircle circle(500, core::vector3df(1, 2, 3), 10, core::PI / 2000.0f, core::vector3df(0, 1, 0));
	const struct
	{
		u32 Time;
		core::vector3df Position;
	} frames[] = {
		{ 500, core::vector3df(-9, 2, 3) },
		{ 1500, core::vector3df(1, 2, 13) },
		{ 2500, core::vector3df(11, 2, 3) },
		{ 3500, core::vector3df(1, 2, -7) },
		{ 4500, core::vector3df(-9, 2, 3) },
		{ 1000, core::vector3df(1 - 10 * 0.70710678f, 2, 3 + 10 * 0.70710678f) },
		// Before the start the unsigned difference is a long time: still on the circle.
		{ 400, core::vector3df(1, 2, 3) },
	};
	for (const auto& frame : frames)
	{
		const core::vector3df pos = positionAt(circle, frame.Time);
		// For 400 ms the difference 400 - 500 wraps to 4294967196, so only the distance from the
		// centre is compared and the position in the table is not used.
		if (frame.Time < 500)
			EXPECT_NEAR(pos.getDistanceFrom(core::vector3df(1, 2, 3)), 10.0f, 0.01f);
		else
			EXPECT_TRUE(vectorsNear(frame.Position, pos, 0.01f)) << "at " << frame.Time;
	}
}

TEST_F(FlyCircleTest, StaysPreciseAfterDaysOfFlight)
{
	// 46 days at a quarter turn per second: a float angle (about 6e6 rad) would be off by 0.05 rad, half
	// a unit on this circle.
	const f32 speed = core::PI / 2000.0f;
	CVexelAnimatorFlyCircle circle(0, core::vector3df(0, 0, 0), 10, speed, core::vector3df(0, 1, 0));
	const u32 time = 4000000000u;
	// The speed is widened before the multiplication, so the product is formed in double
	// precision; only the finished cosine and sine terms are narrowed to float.
	const f64 angle = static_cast<f64>(speed) * time;
	const core::vector3df expected = circle.getU() * static_cast<f32>(10 * cos(angle))
		+ circle.getV() * static_cast<f32>(10 * sin(angle));
	EXPECT_TRUE(vectorsNear(expected, positionAt(circle, time), 0.001f));
}

//! The angle of every frame, however the clock moves, is the one turn of double precision taken afresh
//! (the behavior keeps the whole turns between frames): positions equal to the bit.
TEST_F(FlyCircleTest, KeptWholeTurnsGiveTheAngleTakenAfresh)
{
	const f64 fullTurn = 2.0 * core::PI64;
	const struct
	{
		const char* Name;
		f32 Speed;
		std::vector<u32> Times;
	} cases[] = {
		{ "forward across many turns", 0.01f, { 100, 600, 700, 1328, 1329, 5000, 90000, 90016 } },
		{ "backwards in time", 0.01f, { 90000, 1328, 100, 1329, 700 } },
		{ "negative speed", -0.004f, { 100, 2000, 4000, 1000, 3999 } },
		{ "no speed", 0.0f, { 100, 5000 } },
		{ "before the start: a long unsigned time", 0.001f, { 50, 99, 100 } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// One circle serves all times of a case, so whatever it keeps from one frame is carried
		// into the next. The order of the times is therefore part of the test.
		CVexelAnimatorFlyCircle circle(100, core::vector3df(1, 2, 3), 10, c.Speed, core::vector3df(0, 1, 0));
		for (u32 time : c.Times)
		{
			// The subtraction is unsigned, as 100 is the start time: a time of 50 gives 4294967246
			// ms.
			const f64 t = static_cast<f64>(c.Speed) * static_cast<f64>(time - 100u);
			const f64 turns = t * (1.0 / fullTurn);
			// The cast to s64 cuts towards zero, so a negative speed leaves a negative rest. At
			// -0.004 and time 4000, t is about -15.6, or -2.48 turns; taking off -2 turns leaves
			// about -3.03 rad.
			const f32 angle = static_cast<f32>(t - static_cast<f64>(static_cast<s64>(turns)) * fullTurn);
			const core::vector3df expected =
				core::vector3df(1, 2, 3) + (circle.getU() * cosf(angle) + circle.getV() * sinf(angle)) * 10.0f;
			const core::vector3df got = positionAt(circle, time);
			// Compared without a tolerance, so the expected value has to be computed in the same
			// steps and precisions as the behavior's.
			EXPECT_EQ(expected.X, got.X) << "at " << time;
			EXPECT_EQ(expected.Y, got.Y) << "at " << time;
			EXPECT_EQ(expected.Z, got.Z) << "at " << time;
		}
	}
}

TEST_F(FlyCircleTest, LoadedXNormalCirclesInTheYZPlane)
{
	CVexelAnimatorFlyCircle written(0, core::vector3df(5, 0, 0), 4, 0.002f, core::vector3df(1, 0, 0));
	CVexelAnimatorFlyCircle read(0, core::vector3df(0, 0, 0), 10, 0.001f, core::vector3df(0, 1, 0));
	EXPECT_TRUE(readPayload(test::payloadOf(written), read));
	// Steps of 0.5 rad up to 7.5 rad, a little more than one full turn.
	for (u32 t = 0; t < 4000; t += 250)
	{
		const core::vector3df pos = positionAt(read, t);
		EXPECT_FLOAT_EQ(pos.X, 5.0f) << "at " << t;
		EXPECT_NEAR(pos.getDistanceFrom(core::vector3df(5, 0, 0)), 4.0f, 0.001f) << "at " << t;
	}
}

TEST_F(FlyCircleTest, PayloadRoundTripAndShortPayload)
{
	CVexelAnimatorFlyCircle written(0, core::vector3df(1, -2, 3), 7.5f, 0.004f, core::vector3df(0, 0, -1));
	const std::vector<u8> bytes = test::payloadOf(written);
	// Eight 4-byte floats: three each for centre and direction, then radius and speed. U and V are
	// not among them, so reading has to rebuild them from the direction.
	EXPECT_EQ(bytes.size(), 32u);
	CVexelAnimatorFlyCircle read(0, core::vector3df(0, 0, 0), 10, 0.001f, core::vector3df(0, 1, 0));
	EXPECT_TRUE(readPayload(bytes, read));
	EXPECT_EQ(read.getCenter(), written.getCenter());
	EXPECT_EQ(read.getDirection(), written.getDirection());
	EXPECT_EQ(read.getRadius(), written.getRadius());
	EXPECT_EQ(read.getSpeed(), written.getSpeed());
	EXPECT_TRUE(vectorsNear(written.getU(), read.getU()));
	EXPECT_TRUE(vectorsNear(written.getV(), read.getV()));

	// Centre and direction only: radius and speed keep their values, the plane follows the new normal.
	CVexelAnimatorFlyCircle cut(0, core::vector3df(0, 0, 0), 10, 0.001f, core::vector3df(0, 1, 0));
	// 24 bytes end exactly after the two vectors. Only the state left behind is checked, not the
	// result of the read.
	readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + 24), cut);
	EXPECT_EQ(cut.getCenter(), core::vector3df(1, -2, 3));
	EXPECT_FLOAT_EQ(cut.getRadius(), 10.0f);
	EXPECT_FLOAT_EQ(cut.getSpeed(), 0.001f);
	EXPECT_TRUE(vectorsNear(written.getV(), cut.getV()));
}

TEST_F(FlyCircleTest, AttributesRestartTheCircleAndMendAZeroNormal)
{
	CVexelAnimatorFlyCircle written(900, core::vector3df(1, 2, 3), 6, 0.003f, core::vector3df(0, 0, 1));
	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes);
	for (const c8* name : { "Center", "Radius", "Speed", "Direction" })
		EXPECT_TRUE(attributes->existsAttribute(name)) << name;
	// Four attributes and no start time among them, so a loaded circle cannot take over the
	// writer's 900.
	EXPECT_EQ(attributes->getAttributeCount(), 4u);

	CVexelAnimatorFlyCircle read(900, core::vector3df(0, 0, 0), 10, 0.001f, core::vector3df(0, 1, 0));
	read.deserializeAttributes(attributes);
	EXPECT_EQ(read.getCenter(), core::vector3df(1, 2, 3));
	EXPECT_FLOAT_EQ(read.getRadius(), 6.0f);
	EXPECT_FLOAT_EQ(read.getSpeed(), 0.003f);
	EXPECT_TRUE(vectorsNear(written.getU(), read.getU()));
	EXPECT_EQ(read.getStartTime(), 0u) << "setting attributes restarts the circle";

	// The direction was (0, 0, 1) after the first load, so getting (0, 1, 0) shows a fallback to
	// the default normal and not a kept value. The radius, in contrast, keeps its earlier 6.
	attributes->setAttribute("Direction", core::vector3df(0, 0, 0));
	attributes->setAttribute("Radius", std::numeric_limits<f32>::infinity());
	read.deserializeAttributes(attributes);
	EXPECT_EQ(read.getDirection(), core::vector3df(0, 1, 0));
	EXPECT_TRUE(vectorsNear(core::vector3df(-1, 0, 0), read.getU()));
	EXPECT_FLOAT_EQ(read.getRadius(), 6.0f) << "a radius that is not finite is not taken";
	attributes->drop();
}

// Unlike attributes, a clone keeps the start time; with another one it would be at a different
// angle from its source at 5000 ms.
TEST_F(FlyCircleTest, CloneCopiesEverythingWithTheStartTime)
{
	CVexelAnimatorFlyCircle circle(1234, core::vector3df(1, 2, 3), 6, 0.003f, core::vector3df(1, 0, 0));
	CVexelAnimatorFlyCircle* clone = dynamic_cast<CVexelAnimatorFlyCircle*>(circle.createClone(Node, Manager));
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(clone->getCenter(), circle.getCenter());
	EXPECT_EQ(clone->getDirection(), circle.getDirection());
	EXPECT_EQ(clone->getRadius(), circle.getRadius());
	EXPECT_EQ(clone->getSpeed(), circle.getSpeed());
	EXPECT_EQ(clone->getStartTime(), 1234u);
	EXPECT_TRUE(vectorsNear(positionAt(circle, 5000), positionAt(*clone, 5000)));
	// Releases the reference that createClone gave to the caller.
	clone->drop();
}

} // namespace
