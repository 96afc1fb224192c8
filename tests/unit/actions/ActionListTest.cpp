/*
 * Tests the ordered action list CPMActionHandler: access by index, adding and removing, lookup by
 * type, execution and creation by type. The fixture's actions write each run into a shared log, so
 * the order and the arguments of a run can be read back afterwards. Ownership is checked through
 * Irrlicht reference counts: the creator holds one reference, the list takes another, and each
 * holder gives its own back with drop(). The last two tests work without the fixture and let an
 * action remove the owner of the running list, or the action itself.
 */
#include "ActionTestSupport.h"
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"

#include <gtest/gtest.h>

#include <climits>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

//! A list of three value actions 10, 20, 30, each also held by the fixture.
class ActionListTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The list gets neither a sound engine nor a device; only the creation test further down
		// needs them.
		List = new CPMActionHandler(0, 0);
		for (s32 i = 0; i < 3; ++i)
		{
			// The fixture keeps the creation reference, so an action stays readable after the list
			// has let go of it.
			Actions[i] = new CTestValueAction(10 * (i + 1), &Log);
			List->addAction(Actions[i]);
		}
	}
	void TearDown() override
	{
		// This gives back the list's references; the fixture's own drop() below then frees each
		// action.
		List->drop();
		for (CTestValueAction* action : Actions)
			action->drop();
	}

	CPMActionHandler* List = 0;
	CTestValueAction* Actions[3] = {};
	std::vector<SActionRun> Log;
};

TEST_F(ActionListTest, GetActionReturnsNullOutsideTheList)
{
	// Valid indices are 0 to 2. Index 3 equals the count and is the first one past the end.
	const struct
	{
		s32 Index;
		s32 Expected; // index into Actions, -1 for null
	} cases[] = { { INT_MIN, -1 }, { -1, -1 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, -1 }, { INT_MAX, -1 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Index);
		EXPECT_EQ(List->getAction(c.Index), c.Expected < 0 ? 0 : Actions[c.Expected]);
	}
}

TEST_F(ActionListTest, RemoveActionByIndexDropsOnlyInRange)
{
	const struct
	{
		s32 Index;
		const char* Left; // values left, in order
		s32 DroppedAt;    // the action that lost the list's reference, -1 for none
	} cases[] = { { -1, "10,20,30", -1 }, { 3, "10,20,30", -1 }, { INT_MAX, "10,20,30", -1 }, { INT_MIN, "10,20,30", -1 },
		{ 0, "20,30", 0 }, { 1, "10,30", 1 }, { 2, "10,20", 2 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Index);
		// A removal changes the list, so each case starts with a fresh one. The fixture's actions
		// are reused and are still held by List as well.
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		for (CTestValueAction* action : Actions)
			list->addAction(action);
		list->removeActionByIndex(c.Index);
		EXPECT_EQ(describe(list), c.Left);
		// Each action has three holders here: the fixture, List and the local list. For index 1
		// the counts must be 3, 2, 3.
		for (s32 i = 0; i < 3; ++i)
			EXPECT_EQ(Actions[i]->getReferenceCount(), i == c.DroppedAt ? 2 : 3) << "action " << i;
		// Returns the local list's remaining references, so the next case starts from two per
		// action again.
		list->drop();
	}
}

TEST_F(ActionListTest, AddAndRemoveByPointer)
{
	// A null action is ignored: the count stays at 3 and no empty entry appears.
	List->addAction(0);
	EXPECT_EQ(List->getActionCount(), 3);
	EXPECT_EQ(Actions[0]->getReferenceCount(), 2); // the fixture's and the list's

	CTestValueAction* absent = new CTestValueAction(99);
	// Removing a pointer that is not in the list, or null, must leave the entries as they are.
	List->removeAction(absent);
	List->removeAction(0);
	EXPECT_EQ(describe(List), "10,20,30");
	absent->drop();

	// The same action twice: removal takes the first element only.
	List->addAction(Actions[0]);
	// Every entry holds its own reference, so Actions[0] is now at 3. The removal below takes it
	// back to 2.
	EXPECT_EQ(describe(List), "10,20,30,10");
	List->removeAction(Actions[0]);
	EXPECT_EQ(describe(List), "20,30,10");
	EXPECT_EQ(List->getAction(2), Actions[0]);
	EXPECT_EQ(Actions[0]->getReferenceCount(), 2);
}

TEST_F(ActionListTest, FindActionByTypeReturnsTheFirstInListOrder)
{
	// Both share type 13 and get no log; only their position in the list decides which one is
	// found.
	CTestValueAction* firstShoot = new CTestValueAction(1, 0, 13);
	CTestValueAction* secondShoot = new CTestValueAction(2, 0, 13);
	List->addAction(firstShoot);
	List->addAction(secondShoot);
	EXPECT_EQ(List->findActionByType(13), firstShoot);
	EXPECT_EQ(List->findActionByType(TEST_ACTION_VALUE), Actions[0]);
	EXPECT_EQ(List->findActionByType(12), nullptr);
	firstShoot->drop();
	secondShoot->drop();
}

TEST_F(ActionListTest, ExecuteRunsEveryActionInOrderWithBothArguments)
{
	IrrlichtDevice* device = createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	scene::ISceneNode* node = manager->addEmptySceneNode();

	List->execute(node, manager);
	// A second run with null arguments: they are passed on to the actions as they are and do not
	// stop the run.
	List->execute(0, 0);
	ASSERT_EQ(Log.size(), 6u);
	for (size_t i = 0; i < Log.size(); ++i)
	{
		SCOPED_TRACE(i);
		// Entry 4 is the second action of the second run: 4 % 3 + 1 = 2, so its value is 20.
		EXPECT_EQ(Log[i].Value, static_cast<s32>(10 * (i % 3 + 1)));
		EXPECT_EQ(Log[i].Node, i < 3 ? node : nullptr);
		EXPECT_EQ(Log[i].Manager, i < 3 ? manager : nullptr);
	}
	// The run may hold references while it is going on, but must have returned them all by its
	// end.
	EXPECT_EQ(List->getReferenceCount(), 1);
	EXPECT_EQ(node->getReferenceCount(), 1);
	device->drop();
}

TEST_F(ActionListTest, ExecuteOfAnEmptyListDoesNothing)
{
	CPMActionHandler* empty = new CPMActionHandler(0, 0);
	empty->execute(0, 0);
	EXPECT_EQ(empty->getActionCount(), 0);
	EXPECT_EQ(empty->getReferenceCount(), 1);
	empty->drop();
}

TEST_F(ActionListTest, ExecuteReadsTheCountAgainAfterEachAction)
{
	CTestValueAction* appended = new CTestValueAction(40, &Log);
	// The last of the three actions appends a fourth while it runs. A loop that took the count
	// once at the start would end after three log entries.
	Actions[2]->OnExecute = [&](CTestValueAction&, scene::ISceneNode*, scene::ISceneManager*) {
		if (List->getActionCount() == 3)
			List->addAction(appended);
	};
	List->execute(0, 0);
	ASSERT_EQ(Log.size(), 4u);
	EXPECT_EQ(Log[3].Value, 40);
	appended->drop();
}

TEST_F(ActionListTest, CreateActionByTypeHandsOverTheListContext)
{
	CSilentSoundEngine* sound = new CSilentSoundEngine();
	IrrlichtDevice* device = createNullDevice();
	CPMActionHandler* list = new CPMActionHandler(sound, device);
	list->setDepth(5);
	list->setCreateFunction(&createTestAction);

	// The caller owns the result, with a count of 1, and must drop it. It carries the list's
	// depth, create function, sound engine and device.
	IPMAction* action = list->createActionByType(TEST_ACTION_CONTEXT);
	ASSERT_NE(action, nullptr);
	EXPECT_EQ(action->getReferenceCount(), 1);
	EXPECT_EQ(action->getListDepth(), 5u);
	EXPECT_EQ(action->getCreateFunction(), &createTestAction);
	EXPECT_EQ(static_cast<CTestContextAction*>(action)->SoundEngine, sound);
	EXPECT_EQ(static_cast<CTestContextAction*>(action)->Device, device);
	EXPECT_EQ(list->getActionCount(), 0); // created, not added
	action->drop();

	// The create function knows none of these types, so the list passes null on to the caller.
	for (s32 unknown : { -1, 24, 99, INT_MAX })
		EXPECT_EQ(list->createActionByType(unknown), nullptr) << unknown;

	// One reference is the test's and one the list's; the created action is already gone and holds
	// none.
	EXPECT_EQ(sound->getReferenceCount(), 2);
	list->drop();
	EXPECT_EQ(sound->getReferenceCount(), 1);
	sound->drop();
	device->drop();
}

// The owner of a running list is a behavior on a node; the first action removes that node, which drops
// the behavior and with it the owner's reference to the list. The run must go on safely to its end.
class COwnerAnimator : public scene::ISceneNodeAnimator
{
public:
	COwnerAnimator(CPMActionHandler* list, bool* destroyed) : List(list), Destroyed(destroyed) { List->grab(); }
	~COwnerAnimator() override
	{
		List->drop();
		*Destroyed = true;
	}
	// When execute() returns, this object may already be deleted, so no member may be touched
	// after the call.
	void fire(scene::ISceneNode* node, scene::ISceneManager* manager) { List->execute(node, manager); }
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }

	CPMActionHandler* List;
	// Points to a flag of the test, which has to outlive this object because the destructor writes
	// to it.
	bool* Destroyed;
};

TEST(ActionListLifetime, AnActionThatDeletesTheOwnerMidRunDoesNotEndTheRun)
{
	IrrlichtDevice* device = createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	scene::ISceneNode* node = manager->addEmptySceneNode(0, 77);

	std::vector<SActionRun> log;
	s32 idSeenAfterRemoval = 0;
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	CTestValueAction* remover = new CTestValueAction(1, &log);
	remover->OnExecute = [](CTestValueAction&, scene::ISceneNode* current, scene::ISceneManager*) { current->remove(); };
	CTestValueAction* after = new CTestValueAction(2, &log);
	after->OnExecute = [&](CTestValueAction&, scene::ISceneNode* current, scene::ISceneManager*) {
		idSeenAfterRemoval = current->getID();
	};
	list->addAction(remover);
	list->addAction(after);
	remover->drop();
	after->drop();

	bool ownerDestroyed = false;
	COwnerAnimator* owner = new COwnerAnimator(list, &ownerDestroyed);
	list->drop(); // the owner holds the only reference now
	node->addAnimator(owner);
	owner->drop(); // and the node holds the only reference to the owner

	owner->fire(node, manager);

	EXPECT_TRUE(ownerDestroyed); // the node, the owner and the list are really gone after the run
	ASSERT_EQ(log.size(), 2u);
	EXPECT_EQ(log[1].Value, 2);
	// Reading the id in the second action works only while the removed node is still a live
	// object, so the run itself must hold a reference to it.
	EXPECT_EQ(idSeenAfterRemoval, 77);
	device->drop();
}

TEST(ActionListLifetime, AnActionThatRemovesItselfMidRunStaysAliveUntilItReturns)
{
	std::vector<SActionRun> log;
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	CTestValueAction* first = new CTestValueAction(1, &log);
	CTestValueAction* quitter = new CTestValueAction(2, &log);
	quitter->OnExecute = [list](CTestValueAction& self, scene::ISceneNode*, scene::ISceneManager*) {
		// This takes away the last reference from outside the run. The write to self below is
		// valid only because the run holds the action until it returns.
		list->removeAction(&self);
		self.Value = 3; // still its own object
	};
	list->addAction(first);
	list->addAction(quitter);
	first->drop();
	quitter->drop(); // only the list holds it

	list->execute(0, 0);
	EXPECT_EQ(describe(list), "1");
	EXPECT_EQ(log.size(), 2u);
	list->drop();
}

} // namespace
