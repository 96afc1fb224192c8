/*
 * Checks the actions that delete and clone scene nodes, above all when their effect shows. A
 * deletion is only queued, and the node leaves the scene at the end of a later frame, so the tests
 * set a virtual time and draw frames through the scene extension. Cloning happens at once, may run
 * a list of actions on the copy, and is bounded by an allowance per frame and by the size of the
 * scene. Both actions also go through payload and attributes.
 */
#include "ActionNodeTestSupport.h"

#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionCloneSceneNode.h"
#include "actions/CPMActionDeleteSceneNode.h"
#include "actions/CPMActionHandler.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "engine/CSceneNodeLookup.h"

#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

class ActionNodeLifetimeTest : public ActionNodeFixture
{
protected:
	//! Draws one frame at a virtual time through the scene extension (deletions happen at its end).
	void drawAt(u32 timeMs)
	{
		// The time is absolute, not a step, so a test has to pass rising values to move forward.
		Device->getTimer()->setTime(timeMs);
		CSceneManagerExtension::get(Manager)->drawScene();
	}

	//! A list with one position action that moves its current node by (0, 10, 0).
	static CPMActionHandler* createMoveList()
	{
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		CPMActionChangeSceneNodePosition* move = new CPMActionChangeSceneNodePosition();
		// Type 1 adds the vector to the node's present position, so a node at (1, 0, 0) ends at
		// (1, 10, 0).
		move->PositionType = 1;
		// The list moves whichever node it is run for, which is what lets it act on a fresh clone.
		move->Target = SPMTargetNodeReference(-1, true);
		move->Vector = core::vector3df(0, 10, 0);
		list->addAction(move);
		move->drop();
		// The caller receives the creation reference and has to drop it after handing the list on.
		return list;
	}
};

//! Runs an action on its node inside the animation pass, once, as a trigger behavior would.
class CRunOnAnimate : public scene::ISceneNodeAnimator
{
public:
	explicit CRunOnAnimate(IPMAction* action) : Action(action) { Action->grab(); }
	~CRunOnAnimate() override { Action->drop(); }
	void animateNode(scene::ISceneNode* node, u32) override
	{
		// Animators are called on every frame; without this check the action would run again in
		// the next one.
		if (Done)
			return;
		Done = true;
		Action->execute(node, node->getSceneManager());
		// Still safe to touch the node here: the deletion is deferred.
		SeenVisible = node->isVisible();
	}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }

	IPMAction* Action;
	bool Done = false;
	bool SeenVisible = false;
};

// The action runs at 1000 ms, so with a delay of 1000 the deletion is due at 2000. A frame drawn
// at exactly 2000 does not count as later; the one at 2001 does.
TEST_F(ActionNodeLifetimeTest, DeleteWithDelayGoesAfterTheFirstFrameLaterThanTheDue)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionDeleteSceneNode action;
	action.Target = SPMTargetNodeReference(20, false);
	action.Delay = 1000;
	action.execute(node, Manager);
	EXPECT_EQ(Manager->getSceneNodeFromId(20), node) << "nothing happens at once";
	drawAt(1500);
	drawAt(2000);
	ASSERT_EQ(Manager->getSceneNodeFromId(20), node) << "not before a frame later than the due time";
	EXPECT_TRUE(node->isVisible());
	drawAt(2001);
	EXPECT_EQ(Manager->getSceneNodeFromId(20), nullptr);
}

TEST_F(ActionNodeLifetimeTest, DeleteWithoutDelayGoesAtTheNextLaterFrame)
{
	scene::ISceneNode* node = addNode(20);
	addNode(21, "other");
	CPMActionDeleteSceneNode action;
	action.Target = SPMTargetNodeReference(-1, true);
	// The delay is 0 by default, which makes the deletion due at the time of the action, 1000 ms.
	// The first frame after that removes the node.
	action.execute(node, Manager);
	drawAt(1000);
	EXPECT_TRUE(Manager->getSceneNodeFromId(20)) << "same time as the action";
	drawAt(1001);
	EXPECT_EQ(Manager->getSceneNodeFromId(20), nullptr);
	EXPECT_TRUE(Manager->getSceneNodeFromId(21)) << "only the target goes";
}

TEST_F(ActionNodeLifetimeTest, DeleteTargetsThatDoNotResolveQueueNothing)
{
	scene::ISceneNode* node = addNode(20);
	struct SCase
	{
		const char* What;
		SPMTargetNodeReference Target;
		bool PassCurrent;
	};
	// Irrlicht gives nodes without an id the value -1, the root included, so -1 must mean "no
	// node" and not start a search. In the last case node 20 exists, but a missing current node
	// stops the action all the same.
	const SCase cases[] = {
		{ "unknown id", { 99, false }, true },
		{ "id -1", { -1, false }, true },
		{ "no current node", { 20, false }, false },
	};
	for (const SCase& c : cases)
	{
		CPMActionDeleteSceneNode action;
		action.Target = c.Target;
		action.execute(c.PassCurrent ? node : 0, Manager);
		// The queue is never emptied between the cases, so a single wrong entry would show in
		// every case after it.
		EXPECT_EQ(CSceneManagerExtension::get(Manager)->getDeletionQueueSize(), 0u) << c.What;
	}
}

// The action runs inside the animation pass of the frame at 1200, so its deletion is due at 1200
// too. That frame is not later than the due time and must finish with the node intact; the frame
// at 1210 removes it.
TEST_F(ActionNodeLifetimeTest, DeleteFromTheNodesOwnBehaviorWhileDrawing)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionDeleteSceneNode* action = new CPMActionDeleteSceneNode();
	action->Target = SPMTargetNodeReference(-1, true);
	CRunOnAnimate* trigger = new CRunOnAnimate(action);
	action->drop();
	// The creation reference keeps the trigger readable after its node is gone.
	node->addAnimator(trigger);
	drawAt(1200);
	EXPECT_TRUE(trigger->Done);
	EXPECT_TRUE(trigger->SeenVisible);
	EXPECT_EQ(Manager->getSceneNodeFromId(20), node) << "kept to the end of the frame it ran in";
	drawAt(1210);
	EXPECT_EQ(Manager->getSceneNodeFromId(20), nullptr);
	// Gives back the last reference to the trigger, whose destructor then releases the action.
	trigger->drop();
}

TEST_F(ActionNodeLifetimeTest, DeletePayloadAndAttributes)
{
	CPMActionDeleteSceneNode written;
	written.Target = SPMTargetNodeReference(33, true);
	written.Delay = 2500;
	CPMActionDeleteSceneNode read;
	roundTrip(written, read);
	EXPECT_EQ(read.Target, written.Target);
	EXPECT_EQ(read.Delay, 2500);
	EXPECT_EQ(payload(written).size(), 13u);

	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes, Manager);
	// With the current-node flag set, the literal is written in place of the id 33.
	EXPECT_STREQ(attributes->getAttributeAsString("Delete which SceneNode").c_str(), PM_CURRENT_NODE_LITERAL);
	EXPECT_EQ(attributes->getAttributeAsInt("Time until Deletion (ms)"), 2500);
	// A plain number is read as an id and clears the current-node flag. It is kept even though the
	// scene has no node 42.
	attributes->setAttribute("Delete which SceneNode", "42");
	attributes->setAttribute("Time until Deletion (ms)", 10);
	CPMActionDeleteSceneNode fromAttributes;
	fromAttributes.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(fromAttributes.Target, SPMTargetNodeReference(42, false));
	EXPECT_EQ(fromAttributes.Delay, 10);
	attributes->drop();
}

TEST_F(ActionNodeLifetimeTest, CloneJoinsTheParentShowsAndRunsTheListOnTheClone)
{
	scene::ISceneNode* parent = addNode(10, "parent");
	scene::ISceneNode* original = Manager->addEmptySceneNode(parent, 20);
	original->setName("original");
	original->setPosition(core::vector3df(1, 0, 0));
	// Hiding the original shows that the clone is made visible whatever state it was copied from.
	original->setVisible(false);

	CPMActionCloneSceneNode action;
	action.Target = SPMTargetNodeReference(20, false);
	CPMActionHandler* list = createMoveList();
	action.setList(list);
	// The action holds its own reference to the list by now.
	list->drop();
	// The current node is the parent, but the target is found by its id, so node 20 is the one
	// cloned.
	action.execute(parent, Manager);

	ASSERT_EQ(parent->getChildren().size(), 2u);
	// The clone is appended behind the original, which makes it the second child.
	scene::ISceneNode* copy = *(++parent->getChildren().begin());
	EXPECT_NE(copy, original);
	EXPECT_STREQ(copy->getName(), "original");
	EXPECT_TRUE(copy->isVisible());
	EXPECT_FALSE(original->isVisible());
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 10, 0)) << "the list runs on the clone";
	EXPECT_EQ(original->getPosition(), core::vector3df(1, 0, 0));
}

TEST_F(ActionNodeLifetimeTest, CloneWithoutListOrTarget)
{
	scene::ISceneNode* node = addNode(20);
	CPMActionCloneSceneNode action;
	action.Target = SPMTargetNodeReference(99, false);
	action.execute(node, Manager);
	// Only the node itself hangs under the root: a target that is not found produces no clone.
	EXPECT_EQ(Manager->getRootSceneNode()->getChildren().size(), 1u);
	action.Target = SPMTargetNodeReference(-1, true);
	// No list was set, and the clone is made all the same.
	action.execute(node, Manager);
	EXPECT_EQ(Manager->getRootSceneNode()->getChildren().size(), 2u);
}

TEST_F(ActionNodeLifetimeTest, CloneCopiesTheListDeeplyAndItSurvivesPayloadAndAttributes)
{
	CPMActionCloneSceneNode* action = new CPMActionCloneSceneNode();
	action->Target = SPMTargetNodeReference(20, true);
	CPMActionHandler* list = createMoveList();
	action->setList(list);
	list->drop();
	// The clone needs a list and actions of its own. With shared ones, a change to one action
	// would reach the other.
	CPMActionCloneSceneNode* copy = static_cast<CPMActionCloneSceneNode*>(action->clone());
	ASSERT_TRUE(copy->getList());
	EXPECT_NE(copy->getList(), action->getList());
	ASSERT_EQ(copy->getList()->getActionCount(), 1);
	EXPECT_NE(copy->getList()->getAction(0), action->getList()->getAction(0));
	EXPECT_EQ(copy->Target, action->Target);
	// The original goes first, so the reads below would fail if the copy still leaned on its list.
	action->drop();
	EXPECT_EQ(copy->getList()->getAction(0)->getType(), PM_ACTION_CHANGE_SCENE_NODE_POSITION);

	CPMActionCloneSceneNode read;
	roundTrip(*copy, read);
	EXPECT_EQ(read.Target, copy->Target);
	ASSERT_TRUE(read.getList());
	ASSERT_EQ(read.getList()->getActionCount(), 1);
	const CPMActionChangeSceneNodePosition* move =
		static_cast<const CPMActionChangeSceneNodePosition*>(read.getList()->getAction(0));
	// The cast above is unchecked, so the type is confirmed before Vector is read.
	ASSERT_EQ(move->getType(), PM_ACTION_CHANGE_SCENE_NODE_POSITION);
	EXPECT_EQ(move->Vector, core::vector3df(0, 10, 0));

	CPMActionCloneSceneNode empty;
	CPMActionCloneSceneNode emptyRead;
	roundTrip(empty, emptyRead);
	// An action without a list reads back with none, not with an empty list.
	EXPECT_EQ(emptyRead.getList(), nullptr);
	EXPECT_EQ(payload(empty).size(), 4u + 1 + 4 + 4) << "no list: flag 0";

	io::IAttributes* attributes = createAttributes();
	copy->serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Clone which SceneNode").c_str(), PM_CURRENT_NODE_LITERAL);
	ASSERT_TRUE(attributes->existsAttribute("Action to do with clone"));
	CPMActionCloneSceneNode fromAttributes;
	fromAttributes.deserializeAttributes(attributes, Manager);
	// The current-node literal took the place of the id 20, so only the flag can be compared.
	EXPECT_TRUE(fromAttributes.Target.UseCurrentNode);
	ASSERT_TRUE(fromAttributes.getList());
	EXPECT_EQ(fromAttributes.getList()->getActionCount(), 1);
	attributes->drop();
	copy->drop();
}

} // namespace

namespace
{

//! Collects the warnings the device logs.
class CLogRecorder : public IEventReceiver
{
public:
	// Returning true marks the message as handled, which keeps Irrlicht's logger from printing it.
	// The text is copied into a string, because the event's pointer need not outlive the call.
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_LOG_TEXT_EVENT && event.LogEvent.Level == ELL_WARNING)
			Lines.push_back(event.LogEvent.Text);
		return true;
	}
	std::vector<std::string> Lines;
};

TEST_F(ActionNodeLifetimeTest, ClonesThatCloneThemselvesStopAtTheAllowance)
{
	// A first-frame trigger that clones its own node: each clone is animated in the same pass and
	// clones itself again, so without an allowance the frame never ends.
	const struct
	{
		const char* Name;
		u32 PerFrame;
		// The largest scene a clone may lead to, root included. With 30 the chain stops at the
		// root, the breeder and 28 clones, long before the frame's 1000 are used up.
		u32 SceneNodes;
		//! Nodes of the whole scene (root included) after the frames.
		u32 Expected;
	} cases[] = {
		{ "the frame's allowance", 1000, 50000, 1 + 1 + 1000 },
		{ "the scene's size", 1000, 30, 30 },
		{ "a small frame allowance", 5, 50000, 1 + 1 + 5 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CLogRecorder log;
		Device->setEventReceiver(&log);
		Device->getLogger()->setLogLevel(ELL_WARNING);
		// Removes the nodes of the previous case, so that the count starts from the root alone.
		Manager->getRootSceneNode()->removeAll();
		CSceneManagerExtension* extension = CSceneManagerExtension::get(Manager);
		extension->setCloneLimits(c.PerFrame, c.SceneNodes);
		scene::ISceneNode* node = addNode(20, "breeder");
		CPMActionCloneSceneNode* clone = new CPMActionCloneSceneNode();
		// The target is the current node, so the copied trigger on each clone clones that clone
		// and not the first node.
		clone->Target = SPMTargetNodeReference(-1, true);
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		list->addAction(clone);
		clone->drop();
		CVexelAnimatorOnFirstFrame* trigger = new CVexelAnimatorOnFirstFrame(Manager);
		trigger->setAction(list);
		list->drop();
		node->addAnimator(trigger);
		trigger->drop();

		drawAt(1000);
		EXPECT_EQ(CSceneNodeLookup::sortedSubtree(Manager->getRootSceneNode()).size(), c.Expected);
		// Each clone makes just one more, so the clones form a chain and the first refusal ends
		// it.
		EXPECT_EQ(extension->getRefusedClones(), 1u) << "the last clone's own clone";
		ASSERT_EQ(log.Lines.size(), 1u);
		EXPECT_EQ(log.Lines[0].find("Not cloning 'breeder' and more this frame"), 0u) << log.Lines[0];
		// Every trigger has fired: the next frame adds nothing and says nothing.
		drawAt(1100);
		EXPECT_EQ(CSceneNodeLookup::sortedSubtree(Manager->getRootSceneNode()).size(), c.Expected);
		EXPECT_EQ(log.Lines.size(), 1u);
		// The recorder lives only for this round, so the device must not keep a pointer to it.
		Device->setEventReceiver(0);
	}
}

TEST_F(ActionNodeLifetimeTest, CloneAllowanceCountsTheWholeSubtreeAndRenewsEachFrame)
{
	CSceneManagerExtension* extension = CSceneManagerExtension::get(Manager);
	// The parent and its three children make four nodes per copy. Two copies use 8 of the 10; a
	// third would need 12 and is refused as a whole, not cut short.
	extension->setCloneLimits(10, 50000);
	scene::ISceneNode* parent = addNode(20, "parent");
	for (int i = 0; i < 3; ++i)
		Manager->addEmptySceneNode(parent);
	CPMActionCloneSceneNode action;
	action.Target = SPMTargetNodeReference(20, false);
	action.execute(parent, Manager);
	action.execute(parent, Manager);
	EXPECT_EQ(Manager->getRootSceneNode()->getChildren().size(), 3u) << "two copies of four nodes fit in ten";
	action.execute(parent, Manager);
	EXPECT_EQ(Manager->getRootSceneNode()->getChildren().size(), 3u) << "a third does not";
	// Drawing a frame renews the allowance, so the same action succeeds again.
	drawAt(1000);
	action.execute(parent, Manager);
	EXPECT_EQ(Manager->getRootSceneNode()->getChildren().size(), 4u) << "a new frame, a new allowance";
}

} // namespace
