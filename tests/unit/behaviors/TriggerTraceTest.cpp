// Under --trace every trigger says what set it off and what came of it: fired, no actions, or why a click
// trigger that saw a click did not run its list.
#include "CRecordingTraceSink.h"
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "engine/CWrenfoldServices.h"
#include "behaviors/CVexelBehaviorFactory.h"

using namespace irr;
using namespace prismora;

namespace
{

class TriggerTraceTest : public test::CTriggerFixture
{
protected:
	// The base fixture goes first because Device, which Services is built on, comes from it.
	void SetUp() override
	{
		test::CTriggerFixture::SetUp();
		Services = new CWrenfoldServices(Device, 0);
		Services->setTraceSink(&Sink);
	}
	void TearDown() override
	{
		// This runs in the reverse order of SetUp: the sink is detached while Services still
		// exists, and Services is released before the base fixture takes down the device.
		Services->setTraceSink(0);
		Services->drop();
		test::CTriggerFixture::TearDown();
	}
	//! The trigger lines logged so far.
	std::vector<std::string> triggerLines() const
	{
		std::vector<std::string> lines;
		// The 8 is the length of "trigger " with its space, so other trace lines are passed over.
		for (const std::string& line : Sink.Log)
			if (line.compare(0, 8, "trigger ") == 0)
				lines.push_back(line);
		return lines;
	}

	CWrenfoldServices* Services = 0;
	test::CRecordingTraceSink Sink;
};

TEST_F(TriggerTraceTest, AClickTriggerSaysWhetherTheClickReachedItsNode)
{
	struct SCase
	{
		const char* Name;
		s32 X, Y;
		bool Visible;
		bool EmptyList;
		const char* Expected;
	};
	// (A hidden node's behaviors are not animated at all, so it has no line.)
	const SCase cases[] = {
		{ "on the cube", 400, 300, true, false, "trigger OnClick click at 400,300 fired" },
		{ "beside it", 5, 5, true, false, "trigger OnClick click at 5,5 missed" },
		{ "on a cube whose list is empty", 400, 300, true, true, "trigger OnClick click at 400,300 no actions" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The cases share one fixture, so the trace lines and the record of run actions both start
		// empty each time.
		Sink.Log.clear();
		Log.clear();
		CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
		cube->setVisible(c.Visible);
		CVexelAnimatorOnClick* trigger = new CVexelAnimatorOnClick(Manager);
		CPMActionHandler* list = c.EmptyList ? new CPMActionHandler(0, 0) : makeList(1);
		trigger->setAction(list);
		// The creating reference is given up once the trigger has the list, and the same goes for
		// the trigger once the cube has it.
		list->drop();
		cube->addAnimator(trigger);
		trigger->drop();
		frame(Timer->Real + 10);
		Extension->postEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, c.X, c.Y));
		frame(Timer->Real + 10);
		// Comparing the whole list also proves that the two frames around the click add no line of
		// their own.
		EXPECT_EQ(triggerLines(), std::vector<std::string>{ c.Expected });
		// The list ran exactly when the trigger says it fired.
		EXPECT_EQ(Log.size(), std::string(c.Expected).find(" fired") != std::string::npos ? 1u : 0u);
		// A cube left behind would answer the next case's click with a second line.
		cube->remove();
	}
}

TEST_F(TriggerTraceTest, TimersAndTheFirstFrameNameTheirCause)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(Manager);
	timer->setIntervalMS(100);
	CPMActionHandler* list = makeList(1);
	timer->setAction(list);
	list->drop();
	node->addAnimator(timer);
	timer->drop();
	CVexelAnimatorOnFirstFrame* first = new CVexelAnimatorOnFirstFrame(Manager);
	node->addAnimator(first);
	first->drop();
	// The frames come 50 ms and 110 ms after the start, so the 100 ms interval has passed only at
	// the second one. The first-frame trigger was given no list, hence its "no actions".
	frame(Timer->Real + 50);
	frame(Timer->Real + 60);
	EXPECT_EQ(triggerLines(), (std::vector<std::string>{ "trigger OnFirstFrame first frame no actions",
								  "trigger Timer interval fired" }));
}

TEST_F(TriggerTraceTest, BehaviorNames)
{
	EXPECT_STREQ(CVexelTriggerTrace::getBehaviorName(VEXEL_BEHAVIOR_ON_CLICK), "OnClick");
	EXPECT_STREQ(CVexelTriggerTrace::getBehaviorName(VEXEL_BEHAVIOR_GAME_AI), "GameAI");
	// A number that is no behavior still gives a printable name, not a null pointer.
	EXPECT_STREQ(CVexelTriggerTrace::getBehaviorName(-5), "unknown");
}

} // namespace
