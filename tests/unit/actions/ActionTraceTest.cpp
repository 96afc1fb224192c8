/*
 * Checks the lines that actions report to a trace sink while a list executes them: a begin line
 * with target and depth, an optional result or variable line, and an end line. A table pairs a
 * factory for each action with the exact log it must produce, and the fixture's run function
 * installs the sink, executes the action in a list and returns the log. The last test executes an
 * action with no sink installed and checks its effect on the node.
 */
#include "ActionFlowTestSupport.h"
#include "CRecordingTraceSink.h"

#include "actions/CPMActionHandler.h"
#include "actions/CPMActionIf.h"
#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/CPMActionSetActiveCamera.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionSetOverlayText.h"
#include "actions/CPMActionStoreLoadVariable.h"
#include "actions/CPMActionSwitchToScene.h"

#include <functional>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

class ActionTraceTest : public ActionFlowFixture
{
protected:
	//! Runs the action as a behavior's list does (depth 0), with the sink installed; the list drops it.
	std::vector<std::string> run(IPMAction* action)
	{
		test::CRecordingTraceSink sink;
		Services->setTraceSink(&sink);
		CPMActionHandler* list = new CPMActionHandler(0, Device);
		list->addAction(action);
		// The list keeps its own reference, so the action lives until the list is dropped.
		action->drop();
		list->execute(NodeA, Manager);
		list->drop();
		// The sink is a local object, so the services must let go of it before this function
		// returns.
		Services->setTraceSink(0);
		return sink.Log;
	}
};

// The caller owns the returned reference. An id of -1 without the current flag stands for no node
// chosen.
IPMAction* hide(s32 id, bool current = false)
{
	CPMActionMakeSceneNodeInvisible* action = new CPMActionMakeSceneNodeInvisible();
	action->Target = SPMTargetNodeReference(id, current);
	return action;
}

// The value type decides how the value is read: as the text itself, or as the name of another
// variable to copy from.
IPMAction* setVariable(const char* name, s32 valueType, const char* value)
{
	CPMActionSetOrChangeAVariable* action = new CPMActionSetOrChangeAVariable();
	action->VariableName = name;
	action->Operation = CPMActionSetOrChangeAVariable::OP_SET;
	action->ValueType = valueType;
	action->Value = value;
	return action;
}

TEST_F(ActionTraceTest, EachActionTellsItsTargetAndWhyItDidNothing)
{
	const s32 literal = CPMActionSetOrChangeAVariable::VALUE_LITERAL;
	const s32 byVariable = CPMActionSetOrChangeAVariable::VALUE_VARIABLE;
	struct Case
	{
		const char* Name;
		// A factory, not a finished action, because running a case uses up the reference it is
		// given.
		std::function<IPMAction*()> Make;
		// The whole log in order. The number closing a begin line is the depth of the list that
		// ran the action.
		std::vector<std::string> Expected;
	};
	const Case cases[] = {
		{ "a node that exists", [] { return hide(10); },
			{ "begin MakeSceneNodeInvisible [node 10 \"a\"] 0", "end" } },
		{ "the current node", [] { return hide(-1, true); },
			{ "begin MakeSceneNodeInvisible [current node] 0", "end" } },
		{ "a node id no node has", [] { return hide(999); },
			{ "begin MakeSceneNodeInvisible [node 999] 0", "result target not found", "end" } },
		{ "no node chosen", [] { return hide(-1); },
			{ "begin MakeSceneNodeInvisible [no node] 0", "result target not found", "end" } },
		{ "an overlay action on a missing node",
			[] {
				CPMActionSetOverlayText* action = new CPMActionSetOverlayText();
				action->Target = SPMTargetNodeReference(77, false);
				return action;
			},
			{ "begin SetOverlayText [node 77] 0", "result target not found", "end" } },
		{ "a camera that is not one",
			[] {
				CPMActionSetActiveCamera* action = new CPMActionSetActiveCamera();
				// Node 11 exists, so the trace can give its name, yet it is no camera and the
				// result is the same as for a missing target.
				action->CameraId = 11;
				return action;
			},
			{ "begin SetActiveCamera [node 11 \"b\"] 0", "result target not found", "end" } },
		{ "a variable set from a literal: its old and new value",
			[=] { return setVariable("x", literal, "5"); },
			{ "begin SetOrChangeAVariable [variable \"x\"] 0", "variable x 0 -> 5", "end" } },
		{ "a variable set from one that does not exist",
			[=] { return setVariable("x", byVariable, "nothing"); },
			{ "begin SetOrChangeAVariable [variable \"x\"] 0", "result no such variable", "end" } },
		{ "saving a variable that was never made",
			[] {
				CPMActionStoreLoadVariable* action = new CPMActionStoreLoadVariable();
				action->VariableName = "never";
				// False selects saving; there is no value to save, so the result line is expected.
				action->Load = false;
				return action;
			},
			{ "begin StoreLoadVariable [variable \"never\"] 0", "result no such variable", "end" } },
		{ "a scene switch names its scene; the player judges it",
			[] {
				CPMActionSwitchToScene* action = new CPMActionSwitchToScene();
				action->Text = "Hall";
				return action;
			},
			{ "begin SwitchToScene [scene \"Hall\"] 0", "end" } },
		{ "a nested list lies one level deeper, inside its action",
			[] {
				CPMActionIf* action = new CPMActionIf();
				// Nothing has set this variable in this case; the nested lines expected below show
				// that it still compares equal to "0".
				action->VariableName = "flag";
				action->Comparison = CPMActionIf::COMPARE_EQUAL;
				action->Value = "0";
				CPMActionHandler* list = new CPMActionHandler(0, 0);
				// The depth is set by hand here, and it is the 1 at the end of the nested begin
				// line.
				list->setDepth(1);
				IPMAction* inner = hide(999);
				list->addAction(inner);
				inner->drop();
				action->setList(list);
				list->drop();
				return action;
			},
			{ "begin If [variable \"flag\"] 0", "begin MakeSceneNodeInvisible [node 999] 1", "result target not found",
				"end", "end" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Variables made by one case must not reach the next: "x" has to start unset for its old
		// value to be traced as 0.
		Control.Variables.clear();
		EXPECT_EQ(run(c.Make()), c.Expected);
	}
}

TEST_F(ActionTraceTest, WithoutASinkActionsRunAsBefore)
{
	// Makes sure that the hidden state checked at the end comes from the action.
	ASSERT_TRUE(NodeA->isVisible());
	CPMActionHandler* list = new CPMActionHandler(0, Device);
	IPMAction* action = hide(10);
	list->addAction(action);
	action->drop();
	list->execute(NodeA, Manager);
	list->drop();
	EXPECT_FALSE(NodeA->isVisible());
}

} // namespace
