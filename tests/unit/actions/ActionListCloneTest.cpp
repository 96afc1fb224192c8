/*
 * Checks that cloning an action list copies the actions and nested lists in it, while the sound
 * engine is shared by reference. The fixture's sample has one action at the top and one inside a
 * nested list, so a copy that stopped at the first level would be noticed. The tests compare
 * addresses and counts, change one side and look at the other, and run a copy after its source is
 * gone.
 */
#include "ActionTestSupport.h"
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

//! The list "1,2[3]" with a sound engine and a device: a value action, then a nesting action whose list
//! holds a value action.
class ActionListCloneTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		Sound = new CSilentSoundEngine();
		Original = new CPMActionHandler(Sound, Device);
		CTestValueAction* first = new CTestValueAction(1, &Log);
		CTestNestingAction* nesting = new CTestNestingAction(2);
		CPMActionHandler* nested = new CPMActionHandler(Sound, 0);
		CTestValueAction* inner = new CTestValueAction(3, &Log);
		nested->addAction(inner);
		nesting->setList(nested);
		Original->addAction(first);
		Original->addAction(nesting);
		inner->drop();
		nested->drop();
		nesting->drop();
		first->drop();
	}
	void TearDown() override
	{
		// Null when a test has already released the list itself.
		if (Original)
			Original->drop();
		Sound->drop();
		Device->drop();
	}
	// Relies on the nesting action being at index 1, in the sample and in its clones alike; the
	// result is null if another type is there.
	static CTestNestingAction* nestingOf(const IPMActionHandler* list)
	{
		return dynamic_cast<CTestNestingAction*>(list->getAction(1));
	}

	IrrlichtDevice* Device = 0;
	CSilentSoundEngine* Sound = 0;
	CPMActionHandler* Original = 0;
	std::vector<SActionRun> Log;
};

TEST_F(ActionListCloneTest, CloneIsADeepCopySharingTheSoundEngine)
{
	const s32 soundReferences = Sound->getReferenceCount();
	// Held twice while copied: a copy must start its own count, not inherit this one.
	Original->getAction(0)->grab();
	CPMActionHandler* copy = Original->clone();
	Original->getAction(0)->drop();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getReferenceCount(), 1);
	EXPECT_EQ(describe(copy), "1,2[3]");
	EXPECT_EQ(copy->getSoundEngine(), Sound);
	// Unlike the sound engine, the device is not carried over, although the source list was built
	// with one.
	EXPECT_EQ(copy->getDevice(), nullptr);
	// The clone's list and the clone's nested list each took a reference.
	EXPECT_EQ(Sound->getReferenceCount(), soundReferences + 2);

	for (s32 i = 0; i < 2; ++i)
	{
		EXPECT_NE(copy->getAction(i), Original->getAction(i));
		EXPECT_EQ(copy->getAction(i)->getReferenceCount(), 1) << "the list holds the clone's only reference";
	}
	ASSERT_NE(nestingOf(copy)->List, nullptr);
	EXPECT_NE(nestingOf(copy)->List, nestingOf(Original)->List);
	EXPECT_NE(nestingOf(copy)->List->getAction(0), nestingOf(Original)->List->getAction(0));
	EXPECT_EQ(nestingOf(copy)->List->getSoundEngine(), Sound);
	copy->drop();
	// Dropping the copy must also destroy its nested list, which gives back both added references.
	EXPECT_EQ(Sound->getReferenceCount(), soundReferences);
}

TEST_F(ActionListCloneTest, ChangingOneSideLeavesTheOtherAsItWas)
{
	const struct
	{
		const char* Name;
		bool ChangeSource;
	} cases[] = { { "change the source", true }, { "change the clone", false } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Both sides are clones, so the fixture's list stays "1,2[3]" for the next case. The edits
		// turn 1 into 10, 2 into 20 and 3 into 30 and append 4 to the nested list, giving
		// "10,20[30,4]" on the changed side only.
		CPMActionHandler* source = Original->clone();
		CPMActionHandler* copy = source->clone();
		CPMActionHandler* changed = c.ChangeSource ? source : copy;
		const CPMActionHandler* other = c.ChangeSource ? copy : source;

		CPMActionHandler* nested = nestingOf(changed)->List;
		static_cast<CTestValueAction*>(nested->getAction(0))->Value = 30;
		CTestValueAction* added = new CTestValueAction(4);
		nested->addAction(added);
		added->drop();
		static_cast<CTestValueAction*>(changed->getAction(0))->Value = 10;
		nestingOf(changed)->Value = 20;

		EXPECT_EQ(describe(changed), "10,20[30,4]");
		EXPECT_EQ(describe(other), "1,2[3]");
		copy->drop();
		source->drop();
	}
}

TEST_F(ActionListCloneTest, CloneRunsOnItsOwnAfterTheOriginalIsGone)
{
	CPMActionHandler* copy = Original->clone();
	Original->drop();
	// Keeps TearDown from dropping the list a second time.
	Original = 0;
	copy->execute(0, 0);
	ASSERT_EQ(Log.size(), 2u); // the value actions kept their log through the copy
	// The nesting action with value 2 was given no log, so only 1 and the nested 3 appear, in
	// running order.
	EXPECT_EQ(Log[0].Value, 1);
	EXPECT_EQ(Log[1].Value, 3);
	copy->drop();
}

} // namespace
