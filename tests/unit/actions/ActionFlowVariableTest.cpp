/*
 * Covers the actions that change, test, store and load variables. They work on the real variable
 * store inside the fake player, so results are read back with valueOf as a type letter and text,
 * while change, load and store requests appear in the player's log. Variable names are matched
 * without regard to case, and several tests rely on it by spelling them differently. The
 * conditional action is checked through a nested list whose inner action records its runs. The
 * later tests take the same settings through payloads, editor attributes and clone(), with
 * attention to who owns the nested list.
 */
#include "ActionFlowTestSupport.h"
#include "ActionTestSupport.h"

#include "actions/CPMActionHandler.h"
#include "actions/CPMActionIf.h"
#include "actions/CPMActionPlaySound.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionStoreLoadVariable.h"

#include <cmath>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

// A fresh fixture per test means an empty variable store, but tests that loop over a table have to
// clear the store themselves.
typedef ActionFlowFixture ActionFlowVariableTest;

//! Puts a listed variable into a state: "" leaves it missing, else "i:7", "f:2.5" or "s:text".
void preset(CFakeControlInterface& control, const c8* name, const std::string& state)
{
	// Returning early leaves the variable out of the store, so the action under test meets a
	// missing name.
	if (state.empty())
		return;
	IPMVariable* v = control.getVariable(name, true);
	// Skips the type letter and the colon: "i:7" leaves "7". A non-empty state therefore needs at
	// least these two characters. A letter other than i or f is stored as a string.
	const std::string text = state.substr(2);
	if (state[0] == 'i')
		v->setValueAsInt(atoi(text.c_str()));
	else if (state[0] == 'f')
		v->setValueAsFloat(static_cast<f32>(atof(text.c_str())));
	else
		v->setValueAsString(text.c_str());
	// getVariable handed out a reference of its own; the store keeps the variable alive after this
	// drop.
	v->drop();
}

TEST_F(ActionFlowVariableTest, SetOrChangeOperations)
{
	struct SCase
	{
		const char* Initial;
		s32 Operation;
		const char* Value;
		const char* Expected;
	};
	// Operations are numbered 0 set, 1 add, 2 subtract, 3 divide, 4 integer divide, 5 multiply, 6
	// integer multiply. Integer results are cut towards zero: -7 / 2 is -3.5 and gives -3, and -3
	// * 2.5 is -7.5 and gives -7. Division by zero yields 0 in the operation's own type. A missing
	// variable counts as 0, and "12abc" counts as 12, so adding 1 gives 13. Set with a literal
	// stores a string. The unknown operation 9 leaves the value alone.
	const SCase cases[] = {
		{ "", 1, "2.5", "f:2.500000" },
		{ "i:7", 4, "2", "i:3" },
		{ "i:-7", 4, "2", "i:-3" },
		{ "i:7", 3, "0", "f:0" },
		{ "i:7", 4, "0", "i:0" },
		{ "f:7", 3, "2", "f:3.500000" },
		{ "", 0, "5", "s:5" },
		{ "i:3", 2, "1.5", "f:1.500000" },
		{ "i:3", 5, "2.5", "f:7.500000" },
		{ "i:3", 6, "2.5", "i:7" },
		{ "i:-3", 6, "2.5", "i:-7" },
		{ "i:3", 9, "100", "i:3" },
		{ "s:12abc", 1, "1", "f:13" },
		// A product past the s32 range is clamped, not wrapped.
		{ "i:2000000000", 6, "1000", "i:2147483647" },
		{ "i:-2000000000", 4, "0.001", "i:-2147483648" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.Initial) + " op " + std::to_string(c.Operation) + " " + c.Value);
		Control.Variables.clear();
		Control.Log.clear();
		preset(Control, "score", c.Initial);
		CPMActionSetOrChangeAVariable action;
		// The preset used "score", so the lookup has to ignore case; otherwise a second variable
		// would appear and the first would stay unchanged.
		action.VariableName = "Score";
		action.Operation = c.Operation;
		action.Value = c.Value;
		// Variable actions need neither a node nor a scene manager, so null is passed for both.
		action.execute(0, 0);
		EXPECT_EQ(valueOf("score"), c.Expected);
		// The change notification goes out even when the operation changed nothing.
		ASSERT_EQ(Control.Log.size(), 1u);
		// Lowered before comparing, because a variable made by the action is named "Score" and a
		// preset one "score".
		EXPECT_EQ(core::stringc(Control.Log[0].c_str()).make_lower(), "set:score");
	}
}

TEST_F(ActionFlowVariableTest, SetOrChangeWithVariableOperand)
{
	preset(Control, "other", "f:1.5");
	CPMActionSetOrChangeAVariable action;
	action.VariableName = "v";
	action.Operation = CPMActionSetOrChangeAVariable::OP_ADD;
	action.ValueType = CPMActionSetOrChangeAVariable::VALUE_VARIABLE;
	action.Value = "OTHER";
	action.execute(0, 0);
	// The target starts out missing and counts as 0, so two additions of 1.5 give 3. A whole float
	// is printed without decimals, hence "f:3".
	action.execute(0, 0);
	EXPECT_EQ(valueOf("v"), "f:3");

	// Set copies the operand's type and value.
	action.Operation = CPMActionSetOrChangeAVariable::OP_SET;
	// With a literal, set stores a string; with a variable operand the target becomes a float like
	// its source, and the source keeps its value.
	action.execute(0, 0);
	EXPECT_EQ(valueOf("v"), "f:1.500000");
	EXPECT_EQ(valueOf("other"), "f:1.500000");
}

TEST_F(ActionFlowVariableTest, SetOrChangeFailuresChangeNothing)
{
	CPMActionSetOrChangeAVariable action;
	action.VariableName = "v";
	action.Operation = CPMActionSetOrChangeAVariable::OP_ADD;
	action.ValueType = CPMActionSetOrChangeAVariable::VALUE_VARIABLE;
	action.Value = "absent";
	action.execute(NodeA, Manager);
	// The target is made before the operand is looked for; the operand is never made.
	EXPECT_EQ(valueOf("v"), "i:0");
	EXPECT_EQ(valueOf("absent"), "none");
	EXPECT_TRUE(Control.Log.empty());

	CPMActionSetOrChangeAVariable empty;
	// An empty target name must not create a variable, so the count stays at the one made above.
	empty.execute(NodeA, Manager);
	EXPECT_EQ(Control.Variables.getVariableCount(), 1u);

	Services->setControlInterface(0);
	CPMActionSetOrChangeAVariable noPlayer;
	noPlayer.VariableName = "w";
	// Without a player there is no store to create "w" in; the interface is attached again before
	// looking.
	noPlayer.execute(NodeA, Manager);
	Services->setControlInterface(&Control);
	EXPECT_EQ(valueOf("w"), "none");
	EXPECT_TRUE(Control.Log.empty());
}

TEST_F(ActionFlowVariableTest, IfComparisons)
{
	struct SCase
	{
		const char* Initial;
		s32 Comparison;
		const char* Value;
		bool Runs;
	};
	// Comparisons are numbered 0 equal, 1 not equal, 2 bigger, 3 smaller. A string variable is
	// tested for equality as text, so "5" differs from "5.0" and "abc" from "ABC", but 2 compares
	// it as a number. Numbers are equal within a small tolerance: 3.0000005 still matches 3,
	// 3.00001 does not. A missing variable equals 0. The unknown comparisons 4 and -1 come out
	// false, even for 3 against 3.
	const SCase cases[] = {
		{ "s:5", 0, "5.0", false },
		{ "s:5", 0, "5", true },
		{ "s:5", 2, "4", true },
		{ "s:abc", 0, "ABC", false },
		{ "s:abc", 1, "ABC", true },
		{ "i:3", 0, "3.0000005", true },
		{ "i:3", 0, "3.00001", false },
		{ "i:3", 1, "3.00001", true },
		{ "i:3", 1, "3", false },
		{ "", 0, "0", true },
		{ "i:3", 2, "3", false },
		{ "i:3", 3, "4", true },
		{ "i:3", 3, "3", false },
		{ "f:-2.5", 3, "-2", true },
		{ "i:3", 4, "3", false },
		{ "i:3", -1, "3", false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.Initial) + " cmp " + std::to_string(c.Comparison) + " " + c.Value);
		Control.Variables.clear();
		preset(Control, "v", c.Initial);
		std::vector<SActionRun> runs;
		// The test holds one reference to the list and one to the inner action. Both are dropped
		// once the owner has taken its own, so the whole chain goes away with the condition at the
		// end of the row.
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		CTestValueAction* inner = new CTestValueAction(1, &runs);
		list->addAction(inner);
		inner->drop();
		CPMActionIf action;
		action.setList(list);
		list->drop();
		action.VariableName = "V";
		action.Comparison = c.Comparison;
		action.Value = c.Value;
		action.execute(NodeA, Manager);
		ASSERT_EQ(runs.size(), c.Runs ? 1u : 0u);
		if (c.Runs)
		{
			// The inner action must receive the same node and manager that the condition was
			// executed with.
			EXPECT_EQ(runs[0].Node, NodeA);
			EXPECT_EQ(runs[0].Manager, Manager);
		}
		// Testing a variable makes it.
		EXPECT_NE(valueOf("v"), "none");
	}
}

TEST_F(ActionFlowVariableTest, IfWithNotANumberIsNeitherBiggerNorSmaller)
{
	IPMVariable* v = Control.getVariable("v", true);
	// Comparing with not-a-number is false in both directions. Writing "smaller" as the negation
	// of "bigger or equal" would break this, because the negation would come out true.
	v->setValueAsFloat(std::nanf(""));
	v->drop();
	for (s32 comparison : { 2, 3 })
	{
		std::vector<SActionRun> runs;
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		CTestValueAction* inner = new CTestValueAction(1, &runs);
		list->addAction(inner);
		inner->drop();
		CPMActionIf action;
		action.setList(list);
		list->drop();
		action.VariableName = "v";
		action.Comparison = comparison;
		action.Value = "0";
		action.execute(NodeA, Manager);
		EXPECT_TRUE(runs.empty()) << comparison;
	}
}

TEST_F(ActionFlowVariableTest, IfFailuresRunNothing)
{
	std::vector<SActionRun> runs;
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	CTestValueAction* inner = new CTestValueAction(1, &runs);
	list->addAction(inner);
	inner->drop();
	CPMActionIf action;
	action.setList(list);
	list->drop();
	action.VariableName = "v";
	action.Value = "0";

	// Missing operand variable.
	action.ValueType = 1;
	// The operand variable does not exist, so there is no value to compare and the condition must
	// not count as met.
	action.Value = "absent";
	action.execute(NodeA, Manager);
	EXPECT_TRUE(runs.empty());
	action.ValueType = 0;
	action.Value = "0";

	// The literal "0" is back and would match the variable's value of 0, so the detached player is
	// what stops the run here.
	Services->setControlInterface(0);
	action.execute(NodeA, Manager);
	Services->setControlInterface(&Control);
	EXPECT_TRUE(runs.empty());

	// The player is attached again; now the empty variable name alone has to prevent the run.
	action.VariableName = "";
	action.execute(NodeA, Manager);
	EXPECT_TRUE(runs.empty());

	// True without a list does nothing either.
	CPMActionIf bare;
	bare.VariableName = "v";
	bare.Value = "0";
	bare.execute(NodeA, Manager);
	EXPECT_TRUE(Control.Log.empty());
}

TEST_F(ActionFlowVariableTest, StoreLoadVariable)
{
	CPMActionStoreLoadVariable save;
	save.VariableName = "hiscore";
	save.Load = false;
	// Saving a name that is not in the store neither creates it nor reaches the player.
	save.execute(0, 0);
	EXPECT_EQ(valueOf("hiscore"), "none");
	EXPECT_TRUE(Control.Log.empty());

	CPMActionStoreLoadVariable load;
	load.VariableName = "HiScore";
	// Loading does create the variable. The fake player then fills it with the text "loaded",
	// which makes it a string.
	load.execute(0, 0);
	EXPECT_EQ(valueOf("hiscore"), "s:loaded");
	// The save action looks up "hiscore" and finds the variable made by the load action, so the
	// log shows that variable's own spelling, "HiScore".
	save.execute(0, 0);
	// Loading sends no change notification.
	EXPECT_EQ(Control.Log, (std::vector<std::string>{ "load:HiScore", "store:HiScore" }));

	Control.Log.clear();
	CPMActionStoreLoadVariable empty;
	empty.execute(0, 0);
	// With the player detached, even the load action, which worked above, must do nothing.
	Services->setControlInterface(0);
	load.execute(0, 0);
	Services->setControlInterface(&Control);
	EXPECT_TRUE(Control.Log.empty());
}

TEST_F(ActionFlowVariableTest, PayloadsRoundTrip)
{
	CPMActionSetOrChangeAVariable set;
	set.VariableName = "score";
	set.Operation = 6;
	set.ValueType = 1;
	set.Value = "bonus";
	IPMAction* read = roundTrip(set);
	ASSERT_TRUE(read);
	// The cast relies on roundTrip making the copy from the source's type number.
	CPMActionSetOrChangeAVariable* setCopy = static_cast<CPMActionSetOrChangeAVariable*>(read);
	EXPECT_EQ(setCopy->VariableName, "score");
	EXPECT_EQ(setCopy->Operation, 6);
	EXPECT_EQ(setCopy->ValueType, 1);
	EXPECT_EQ(setCopy->Value, "bonus");
	read->drop();

	CPMActionStoreLoadVariable store;
	store.VariableName = "x";
	store.Load = false;
	read = roundTrip(store);
	ASSERT_TRUE(read);
	EXPECT_EQ(static_cast<CPMActionStoreLoadVariable*>(read)->VariableName, "x");
	EXPECT_FALSE(static_cast<CPMActionStoreLoadVariable*>(read)->Load);
	read->drop();

	CPMActionIf condition;
	condition.VariableName = "v";
	condition.Comparison = 3;
	condition.ValueType = 1;
	condition.Value = "w";
	read = roundTrip(condition);
	ASSERT_TRUE(read);
	CPMActionIf* ifCopy = static_cast<CPMActionIf*>(read);
	EXPECT_EQ(ifCopy->VariableName, "v");
	EXPECT_EQ(ifCopy->Comparison, 3);
	EXPECT_EQ(ifCopy->ValueType, 1);
	EXPECT_EQ(ifCopy->Value, "w");
	// A condition without a list must come back without one, not with an empty list.
	EXPECT_EQ(ifCopy->getList(), nullptr);
	read->drop();

	// A nested list comes back with its actions, made by the table.
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	// The two inner actions have different types, so the order and the class of each entry can be
	// checked after reading. The sound action is made without an engine, so the engine found in
	// the copy cannot come from the source.
	CPMActionStoreLoadVariable* inner = new CPMActionStoreLoadVariable();
	inner->VariableName = "inner";
	list->addAction(inner);
	inner->drop();
	CPMActionPlaySound* sound = new CPMActionPlaySound(0);
	sound->FileName = "#beep";
	list->addAction(sound);
	sound->drop();
	condition.setList(list);
	list->drop();
	read = roundTrip(condition);
	ASSERT_TRUE(read);
	ifCopy = static_cast<CPMActionIf*>(read);
	ASSERT_TRUE(ifCopy->getList());
	ASSERT_EQ(ifCopy->getList()->getActionCount(), 2);
	IPMAction* first = ifCopy->getList()->getAction(0);
	// Asserted before the cast below, which would be invalid for an object of another type.
	ASSERT_EQ(first->getType(), 19);
	EXPECT_EQ(static_cast<CPMActionStoreLoadVariable*>(first)->VariableName, "inner");
	IPMAction* second = ifCopy->getList()->getAction(1);
	ASSERT_EQ(second->getType(), 5);
	// The nested list picks up the reader's sound engine for its PlaySound actions.
	EXPECT_EQ(static_cast<CPMActionPlaySound*>(second)->getSoundEngine(), &Sound);
	// The inner actions were borrowed from the list and go away with this single drop.
	read->drop();
}

TEST_F(ActionFlowVariableTest, Attributes)
{
	CPMActionSetOrChangeAVariable set;
	set.VariableName = "score";
	set.Operation = 4;
	set.ValueType = 1;
	set.Value = "x";
	io::IAttributes* attributes = attributesOf(set);
	EXPECT_STREQ(attributes->getAttributeAsString("VariableName").c_str(), "score");
	// The position of a literal is the operation's number: index 4 is the fifth entry, the integer
	// division. Reordering the list would change the meaning of saved numbers, and the spelling is
	// part of the expected text.
	EXPECT_EQ(literalsOf(attributes, "Operation"),
		"Set (=)|Add (+)|Substract (-)|Divide (/)|Divide integer ((int)/)|Multiply (*)|Multiply integer ((int)*)");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Operation"), "Divide integer ((int)/)");
	EXPECT_EQ(literalsOf(attributes, "ValueType"), "Value|Variable");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("ValueType"), "Variable");
	EXPECT_STREQ(attributes->getAttributeAsString("Value").c_str(), "x");
	CPMActionSetOrChangeAVariable setBack;
	setBack.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(setBack.VariableName, "score");
	EXPECT_EQ(setBack.Operation, 4);
	EXPECT_EQ(setBack.ValueType, 1);
	EXPECT_EQ(setBack.Value, "x");
	attributes->drop();

	CPMActionIf condition;
	condition.Comparison = 1;
	attributes = attributesOf(condition);
	EXPECT_EQ(literalsOf(attributes, "If"),
		"Is equal to (=)|Is not equal to (<>)|Is bigger than (>)|Is smaller than (<)");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("If"), "Is not equal to (<>)");
	// "1" is the default operand, since nothing set the value on this action.
	EXPECT_STREQ(attributes->getAttributeAsString("Value").c_str(), "1");
	// The action list is published even though this condition has none, which is how the condition
	// read back below ends up with a list.
	EXPECT_TRUE(attributes->existsAttribute("Action"));
	CPMActionIf conditionBack;
	conditionBack.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(conditionBack.Comparison, 1);
	EXPECT_EQ(conditionBack.Value, "1");
	// The published (empty) list is taken over.
	EXPECT_TRUE(conditionBack.getList());
	attributes->drop();

	// An unknown literal keeps the old setting; a missing list attribute keeps the old list.
	io::IAttributes* odd = Device->getFileSystem()->createEmptyAttributes();
	odd->addString("If", "Is roughly");
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	// setList replaces the list taken over above. The creating reference is dropped next, so from
	// then on the condition keeps this list alive, and the pointer comparison below depends on
	// that.
	conditionBack.setList(list);
	list->drop();
	conditionBack.deserializeAttributes(odd, Manager);
	EXPECT_EQ(conditionBack.Comparison, 1);
	EXPECT_EQ(conditionBack.getList(), list);
	odd->drop();

	CPMActionStoreLoadVariable store;
	attributes = attributesOf(store);
	EXPECT_EQ(literalsOf(attributes, "Mode"), "Load Variable|Save Variable");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Mode"), "Load Variable");
	attributes->setAttribute("Mode", "Save Variable");
	store.deserializeAttributes(attributes, Manager);
	// The default mode is load, so false shows that the chosen literal was really applied.
	EXPECT_FALSE(store.Load);
	attributes->drop();
}

TEST_F(ActionFlowVariableTest, IfCloneCopiesTheNestedListDeeply)
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	CPMActionPlaySound* sound = new CPMActionPlaySound(&Sound);
	sound->FileName = "a.wav";
	list->addAction(sound);
	sound->drop();
	CPMActionIf* condition = new CPMActionIf();
	condition->VariableName = "v";
	condition->Comparison = 2;
	condition->setList(list);
	list->drop();
	// Taken before cloning and already including the sound action in the original list, so a later
	// rise comes from the clone.
	const s32 engineReferences = Sound.getReferenceCount();

	CPMActionIf* copy = static_cast<CPMActionIf*>(condition->clone());
	EXPECT_EQ(copy->getReferenceCount(), 1);
	EXPECT_EQ(copy->VariableName, "v");
	EXPECT_EQ(copy->Comparison, 2);
	ASSERT_TRUE(copy->getList());
	// The clone needs a list and inner actions of its own; sharing them would let an edit of one
	// condition change the other. The sound engine alone is meant to be the same object in both.
	EXPECT_NE(copy->getList(), condition->getList());
	ASSERT_EQ(copy->getList()->getActionCount(), 1);
	CPMActionPlaySound* soundCopy = static_cast<CPMActionPlaySound*>(copy->getList()->getAction(0));
	EXPECT_NE(soundCopy, condition->getList()->getAction(0));
	EXPECT_EQ(soundCopy->FileName, "a.wav");
	EXPECT_EQ(soundCopy->getSoundEngine(), &Sound);
	EXPECT_GT(Sound.getReferenceCount(), engineReferences);

	condition->drop();
	// The original is gone by now, so the clone's list must still hold its action through
	// references of its own.
	ASSERT_EQ(copy->getList()->getActionCount(), 1);
	copy->drop();
}

} // namespace
