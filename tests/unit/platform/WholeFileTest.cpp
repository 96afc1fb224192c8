/*
 * Checks CWholeFile::read on a ten-byte file, a missing name and a folder: whether it succeeds,
 * what text it leaves and how its error is worded.
 */
#include "platform/CWholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace prismora;

TEST(WholeFileTest, ReadsUpToItsBoundAndSaysWhyNot)
{
	char folder[] = "/tmp/prismora-whole-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	const std::string file = std::string(folder) + "/text";
	FILE* f = fopen(file.c_str(), "wb");
	ASSERT_TRUE(f);
	fputs("0123456789", f);
	fclose(f);
	const struct
	{
		std::string Name;
		// The bound is inclusive: ten bytes pass at 10 and fail at 9.
		size_t Bound;
		bool Read;
		const char* Error;
	} cases[] = {
		{ file, 10, true, "" },
		{ file, 9, false, "longer than 9 bytes" },
		{ std::string(folder) + "/missing", 100, false, "No such file or directory" },
		// A folder opens for reading on Linux and fails at the first read.
		{ folder, 100, false, "a read error" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name + " " + std::to_string(c.Bound));
		// The text starts as "old" so that a failed read is seen to empty it, not leave the former
		// content in place.
		std::string text = "old", error;
		EXPECT_EQ(CWholeFile::read(c.Name, c.Bound, text, error), c.Read);
		if (c.Read)
			EXPECT_EQ(text, "0123456789");
		else
		{
			EXPECT_EQ(text, "");
			EXPECT_EQ(error.rfind("cannot read " + c.Name + ": ", 0), 0u) << error;
			EXPECT_NE(error.find(c.Error), std::string::npos) << error;
		}
	}
	unlink(file.c_str());
	rmdir(folder);
}
