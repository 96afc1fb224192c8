/*
 * Checks the actions that change a scene node's visibility, position, rotation and scale. Most
 * tests fill in an action's public fields, execute it and compare the node with an expected value,
 * often from a table of cases. Timed changes attach a behavior to the node instead, and the test
 * drives it by setting the stopped timer, which starts at 1000 ms. The later tests carry settings
 * through the binary payload and through named attributes, create and clone actions with the
 * factory, and pin the default values that other tests here depend on.
 */
#include "ActionNodeTestSupport.h"

#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionChangeSceneNodeRotation.h"
#include "actions/CPMActionChangeSceneNodeScale.h"
#include "actions/CPMActionFactory.h"
#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorFlyStraight.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "nodes/CVexelCameraSceneNode.h"

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

using ActionNodeTransformTest = ActionNodeFixture;

// Compares each component with a small tolerance, because turned directions and interpolated
// values are seldom exact in floating point. The text names the table case or the moment that
// failed.
void expectNear(const core::vector3df& actual, const core::vector3df& expected, const char* what)
{
	EXPECT_NEAR(actual.X, expected.X, 1e-3f) << what;
	EXPECT_NEAR(actual.Y, expected.Y, 1e-3f) << what;
	EXPECT_NEAR(actual.Z, expected.Z, 1e-3f) << what;
}

TEST_F(ActionNodeTransformTest, VisibilityModesAndTargets)
{
	// Each case checks both nodes, so a change to the wrong one shows up too. PassCurrent and
	// PassManager choose between the real pointer and null; either null leaves both nodes alone,
	// even when id 20 could be found.
	struct SCase
	{
		const char* What;
		s32 Mode;
		SPMTargetNodeReference Target;
		bool PassCurrent;
		bool PassManager;
		bool TargetVisible;
		bool CurrentVisible;
	};
	// Target node id 20 (visible), current node id 21 (visible) at the start of each case.
	const SCase cases[] = {
		{ "hide by id", 0, { 20, false }, true, true, false, true },
		{ "show by id", 1, { 20, false }, true, true, true, true },
		{ "toggle by id", 2, { 20, false }, true, true, false, true },
		{ "unknown mode", 7, { 20, false }, true, true, true, true },
		{ "current node wins over id", 0, { 20, true }, true, true, true, false },
		{ "id -1", 0, { -1, false }, true, true, true, true },
		{ "unknown id", 0, { 99, false }, true, true, true, true },
		{ "no current node", 0, { 20, false }, false, true, true, true },
		{ "no scene manager", 0, { 20, false }, true, false, true, true },
	};
	for (const SCase& c : cases)
	{
		// Removes the nodes of the case before. Otherwise the lookup of id 20 could find an older
		// node that an earlier case had already hidden.
		Manager->clear();
		scene::ISceneNode* target = addNode(20, "target");
		scene::ISceneNode* current = addNode(21, "current");
		CPMActionMakeSceneNodeInvisible action;
		action.Mode = c.Mode;
		action.Target = c.Target;
		action.execute(c.PassCurrent ? current : 0, c.PassManager ? Manager : 0);
		EXPECT_EQ(target->isVisible(), c.TargetVisible) << c.What;
		EXPECT_EQ(current->isVisible(), c.CurrentVisible) << c.What;
	}
}

TEST_F(ActionNodeTransformTest, VisibilityShowsHiddenNodeAndToggleTwiceRestores)
{
	scene::ISceneNode* node = addNode(20);
	node->setVisible(false);
	CPMActionMakeSceneNodeInvisible action;
	action.Target = SPMTargetNodeReference(20, false);
	// Mode is left at its default, 2, which toggles: hidden becomes visible here, and the second
	// call hides the node again.
	action.execute(node, Manager);
	EXPECT_TRUE(node->isVisible());
	action.execute(node, Manager);
	EXPECT_FALSE(node->isVisible());
	action.Mode = 1;
	// The node is hidden at this point, so mode 1 has a visible effect to check.
	action.execute(node, Manager);
	EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionNodeTransformTest, PositionTypesImmediate)
{
	// Relative is read only for type 2. There the vector is added to the other node's position
	// without being turned: relative to the current node, (1, 2, 3) plus (0, 1, 0) gives (1, 3, 3)
	// despite the 90 degree rotation. For type 3 the node moves 4 units along its facing
	// direction, from Z 3 to Z -1. A missing reference, a missing impact point or an unknown type
	// leaves the position as it was.
	struct SCase
	{
		const char* What;
		s32 Type;
		core::vector3df Vector;
		SPMTargetNodeReference Relative;
		core::vector3df Expected;
	};
	// The node is at (1, 2, 3), rotated 90 degrees about Y; node 30 (relative) is at (10, 0, 0).
	const SCase cases[] = {
		{ "fixed", 0, { 5, 6, 7 }, {}, { 5, 6, 7 } },
		{ "move by vector", 1, { 1, 1, 1 }, {}, { 2, 3, 4 } },
		{ "relative to node", 2, { 0, 1, 0 }, { 30, false }, { 10, 1, 0 } },
		{ "relative to the current node", 2, { 0, 1, 0 }, { -1, true }, { 1, 3, 3 } },
		{ "relative to a missing node", 2, { 0, 1, 0 }, { 99, false }, { 1, 2, 3 } },
		{ "relative to no node", 2, { 0, 1, 0 }, { -1, false }, { 1, 2, 3 } },
		// (1, 0, 0) turned 90 degrees about Y points to -Z in Irrlicht's left-handed frame.
		{ "facing direction", 3, { 0, 0, 4 }, {}, { 1, 2, -1 } },
		{ "bullet impact without a shot", 5, { 1, 1, 1 }, {}, { 1, 2, 3 } },
		{ "unknown type", 9, { 5, 5, 5 }, {}, { 1, 2, 3 } },
	};
	for (const SCase& c : cases)
	{
		Manager->clear();
		scene::ISceneNode* node = addNode(20, "node", core::vector3df(1, 2, 3));
		node->setRotation(core::vector3df(0, 90, 0));
		// Setting the rotation changes only the relative transformation. The absolute one is
		// brought up to date here, so that a direction or position taken from it already includes
		// the turn.
		node->updateAbsolutePosition();
		addNode(30, "relative", core::vector3df(10, 0, 0));
		CPMActionChangeSceneNodePosition action;
		action.Target = SPMTargetNodeReference(-1, true);
		action.PositionType = c.Type;
		action.Vector = c.Vector;
		action.RelativeNode = c.Relative;
		action.execute(node, Manager);
		expectNear(node->getPosition(), c.Expected, c.What);
		// A change without the animated flag is written straight to the node, so no behavior may
		// be left behind.
		EXPECT_TRUE(node->getAnimators().empty()) << c.What;
	}
}

TEST_F(ActionNodeTransformTest, PositionBulletImpactFromSceneParameters)
{
	scene::ISceneNode* node = addNode(20);
	// The impact point reaches the action through the scene manager's parameters under this name.
	// The vector is added to it: (4, 5, 6) plus (0, 1, 0) is (4, 6, 6). Where the attribute is
	// absent, as in the table of the previous test, the node stays put.
	Manager->getParameters()->setAttribute("BulletPositionImpact", core::vector3df(4, 5, 6));
	CPMActionChangeSceneNodePosition action;
	action.Target = SPMTargetNodeReference(20, false);
	action.PositionType = 5;
	action.Vector = core::vector3df(0, 1, 0);
	action.execute(node, Manager);
	expectNear(node->getPosition(), core::vector3df(4, 6, 6), "impact + vector");
}

TEST_F(ActionNodeTransformTest, PositionFacingDirectionOfVexelCameraGoesToItsTarget)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, 40,
		core::vector3df(0, 0, 0), core::vector3df(100, 0, 0));
	camera->drop();
	// This turn would send an ordinary node towards -Z, to (0, 0, -5). The camera must ignore it
	// and head for its target at (100, 0, 0), so 5 units end at (5, 0, 0).
	camera->setRotation(core::vector3df(0, 90, 0));
	camera->updateAbsolutePosition();
	CPMActionChangeSceneNodePosition action;
	action.Target = SPMTargetNodeReference(40, false);
	action.PositionType = 3;
	action.Vector = core::vector3df(0, 0, 5);
	action.execute(camera, Manager);
	expectNear(camera->getPosition(), core::vector3df(5, 0, 0), "5 units towards the target");
}

TEST_F(ActionNodeTransformTest, PositionRandomAreaStaysInsideCornersGivenInAnyOrder)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionChangeSceneNodePosition action;
	action.Target = SPMTargetNodeReference(20, false);
	action.PositionType = 4;
	// The two corners are mixed on purpose: Vector has the larger X and MaxPosition the larger Z.
	// The action has to sort each axis by itself, and Y, equal in both corners, has to come out as
	// exactly 0.
	action.Vector = core::vector3df(10, 0, 0);
	action.MaxPosition = core::vector3df(0, 0, 10);
	bool moved = false;
	for (int i = 0; i < 50; ++i)
	{
		action.execute(node, Manager);
		const core::vector3df p = node->getPosition();
		EXPECT_GE(p.X, 0.f);
		EXPECT_LT(p.X, 10.f);
		EXPECT_EQ(p.Y, 0.f);
		EXPECT_GE(p.Z, 0.f);
		EXPECT_LT(p.Z, 10.f);
		// The node starts at the origin, which lies within the checked bounds. Without this flag
		// an action that did nothing would pass every check in the loop.
		moved = moved || p.X != 0.f || p.Z != 0.f;
	}
	EXPECT_TRUE(moved) << "the position is drawn at random";
}

TEST_F(ActionNodeTransformTest, PositionAnimatedFliesThereAndLeaves)
{
	scene::ISceneNode* node = addNode(20, "node", core::vector3df(0, 0, 0));
	CPMActionChangeSceneNodePosition action;
	action.Target = SPMTargetNodeReference(20, false);
	action.Vector = core::vector3df(100, 0, 0);
	action.Animated = true;
	action.MoveTime = 1000;
	// The move starts at the timer's current 1000 ms and lasts 1000 ms, so it ends at 2000. At
	// 1500 half the time has passed, and half of 100 units is 50.
	action.execute(node, Manager);
	expectNear(node->getPosition(), core::vector3df(0, 0, 0), "not moved at once");
	ASSERT_EQ(node->getAnimators().size(), 1u);
	animate(node, 1500);
	expectNear(node->getPosition(), core::vector3df(50, 0, 0), "half way");
	animate(node, 2000);
	expectNear(node->getPosition(), core::vector3df(100, 0, 0), "arrived");
	EXPECT_TRUE(node->getAnimators().empty()) << "the behavior leaves when done";
	// Only the behavior goes away on arrival; the node must still be found in the scene by its id.
	EXPECT_EQ(Manager->getSceneNodeFromId(20), node) << "the node is not deleted";
}

TEST_F(ActionNodeTransformTest, PositionAnimatedWithTimeZeroIsImmediate)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionChangeSceneNodePosition action;
	action.Target = SPMTargetNodeReference(20, false);
	action.Vector = core::vector3df(7, 0, 0);
	action.Animated = true;
	// A time of zero makes the action ignore the animated flag and set the position directly. The
	// rotation action differs: with zero time it still attaches a behavior.
	action.MoveTime = 0;
	action.execute(node, Manager);
	expectNear(node->getPosition(), core::vector3df(7, 0, 0), "set at once");
	EXPECT_TRUE(node->getAnimators().empty());
}

TEST_F(ActionNodeTransformTest, PositionAnimatedToMissingRelativeNodeMovesInPlace)
{
	scene::ISceneNode* node = addNode(20, "node", core::vector3df(3, 0, 0));
	CPMActionChangeSceneNodePosition action;
	action.Target = SPMTargetNodeReference(20, false);
	action.PositionType = 2;
	action.RelativeNode = SPMTargetNodeReference(99, false);
	action.Animated = true;
	// With no relative node to be found, the animated path still attaches a behavior, but its
	// destination is the node's own position. MoveTime keeps its default of 1000, so 1500 is the
	// middle of the move and would reveal any drift.
	action.execute(node, Manager);
	ASSERT_EQ(node->getAnimators().size(), 1u);
	animate(node, 1500);
	expectNear(node->getPosition(), core::vector3df(3, 0, 0), "in place");
}

TEST_F(ActionNodeTransformTest, RotationImmediateTypes)
{
	struct SCase
	{
		const char* What;
		s32 Type;
		core::vector3df Expected;
	};
	// From the starting rotation (10, 0, 0), adding (0, 45, 0) gives (10, 45, 0). An unknown type
	// sets the rotation to zero, whereas the position and scale actions leave the node unchanged
	// in that case.
	const SCase cases[] = {
		{ "absolute", 0, { 0, 45, 0 } },
		{ "add", 1, { 10, 45, 0 } },
		{ "unknown type resets", 5, { 0, 0, 0 } },
	};
	for (const SCase& c : cases)
	{
		Manager->clear();
		scene::ISceneNode* node = addNode(20);
		node->setRotation(core::vector3df(10, 0, 0));
		CPMActionChangeSceneNodeRotation action;
		action.Target = SPMTargetNodeReference(-1, true);
		action.RotationType = c.Type;
		action.Vector = core::vector3df(0, 45, 0);
		action.execute(node, Manager);
		expectNear(node->getRotation(), c.Expected, c.What);
	}
}

TEST_F(ActionNodeTransformTest, RotationAnimatedTurnsOverTimeAndLeaves)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionChangeSceneNodeRotation action;
	action.Target = SPMTargetNodeReference(20, false);
	action.Vector = core::vector3df(0, 90, 0);
	action.Animated = true;
	action.RotateTime = 1000;
	action.execute(node, Manager);
	expectNear(node->getRotation(), core::vector3df(0, 0, 0), "not turned at once");
	ASSERT_EQ(node->getAnimators().size(), 1u);
	// The cast is unchecked. It relies on the size check above and on the rotation action
	// attaching exactly this behavior class.
	CVexelAnimatorRotation* behavior = static_cast<CVexelAnimatorRotation*>(*node->getAnimators().begin());
	EXPECT_TRUE(behavior->isTimedMode());
	// Start time 1000 plus RotateTime 1000.
	EXPECT_EQ(behavior->getEndTime(), 2000u);
	animate(node, 1500);
	expectNear(node->getRotation(), core::vector3df(0, 45, 0), "half way");
	animate(node, 2000);
	expectNear(node->getRotation(), core::vector3df(0, 90, 0), "at the end");
	// One millisecond past the end, because this behavior is expected to leave only after its end
	// time. The one used for moving is already gone at exactly the end.
	animate(node, 2001);
	EXPECT_TRUE(node->getAnimators().empty()) << "the behavior leaves after the end";
}

TEST_F(ActionNodeTransformTest, RotationAnimatedWithTimeZeroNeverChangesTheNode)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionChangeSceneNodeRotation action;
	action.Target = SPMTargetNodeReference(20, false);
	action.Vector = core::vector3df(0, 90, 0);
	action.Animated = true;
	// With zero time the behavior is attached, yet it must not turn the node, neither at the start
	// time nor long after it.
	action.RotateTime = 0;
	action.execute(node, Manager);
	ASSERT_EQ(node->getAnimators().size(), 1u);
	animate(node, 1000);
	animate(node, 5000);
	expectNear(node->getRotation(), core::vector3df(0, 0, 0), "unchanged");
}

TEST_F(ActionNodeTransformTest, ScaleTypes)
{
	struct SCase
	{
		const char* What;
		s32 Type;
		core::vector3df Expected;
	};
	// Type 1 multiplies component by component: (2, 1, 2) times (2, 3, 4) is (4, 3, 8). An unknown
	// type keeps the starting scale.
	const SCase cases[] = {
		{ "absolute", 0, { 2, 3, 4 } },
		{ "multiply", 1, { 4, 3, 8 } },
		{ "unknown type", 2, { 2, 1, 2 } },
	};
	for (const SCase& c : cases)
	{
		Manager->clear();
		scene::ISceneNode* node = addNode(20);
		node->setScale(core::vector3df(2, 1, 2));
		CPMActionChangeSceneNodeScale action;
		action.Target = SPMTargetNodeReference(20, false);
		action.ScaleType = c.Type;
		action.Vector = core::vector3df(2, 3, 4);
		action.execute(node, Manager);
		expectNear(node->getScale(), c.Expected, c.What);
	}
}

TEST_F(ActionNodeTransformTest, PayloadsRoundTrip)
{
	CPMActionMakeSceneNodeInvisible visibility;
	visibility.Mode = 1;
	// Id and flag are both set to values other than their defaults, so a reader that dropped
	// either one would fail the comparison.
	visibility.Target = SPMTargetNodeReference(42, true);
	CPMActionMakeSceneNodeInvisible visibilityRead;
	roundTrip(visibility, visibilityRead);
	EXPECT_EQ(visibilityRead.Mode, 1);
	EXPECT_EQ(visibilityRead.Target, visibility.Target);
	// The round trip would still pass if writer and reader agreed on an extra field, so the size
	// is pinned separately.
	EXPECT_EQ(payload(visibility).size(), 13u);

	// The position payload has two optional parts: MaxPosition is present only for type 4, and the
	// time only when animated. The four combinations cover each part both present and absent.
	for (s32 type : { 0, 4 })
		for (bool animated : { false, true })
		{
			CPMActionChangeSceneNodePosition position;
			position.PositionType = type;
			position.Target = SPMTargetNodeReference(11, false);
			position.Vector = core::vector3df(1, 2, 3);
			position.MaxPosition = core::vector3df(4, 5, 6);
			position.RelativeNode = SPMTargetNodeReference(12, true);
			position.Animated = animated;
			position.MoveTime = 250;
			CPMActionChangeSceneNodePosition read;
			roundTrip(position, read);
			EXPECT_EQ(read.PositionType, type);
			EXPECT_EQ(read.Target, position.Target);
			EXPECT_EQ(read.Vector, position.Vector);
			// Values that are not written keep the reader's defaults, a zero vector here and 1000
			// ms for the time, even though the writer held others.
			EXPECT_EQ(read.MaxPosition, type == 4 ? position.MaxPosition : core::vector3df());
			EXPECT_EQ(read.RelativeNode, position.RelativeNode);
			EXPECT_EQ(read.Animated, animated);
			EXPECT_EQ(read.MoveTime, animated ? 250 : 1000);
			// The smallest record, type 0 without animation, takes 30 bytes. Type 4 adds 12 for
			// the second corner and animation adds 4, which makes 46 at most.
			EXPECT_EQ(payload(position).size(), 4u + 4 + 1 + 12 + (type == 4 ? 12 : 0) + 1 + 4 + 4 + (animated ? 4 : 0));
		}

	CPMActionChangeSceneNodeRotation rotation;
	rotation.RotationType = 1;
	rotation.Target = SPMTargetNodeReference(13, false);
	rotation.Vector = core::vector3df(0, 30, 0);
	rotation.Animated = true;
	rotation.RotateTime = 77;
	CPMActionChangeSceneNodeRotation rotationRead;
	roundTrip(rotation, rotationRead);
	EXPECT_EQ(rotationRead.RotationType, 1);
	EXPECT_EQ(rotationRead.Target, rotation.Target);
	EXPECT_EQ(rotationRead.Vector, rotation.Vector);
	EXPECT_TRUE(rotationRead.Animated);
	EXPECT_EQ(rotationRead.RotateTime, 77);

	CPMActionChangeSceneNodeScale scale;
	scale.ScaleType = 1;
	scale.Target = SPMTargetNodeReference(14, false);
	scale.Vector = core::vector3df(2, 2, 2);
	CPMActionChangeSceneNodeScale scaleRead;
	roundTrip(scale, scaleRead);
	EXPECT_EQ(scaleRead.ScaleType, 1);
	EXPECT_EQ(scaleRead.Target, scale.Target);
	EXPECT_EQ(scaleRead.Vector, scale.Vector);
}

TEST_F(ActionNodeTransformTest, AnimatedFlagIsBitZero)
{
	// Flag word 3: only bit 0 counts, and the time follows.
	const std::vector<u8> bytes = writeBytes([](CVexelSerializer& w) {
		// The record is written by hand to get a flag word that the action is not asked to write
		// itself. The order is type, target id, current node flag, vector, flag word and time.
		w.writeInt(0);
		w.writeInt(-1);
		w.writeBool(false);
		w.writeVector3(core::vector3df(0, 0, 0));
		// 3 has bits 0 and 1 set. A reader that compared the whole word with 1 would take the
		// rotation as not animated.
		w.writeInt(3);
		w.writeInt(500);
	});
	io::IReadFile* file = createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	file->drop();
	CPMActionChangeSceneNodeRotation rotation;
	rotation.readData(reader);
	EXPECT_TRUE(rotation.Animated);
	EXPECT_EQ(rotation.RotateTime, 500);
	EXPECT_EQ(reader->getBytesLeft(), 0);
	reader->drop();
}

TEST_F(ActionNodeTransformTest, AttributeNamesAndLiterals)
{
	// The reference is written to the attributes as a node name, so a node with id 20 has to exist
	// for "box" to appear.
	addNode(20, "box");
	io::IAttributes* attributes = createAttributes();

	CPMActionMakeSceneNodeInvisible visibility;
	visibility.Mode = 0;
	visibility.Target = SPMTargetNodeReference(20, false);
	visibility.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Visibility change type").c_str(), "Make Invisible");
	EXPECT_STREQ(attributes->getAttributeAsString("Change which SceneNode").c_str(), "box");
	attributes->setAttribute("Visibility change type", "Toggle Visibility");
	CPMActionMakeSceneNodeInvisible visibilityRead;
	visibilityRead.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(visibilityRead.Mode, 2);

	// The one Vector field is stored under a name that depends on the type, for example
	// "MinPosition" for the random area, where it is the first corner. VectorName holds the name
	// expected for each type.
	struct SPositionCase
	{
		s32 Type;
		const char* Literal;
		const char* VectorName;
	};
	const SPositionCase positionCases[] = {
		{ 0, "Set fixed 3D Position", "Position" },
		{ 1, "Move by a vector", "Vector" },
		{ 2, "Set relative to a scene node", "Position" },
		{ 3, "Move by vector into facing direction", "Vector" },
		{ 4, "Set to random position in area", "MinPosition" },
		{ 5, "Set relative to last bullet impact", "Vector" },
	};
	for (const SPositionCase& c : positionCases)
	{
		// Names left by the previous type would upset the checks below that "MaxPosition" and the
		// relative node appear only for their own type.
		attributes->clear();
		CPMActionChangeSceneNodePosition position;
		position.PositionType = c.Type;
		position.Vector = core::vector3df(1, 2, 3);
		position.MaxPosition = core::vector3df(7, 8, 9);
		position.Animated = true;
		position.MoveTime = 300;
		position.serializeAttributes(attributes, Manager);
		EXPECT_STREQ(attributes->getAttributeAsString("Set position type").c_str(), c.Literal);
		EXPECT_EQ(attributes->getAttributeAsVector3d(c.VectorName), core::vector3df(1, 2, 3)) << c.Literal;
		EXPECT_EQ(attributes->existsAttribute("MaxPosition"), c.Type == 4) << c.Literal;
		EXPECT_EQ(attributes->existsAttribute("Relative to which SceneNode"), c.Type == 2) << c.Literal;
		EXPECT_TRUE(attributes->getAttributeAsBool("Move Animated"));
		EXPECT_EQ(attributes->getAttributeAsInt("Time to move (ms)"), 300);

		CPMActionChangeSceneNodePosition read;
		read.deserializeAttributes(attributes, Manager);
		EXPECT_EQ(read.PositionType, c.Type);
		EXPECT_EQ(read.Vector, position.Vector) << c.Literal;
		// For other types no second corner was stored, so the reader keeps its zero vector instead
		// of (7, 8, 9).
		EXPECT_EQ(read.MaxPosition, c.Type == 4 ? position.MaxPosition : core::vector3df()) << c.Literal;
		EXPECT_TRUE(read.Animated);
		EXPECT_EQ(read.MoveTime, 300);
	}

	// "Vector" wins over "Position"; a negative time becomes 0.
	attributes->clear();
	attributes->addVector3d("Position", core::vector3df(1, 1, 1));
	attributes->addVector3d("Vector", core::vector3df(2, 2, 2));
	attributes->addInt("Time to move (ms)", -5);
	CPMActionChangeSceneNodePosition both;
	both.deserializeAttributes(attributes, Manager);
	// Both names can be present in one set, since different types use different ones; the order in
	// which they were added does not decide.
	EXPECT_EQ(both.Vector, core::vector3df(2, 2, 2));
	EXPECT_EQ(both.MoveTime, 0);

	attributes->clear();
	CPMActionChangeSceneNodeRotation rotation;
	rotation.RotationType = 1;
	rotation.Animated = false;
	rotation.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Set rotation type").c_str(), "Rotate by the rotation");
	EXPECT_TRUE(attributes->existsAttribute("Vector"));
	EXPECT_FALSE(attributes->getAttributeAsBool("Rotate Animated"));
	EXPECT_FALSE(attributes->existsAttribute("Time to rotate (ms)"));
	// The time was left out while the animation was off, so it is added by hand. It is read even
	// though the flag is still false, and -1 is raised to 0; had it been skipped, the default of
	// 1000 would remain.
	attributes->addInt("Time to rotate (ms)", -1);
	attributes->setAttribute("Set rotation type", "Set absolute rotation");
	CPMActionChangeSceneNodeRotation rotationRead;
	// Starts at the other type, so the 0 checked below must come from the literal and not from the
	// default.
	rotationRead.RotationType = 1;
	rotationRead.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(rotationRead.RotationType, 0);
	EXPECT_EQ(rotationRead.RotateTime, 0);

	attributes->clear();
	CPMActionChangeSceneNodeScale scale;
	scale.ScaleType = 1;
	scale.Target = SPMTargetNodeReference(-1, true);
	scale.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Set scale type").c_str(), "Scale by the vector");
	EXPECT_STREQ(attributes->getAttributeAsString("Change which SceneNode").c_str(), PM_CURRENT_NODE_LITERAL);
	attributes->setAttribute("Set scale type", "Set absolute scale");
	CPMActionChangeSceneNodeScale scaleRead;
	// Preset for the same reason as in the rotation part: only reading the literal can bring it to
	// 0.
	scaleRead.ScaleType = 1;
	scaleRead.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(scaleRead.ScaleType, 0);
	EXPECT_TRUE(scaleRead.Target.UseCurrentNode);
	attributes->drop();
}

TEST_F(ActionNodeTransformTest, FactoryRowsMakeTheClasses)
{
	// Every type listed must have a factory row; a missing one gives null and ends the test at the
	// assertion.
	const s32 types[] = { PM_ACTION_MAKE_SCENE_NODE_INVISIBLE, PM_ACTION_CHANGE_SCENE_NODE_POSITION,
		PM_ACTION_CHANGE_SCENE_NODE_ROTATION, PM_ACTION_CHANGE_SCENE_NODE_SCALE, PM_ACTION_CHANGE_SCENE_NODE_TEXTURE,
		PM_ACTION_SET_SCENE_NODE_ANIMATION, PM_ACTION_SET_ACTIVE_CAMERA, PM_ACTION_SET_CAMERA_TARGET,
		PM_ACTION_SET_OVERLAY_TEXT, PM_ACTION_CLONE_SCENE_NODE, PM_ACTION_DELETE_SCENE_NODE };
	for (s32 type : types)
	{
		IPMAction* action = CPMActionFactory::createAction(type, 0, 0);
		ASSERT_TRUE(action) << type;
		EXPECT_EQ(action->getType(), type);
		IPMAction* copy = action->clone();
		EXPECT_EQ(copy->getType(), type);
		// Comparing payloads checks the settings through the base interface, without knowing the
		// concrete class. It covers what the action writes for its default settings.
		EXPECT_EQ(payload(*copy), payload(*action)) << "clone copies the settings, type " << type;
		// The clone carries a reference of its own, so both objects are dropped.
		copy->drop();
		action->drop();
	}
}

// Other tests here rely on these values: the toggle test never sets Mode before its first call,
// and the move with a missing relative node counts on 1000 ms. An id of -1 with the flag off
// refers to no node, so a fresh action changes nothing until it is given a target.
TEST_F(ActionNodeTransformTest, DefaultsMatchTheRecord)
{
	CPMActionMakeSceneNodeInvisible visibility;
	EXPECT_EQ(visibility.Mode, 2);
	EXPECT_EQ(visibility.Target, SPMTargetNodeReference(-1, false));
	CPMActionChangeSceneNodePosition position;
	EXPECT_EQ(position.PositionType, 0);
	EXPECT_FALSE(position.Animated);
	EXPECT_EQ(position.MoveTime, 1000);
	EXPECT_EQ(position.RelativeNode, SPMTargetNodeReference(-1, false));
	CPMActionChangeSceneNodeRotation rotation;
	EXPECT_EQ(rotation.RotateTime, 1000);
}

} // namespace
