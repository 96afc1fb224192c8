// The proximity trigger fires when the camera (or a chosen node) comes within Distance of its node, or
// leaves it, and runs its list with that other node as the current node.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorOnCollide.h"

using namespace irr;
using namespace prismora;

namespace
{

// Moves the camera or another node to set distances from the trigger's node, one frame per
// position, and counts the runs logged. The trigger compares each frame with the nearness it
// remembered from the one before, so the order of the positions decides what fires. Further tests
// cover the choice of the other node, cloning and the attributes.
class TriggerProximityTest : public test::CTriggerFixture
{
protected:
	void SetUp() override
	{
		CTriggerFixture::SetUp();
		// Id 5 lets a later test point the trigger at its own node.
		Node = Manager->addEmptySceneNode(0, 5);
		Trigger = new CVexelAnimatorOnCollide(Manager);
		CPMActionHandler* list = makeList(1);
		Trigger->setAction(list);
		list->drop();
		Node->addAnimator(Trigger);
		Trigger->drop();
	}

	//! Puts the other node on the X axis at a distance from the trigger's node and draws a frame.
	void stepAt(scene::ISceneNode* other, f32 distance)
	{
		// The trigger's node stays at the origin, so the X coordinate is the distance. The
		// absolute position is updated before the frame so that the frame already sees the move.
		other->setPosition(core::vector3df(distance, 0, 0));
		other->updateAbsolutePosition();
		frame(Timer->Real + 10);
	}

	scene::ISceneNode* Node = 0;
	CVexelAnimatorOnCollide* Trigger = 0;
};

TEST_F(TriggerProximityTest, EnterAndLeaveRules)
{
	struct SCase
	{
		const char* Name;
		s32 TriggeredWhen;
		std::vector<f32> Distances;
		size_t Fires;
	};
	// The radius is the default 10. A new trigger counts as not near: 20, 5, 5, 20, 5 enters at
	// the second and fifth steps, a first frame at 5 is already an enter, and a first frame at 20
	// is no leave. Exactly 10 is outside, so going from 5 to 10 leaves.
	const SCase cases[] = {
		{ "enters from outside", 0, { 20, 5, 5, 20, 5 }, 2 },
		{ "starts inside: fires at once", 0, { 5, 5 }, 1 },
		{ "exactly at the radius is not near", 0, { 20, 10, 9.99f }, 1 },
		{ "leaves", 1, { 5, 20, 20, 5, 20 }, 2 },
		{ "starts outside: no leave", 1, { 20, 30 }, 0 },
		{ "leaving to exactly the radius counts", 1, { 5, 10 }, 1 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Log.clear();
		// Each case needs a new trigger, because the remembered nearness would carry over from the
		// case before.
		CVexelAnimatorOnCollide* trigger = new CVexelAnimatorOnCollide(Manager);
		CPMActionHandler* list = makeList(1);
		trigger->setAction(list);
		list->drop();
		trigger->setTriggeredWhen(c.TriggeredWhen);
		// This also takes the trigger made in SetUp off the node, so the Trigger member must not
		// be used in this test.
		Node->removeAnimators();
		Node->addAnimator(trigger);
		trigger->drop();
		for (f32 d : c.Distances)
			stepAt(Camera, d);
		ASSERT_EQ(Log.size(), c.Fires);
		for (const test::SActionRun& run : Log)
			EXPECT_EQ(run.Node, Camera);
	}
}

TEST_F(TriggerProximityTest, ASceneNodeChosenById)
{
	scene::ISceneNode* other = Manager->addEmptySceneNode(0, 42);
	// Choice 1 looks for a node by id. No id is set yet, so a node at distance 5 is ignored.
	Trigger->setNearToWhat(1);
	stepAt(other, 5);
	EXPECT_TRUE(Log.empty());
	EXPECT_FALSE(Trigger->wasNear());

	Trigger->setNodeId(42);
	stepAt(other, 5);
	ASSERT_EQ(Log.size(), 1u);
	EXPECT_EQ(Log[0].Node, other);

	// Its own node is never the other node.
	Log.clear();
	Trigger->setNodeId(5);
	// Going out to 20 and back to 5 would fire again if the trigger still followed node 42.
	stepAt(other, 20);
	stepAt(other, 5);
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerProximityTest, EditorModeAndNoCameraDoNothing)
{
	setEditorMode(true);
	stepAt(Camera, 5);
	EXPECT_TRUE(Log.empty());
	setEditorMode(false);
	// The camera is still at distance 5, so it must stop being active before the next frame, or
	// that frame would count as an enter.
	Manager->setActiveCamera(0);
	frame(Timer->Real + 10);
	EXPECT_TRUE(Log.empty());
	EXPECT_FALSE(Trigger->wasNear());
}

TEST_F(TriggerProximityTest, CloneCopiesOnlyTheListAndKeepsItsSceneManager)
{
	// All four settings are moved off their defaults, so the default values found in the clone
	// show that they were not copied. The list is copied as a separate object with the same
	// content.
	Trigger->setTriggeredWhen(1);
	Trigger->setNearToWhat(1);
	Trigger->setDistance(3);
	Trigger->setNodeId(42);
	IrrlichtDevice* otherDevice = test::createNullDevice();
	CVexelAnimatorOnCollide* clone =
		static_cast<CVexelAnimatorOnCollide*>(Trigger->createClone(Node, otherDevice->getSceneManager()));
	EXPECT_EQ(clone->getTriggeredWhen(), 0);
	EXPECT_EQ(clone->getNearToWhat(), 0);
	EXPECT_EQ(clone->getDistance(), 10.0f);
	EXPECT_EQ(clone->getNodeId(), -1);
	ASSERT_TRUE(clone->getAction());
	EXPECT_NE(clone->getAction(), Trigger->getAction());
	EXPECT_EQ(test::describe(clone->getAction()), "1");
	// It acts on the scene it was cloned from: this camera is near.
	stepAt(Camera, 5);
	Log.clear();
	// The clone is not attached to the node, so the scene does not animate it and the test calls
	// it directly.
	clone->animateNode(Node, 0);
	ASSERT_EQ(Log.size(), 1u);
	EXPECT_EQ(Log[0].Manager, Manager);
	clone->drop();
	otherDevice->drop();
}

TEST_F(TriggerProximityTest, Attributes)
{
	scene::ISceneNode* other = Manager->addEmptySceneNode(0, 42);
	io::IAttributes* attributes = createAttributes();
	Trigger->setNearToWhat(1);
	Trigger->setNodeId(42);
	Trigger->setTriggeredWhen(1);
	Trigger->setDistance(7.5f);
	Trigger->serializeAttributes(attributes);
	EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("Distance"), 7.5f);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Near to what"), "A scene node");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Triggered when"), "Leaves Radius");
	EXPECT_EQ(attributes->getAttributeAsString("Near to which SceneNode"), core::stringc("42"));

	CVexelAnimatorOnCollide* read = new CVexelAnimatorOnCollide(Manager);
	// The sign of a distance is dropped on reading: -4 becomes 4.
	attributes->setAttribute("Distance", -4.0f);
	read->deserializeAttributes(attributes);
	EXPECT_EQ(read->getDistance(), 4.0f);
	EXPECT_EQ(read->getNearToWhat(), 1);
	EXPECT_EQ(read->getTriggeredWhen(), 1);
	EXPECT_EQ(read->getNodeId(), 42);
	EXPECT_TRUE(read->getAction());

	// Choices below 10 keep an id that still names a node, and clear one that does not.
	attributes->setAttribute("Near to which SceneNode", "0");
	read->deserializeAttributes(attributes);
	EXPECT_EQ(read->getNodeId(), 42);
	// With the node gone, id 42 names nothing, and the same attributes now clear it to -1.
	other->remove();
	read->deserializeAttributes(attributes);
	EXPECT_EQ(read->getNodeId(), -1);
	read->drop();
	attributes->drop();
}

} // namespace
