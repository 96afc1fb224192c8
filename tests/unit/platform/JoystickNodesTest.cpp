/*
 * Checks the listing of joystick device files against a temporary folder filled with matching and
 * non-matching names.
 */
#include "platform/CJoystickNodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

TEST(JoystickNodesTest, ListsTheJoystickFilesInNumberOrderAndSeesOneGo)
{
	char folder[] = "/tmp/prismora-js-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	// Only "js" and digits are joysticks; readdir's order is not the driver's.
	const char* names[] = { "js10", "event3", "js2", "js", "jsx", "mouse0", "js0" };
	for (const char* name : names)
	{
		FILE* f = fopen((std::string(folder) + "/" + name).c_str(), "w");
		ASSERT_TRUE(f);
		fclose(f);
	}
	core::array<core::stringc> paths;
	CJoystickNodes::list(paths, folder);
	// Three of the seven names remain. They sort by number: as text, js10 would come before js2.
	ASSERT_EQ(paths.size(), 3u);
	EXPECT_EQ(std::string(paths[0].c_str()), std::string(folder) + "/js0");
	EXPECT_EQ(std::string(paths[1].c_str()), std::string(folder) + "/js2");
	EXPECT_EQ(std::string(paths[2].c_str()), std::string(folder) + "/js10");
	EXPECT_TRUE(CJoystickNodes::exists(paths[1]));
	unlink(paths[1].c_str());
	EXPECT_FALSE(CJoystickNodes::exists(paths[1]));

	// js2 is already gone, so its unlink fails harmlessly; the rest must go before rmdir can
	// succeed.
	for (const char* name : names)
		unlink((std::string(folder) + "/" + name).c_str());
	rmdir(folder);
	// Listing a missing folder must also empty the array, which still holds three paths.
	CJoystickNodes::list(paths, folder);
	EXPECT_EQ(paths.size(), 0u);
}
