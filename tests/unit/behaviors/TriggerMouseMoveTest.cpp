// The mouse-over trigger polls the cursor every 200 ms at most and runs its enter and leave lists when
// the cursor comes over its node or leaves it; the first test only learns where the cursor is.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CFakeCursorControl.h"
#include "behaviors/CVexelAnimatorOnMouseMove.h"

using namespace irr;
using namespace prismora;

namespace
{

const s32 ENTER = 1;
const s32 LEAVE = 2;

class TriggerMouseMoveTest : public test::CTriggerFixture
{
protected:
	void SetUp() override
	{
		CTriggerFixture::SetUp();
		Cursor = new test::CFakeCursorControl(800, 600);
		Cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
		Trigger = new CVexelAnimatorOnMouseMove(Manager, Cursor);
		CPMActionHandler* enter = makeList(ENTER);
		CPMActionHandler* leave = makeList(LEAVE);
		Trigger->setActionOnEnterMouse(enter);
		Trigger->setActionOnLeaveMouse(leave);
		enter->drop();
		leave->drop();
		Cube->addAnimator(Trigger);
		Trigger->drop();
	}
	void TearDown() override
	{
		Cursor->drop();
		CTriggerFixture::TearDown();
	}

	//! Moves the cursor over the cube or away, then draws a frame at a real time.
	void step(bool overCube, u32 realMs)
	{
		if (overCube)
			Cursor->moveTo(0.5f, 0.5f);
		else
			Cursor->moveTo(0.05f, 0.05f);
		frame(realMs);
	}

	test::CFakeCursorControl* Cursor = 0;
	CVexelMeshSceneNode* Cube = 0;
	CVexelAnimatorOnMouseMove* Trigger = 0;
};

TEST_F(TriggerMouseMoveTest, RunsEnterAndLeaveListsOnChangesOnly)
{
	struct SStep
	{
		bool Over;
		u32 Real;
		//! Runs logged after the step.
		size_t Runs;
	};
	const SStep steps[] = {
		{ true, 200000, 0 }, // first test: silent, even over the node
		{ true, 200300, 0 },
		{ false, 200400, 0 }, // 100 ms after the last test: not tested
		{ false, 200500, 0 }, // exactly 200 ms: still not tested
		{ false, 200501, 1 }, // tested: leave
		{ false, 200800, 1 },
		{ true, 201100, 2 }, // enter
		{ true, 201400, 2 },
		{ false, 201700, 3 }, // leave
	};
	for (const SStep& s : steps)
	{
		SCOPED_TRACE(s.Real);
		step(s.Over, s.Real);
		EXPECT_EQ(Log.size(), s.Runs);
	}
	EXPECT_EQ(runValues(), (std::vector<s32>{ LEAVE, ENTER, LEAVE }));
	for (const test::SActionRun& run : Log)
		EXPECT_EQ(run.Node, Cube);
	EXPECT_FALSE(Trigger->isInside());
	EXPECT_FALSE(Extension->isReceiverRegistered(Trigger));
}

TEST_F(TriggerMouseMoveTest, FirstTestOutsideThenEnter)
{
	step(false, 200000);
	step(true, 200201);
	EXPECT_EQ(runValues(), (std::vector<s32>{ ENTER }));
	EXPECT_TRUE(Trigger->isInside());
}

TEST_F(TriggerMouseMoveTest, AHiddenNodeStillReacts)
{
	Cursor->moveTo(0.05f, 0.05f);
	Timer->Real = 200000;
	Trigger->animateNode(Cube, 0);
	Cube->setVisible(false);
	Cursor->moveTo(0.5f, 0.5f);
	Timer->Real = 200300;
	// The scene does not animate hidden nodes, so drive the trigger directly.
	Trigger->animateNode(Cube, 0);
	EXPECT_EQ(runValues(), (std::vector<s32>{ ENTER }));
}

TEST_F(TriggerMouseMoveTest, EditorModeRunsNothing)
{
	setEditorMode(true);
	step(false, 200000);
	step(true, 200300);
	step(false, 200600);
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerMouseMoveTest, ANewNodeStartsOverSilently)
{
	step(false, 200000);
	CVexelMeshSceneNode* other = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	Cursor->moveTo(0.5f, 0.5f);
	Timer->Real = 200050;
	// Within 200 ms of the last test, but the new node is tested at once, and silently.
	Trigger->animateNode(other, 0);
	EXPECT_TRUE(Trigger->isInside());
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerMouseMoveTest, NoCursorControlDoesNothing)
{
	CVexelAnimatorOnMouseMove* blind = new CVexelAnimatorOnMouseMove(Manager, 0);
	CPMActionHandler* enter = makeList(ENTER);
	blind->setActionOnEnterMouse(enter);
	enter->drop();
	Cube->removeAnimators();
	Cube->addAnimator(blind);
	blind->drop();
	step(false, 200000);
	step(true, 200300);
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerMouseMoveTest, LeftClicksAreNotItsBusiness)
{
	// The base's click capture runs but the base's list never does.
	CPMActionHandler* clickList = makeList(99);
	Trigger->setAction(clickList);
	clickList->drop();
	step(true, 200000);
	Extension->postEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP));
	step(true, 200100);
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerMouseMoveTest, FindsActionsInTheEnterListFirst)
{
	CPMActionHandler* enter = new CPMActionHandler(0, 0);
	CPMActionHandler* leave = new CPMActionHandler(0, 0);
	IPMAction* inLeave = new test::CTestValueAction(1, 0, 7);
	IPMAction* inEnter = new test::CTestValueAction(2, 0, 7);
	IPMAction* onlyLeave = new test::CTestValueAction(3, 0, 8);
	leave->addAction(inLeave);
	leave->addAction(onlyLeave);
	enter->addAction(inEnter);
	Trigger->setActionOnEnterMouse(enter);
	Trigger->setActionOnLeaveMouse(leave);
	EXPECT_EQ(Trigger->findActionByType(7), inEnter);
	EXPECT_EQ(Trigger->findActionByType(8), onlyLeave);
	EXPECT_EQ(Trigger->findActionByType(9), static_cast<IPMAction*>(0));
	for (IPMAction* a : { inLeave, inEnter, onlyLeave })
		a->drop();
	enter->drop();
	leave->drop();
}

} // namespace
