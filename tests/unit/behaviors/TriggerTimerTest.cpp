// The timer fires every IntervalMS of real time from its construction (or from its first frame when it was made
// before its scene had a clock), and the first-frame trigger fires once at its first frame.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelAnimatorTimer.h"

using namespace irr;
using namespace prismora;

namespace
{

class TriggerTimerTest : public test::CTriggerFixture
{
protected:
	//! A timer made now on the node, with a logging list.
	CVexelAnimatorTimer* addTimer(scene::ISceneNode* node, s32 interval)
	{
		CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(Manager);
		timer->setIntervalMS(interval);
		CPMActionHandler* list = makeList(1);
		timer->setAction(list);
		list->drop();
		node->addAnimator(timer);
		timer->drop();
		return timer;
	}
};

TEST_F(TriggerTimerTest, FiresStrictlyAfterEachIntervalFromTheFrameThatFired)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Timer->Real = 100000;
	CVexelAnimatorTimer* timer = addTimer(node, 100);
	// The period counts from construction, not from the first frame.
	frame(100100);
	EXPECT_TRUE(Log.empty());
	frame(100101);
	ASSERT_EQ(Log.size(), 1u);
	EXPECT_EQ(Log[0].Node, node);
	// The next period starts at the frame that fired: drift, no catching up.
	frame(100150);
	frame(100201);
	EXPECT_EQ(Log.size(), 1u);
	frame(100202);
	EXPECT_EQ(Log.size(), 2u);
	EXPECT_EQ(timer->getLastFireTime(), 100202u);
	// A long stall fires once.
	frame(105000);
	EXPECT_EQ(Log.size(), 3u);
}

TEST_F(TriggerTimerTest, ATimerMadeBeforeTheSceneHasAClockStartsAtItsFirstFrame)
{
	// A document being loaded: its scene gets the player's clock only when it is shown.
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Extension->setTimer(0);
	addTimer(node, 100);
	Extension->setTimer(Timer);
	frame(100000);
	frame(100100);
	EXPECT_TRUE(Log.empty());
	frame(100101);
	EXPECT_EQ(Log.size(), 1u);
}

TEST_F(TriggerTimerTest, NonPositiveIntervalsNeverFire)
{
	for (s32 interval : { 0, -5 })
	{
		SCOPED_TRACE(interval);
		Log.clear();
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		addTimer(node, interval);
		frame(Timer->Real + 1000);
		frame(Timer->Real + 100000);
		EXPECT_TRUE(Log.empty());
		node->remove();
	}
}

TEST_F(TriggerTimerTest, EditorModeStopsTheTimerButNotARotation)
{
	setEditorMode(true);
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Device->getTimer()->setTime(1000);
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(1000, core::vector3df(0, 1, 0));
	node->addAnimator(rotation);
	rotation->drop();
	addTimer(node, 50);
	for (u32 i = 1; i <= 5; ++i)
		frame(Timer->Real + 100, 1000 + i * 100);
	EXPECT_TRUE(Log.empty());
	// 500 ms at 1 degree per 10 ms.
	EXPECT_NEAR(node->getRotation().Y, 50.0f, 1e-3f);
}

TEST_F(TriggerTimerTest, CloneStartsItsOwnPeriod)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	Timer->Real = 100000;
	CVexelAnimatorTimer* timer = addTimer(node, 100);
	Timer->Real = 100090;
	CVexelAnimatorTimer* clone = static_cast<CVexelAnimatorTimer*>(timer->createClone(node, Manager));
	EXPECT_EQ(clone->getIntervalMS(), 100);
	EXPECT_EQ(clone->getLastFireTime(), 100090u);
	clone->drop();
}

TEST_F(TriggerTimerTest, FirstFrameFiresOnceUnlessReloaded)
{
	struct SCase
	{
		const char* Name;
		bool Editor;
		bool Reloaded;
		bool AlsoOnReload;
		bool Fires;
	};
	const SCase cases[] = {
		{ "plain", false, false, false, true },
		{ "reloaded", false, true, false, false },
		{ "reloaded, also on reload", false, true, true, true },
		{ "editor", true, false, true, false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Log.clear();
		setEditorMode(c.Editor);
		Manager->getParameters()->setAttribute("IRR_Reloaded", c.Reloaded);
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		CVexelAnimatorOnFirstFrame* trigger = new CVexelAnimatorOnFirstFrame(Manager);
		trigger->setAlsoOnReload(c.AlsoOnReload);
		CPMActionHandler* list = makeList(1);
		trigger->setAction(list);
		list->drop();
		node->addAnimator(trigger);
		trigger->drop();
		frame(Timer->Real + 10);
		EXPECT_TRUE(trigger->isDone());
		// Later frames, a restart and leaving the editor never fire it again.
		trigger->restart();
		setEditorMode(false);
		frame(Timer->Real + 10);
		ASSERT_EQ(Log.size(), c.Fires ? 1u : 0u);
		if (c.Fires)
			EXPECT_EQ(Log[0].Node, node);
		node->remove();
	}
}

TEST_F(TriggerTimerTest, FirstFrameHidesItsListFromLookUps)
{
	CVexelAnimatorOnFirstFrame* trigger = new CVexelAnimatorOnFirstFrame(Manager);
	CPMActionHandler* list = makeList(1);
	trigger->setAction(list);
	list->drop();
	EXPECT_EQ(trigger->findActionByType(test::TEST_ACTION_VALUE), static_cast<IPMAction*>(0));
	trigger->drop();
}

} // namespace
