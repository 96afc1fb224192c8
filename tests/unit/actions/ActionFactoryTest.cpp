
/*
 * Checks the action factory's table and the actions made from it. The first test compares sample
 * rows with fixed ids and class names, then walks the table for duplicates and gaps. The second
 * asks for ids outside the table and then creates and clones an action for each row that can make
 * one.
 */
#include "actions/CPMActionFactory.h"
#include "actions/CPMActionHandler.h"
#include "actions/PMActionTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

TEST(ActionFactory, TableHoldsEveryDocumentIdOnceWithItsClass)
{
	const struct
	{
		s32 Type;
		const char* ClassName;
	} expected[] = { { 0, "CPMActionMakeSceneNodeInvisible" }, { 5, "CPMActionPlaySound" }, { 13, "CPMActionShoot" },
		{ 14, "CPMActionQuitApplication" }, { 17, "CPMActionIf" }, { 23, "CPMActionDeleteSceneNode" } };
	for (const auto& e : expected)
	{
		// The assertion ends the test on a missing row, before entry is dereferenced.
		const CPMActionFactory::SEntry* entry = CPMActionFactory::findEntry(e.Type);
		ASSERT_NE(entry, nullptr) << e.Type;
		EXPECT_STREQ(entry->ClassName, e.ClassName);
	}
	std::set<s32> ids;
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
	{
		const CPMActionFactory::SEntry& entry = CPMActionFactory::getEntry(i);
		EXPECT_TRUE(ids.insert(entry.Type).second) << "id " << entry.Type << " twice";
		EXPECT_TRUE(entry.ClassName && std::string(entry.ClassName).rfind("CPMAction", 0) == 0) << entry.Type;
	}
	// Distinct ids numbering PM_ACTION_TYPE_COUNT, with lowest 0 and highest one less than the
	// count, leave no room for a gap.
	EXPECT_EQ(ids.size(), static_cast<size_t>(PM_ACTION_TYPE_COUNT));
	EXPECT_EQ(*ids.begin(), 0);
	EXPECT_EQ(*ids.rbegin(), PM_ACTION_TYPE_COUNT - 1);
}

TEST(ActionFactory, CreatesActionsOfItsRowsAndNothingForOtherIds)
{
	for (s32 unknown : { INT_MIN, -1, 24, 99, 1000, INT_MAX })
	{
		EXPECT_EQ(CPMActionFactory::findEntry(unknown), nullptr) << unknown;
		EXPECT_EQ(CPMActionFactory::createAction(unknown, 0, 0), nullptr) << unknown;
	}
	// Rows with a constructor make an action of their own type, fresh, through a list as well.
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
	{
		const CPMActionFactory::SEntry& entry = CPMActionFactory::getEntry(i);
		SCOPED_TRACE(entry.ClassName);
		IPMAction* action = list->createActionByType(entry.Type);
		// A row with a null Create is valid, but must yield no action.
		EXPECT_EQ(action != 0, entry.Create != 0);
		if (!action)
			continue;
		EXPECT_EQ(action->getType(), entry.Type);
		// A count of 1 shows that the list kept no reference of its own, so the drop below
		// releases the action.
		EXPECT_EQ(action->getReferenceCount(), 1);
		IPMAction* copy = action->clone();
		EXPECT_EQ(copy->getType(), entry.Type);
		EXPECT_EQ(copy->getReferenceCount(), 1);
		copy->drop();
		action->drop();
	}
	list->drop();
}

} // namespace
