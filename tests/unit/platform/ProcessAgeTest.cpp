/*
 * Tests how a process's start time is parsed from a stat line, and that the age measured for the
 * running process does not go backwards.
 */
#include "platform/CProcessAge.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;
using namespace prismora;

namespace
{

TEST(ProcessAgeTest, StartTimeField)
{
	// Fields 3 to 21 as a real line has them, then the start time (field 22) and a few more.
	const std::string middle = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ";
	struct Case
	{
		const char* Name;
		std::string Line;
		bool Parsed;
		u64 Ticks;
	};
	// The command may itself hold spaces and parentheses, so fields count from the last closing
	// one: in "77 (a (b) c)) d)" that is the one after d, and 42 is the start time.
	const Case cases[] = {
		{ "a plain command", "1234 (prismora-player)" + middle + "987654 23 24\n", true, 987654 },
		{ "spaces and parentheses in the command", "77 (a (b) c)) d)" + middle + "42 1 2", true, 42 },
		{ "the start time last on the line", "1 (x)" + middle + "5\n", true, 5 },
		{ "cut before the start time", "1 (x)" + middle, false, 0 },
		{ "no command", "1 x" + middle + "5", false, 0 },
		{ "not a number", "1 (x)" + middle + "12ab 3", false, 0 },
		{ "empty", "", false, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		u64 ticks = 0;
		EXPECT_EQ(CProcessAge::parseStartTicks(c.Line, ticks), c.Parsed);
		if (c.Parsed)
			EXPECT_EQ(ticks, c.Ticks);
	}
}

TEST(ProcessAgeTest, TheAgeOfThisProcessGrows)
{
	// Starting at -1 shows that the query really stored an age. Equal ages pass, since both calls
	// can come close together.
	f64 first = -1;
	ASSERT_TRUE(CProcessAge::queryMilliseconds(first));
	EXPECT_GE(first, 0.0);
	f64 second = -1;
	ASSERT_TRUE(CProcessAge::queryMilliseconds(second));
	EXPECT_GE(second, first);
	EXPECT_GT(CProcessAge::getTickMilliseconds(), 0.0);
}

} // namespace
