/*
 * Checks that CTempFolder hands out only folders private to the user and creates files in them
 * without replacing anything. openPrivateFolder answers with the path it accepted or with an empty
 * string, so the refusal tests compare against "". The fixture gives each test a scratch folder,
 * in which the tests build the links, modes and owners they need.
 */
#include "platform/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{
namespace
{

//! A scratch folder of its own per test, removed afterwards.
class FontSheetFolderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
		// X characters.
		c8 pattern[] = "/tmp/prismora-folder-test-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		Scratch = pattern;
	}
	void TearDown() override
	{
		const std::string command = "rm -rf '" + Scratch + "'";
		EXPECT_EQ(0, system(command.c_str()));
	}

	std::string Scratch;
};

TEST_F(FontSheetFolderTest, CreatesAPrivateFolder)
{
	const std::string path = Scratch + "/sheets";
	EXPECT_STREQ(path.c_str(), CTempFolder::openPrivateFolder(path.c_str()).c_str());
	struct stat info;
	// lstat does not follow links, so a link to a folder would fail the check below.
	ASSERT_EQ(0, lstat(path.c_str(), &info));
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	EXPECT_EQ(0700u, info.st_mode & 0777);
	// A second call accepts the folder it made.
	EXPECT_STREQ(path.c_str(), CTempFolder::openPrivateFolder(path.c_str()).c_str());
}

TEST_F(FontSheetFolderTest, RefusesFoldersOthersCouldTouch)
{
	const std::string target = Scratch + "/target";
	// The target is itself a private folder, which leaves the link as the only ground for refusal.
	ASSERT_EQ(0, mkdir(target.c_str(), 0700));
	const std::string link = Scratch + "/link";
	ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
	EXPECT_STREQ("", CTempFolder::openPrivateFolder(link.c_str()).c_str()) << "symlink";

	const std::string open = Scratch + "/open";
	ASSERT_EQ(0, mkdir(open.c_str(), 0700));
	// mkdir's mode is cut down by the umask; chmod sets exactly 0755 whatever the umask is.
	ASSERT_EQ(0, chmod(open.c_str(), 0755));
	EXPECT_STREQ("", CTempFolder::openPrivateFolder(open.c_str()).c_str()) << "group/other access";

	const std::string file = Scratch + "/file";
	FILE* f = fopen(file.c_str(), "w");
	ASSERT_NE(nullptr, f);
	fclose(f);
	// With no group or other access, only the file type is left to refuse.
	chmod(file.c_str(), 0600);
	EXPECT_STREQ("", CTempFolder::openPrivateFolder(file.c_str()).c_str()) << "not a folder";

	EXPECT_STREQ("", CTempFolder::openPrivateFolder("relative/folder").c_str());
	EXPECT_STREQ("", CTempFolder::openPrivateFolder("").c_str());

	const std::string foreign = Scratch + "/foreign";
	ASSERT_EQ(0, mkdir(foreign.c_str(), 0700));
	if (geteuid() == 0)
	{
		// As root the folder can be given away: another user's folder is refused however private.
		ASSERT_EQ(0, chown(foreign.c_str(), 65534, 65534));
		EXPECT_STREQ("", CTempFolder::openPrivateFolder(foreign.c_str()).c_str()) << "foreign owner";
	}
	// The uid asked for never matches the owner: as root the folder now belongs to 65534 and the
	// call asks for 1; otherwise it belongs to the caller and the call asks for one more.
	EXPECT_FALSE(CTempFolder::isPrivateFolder(foreign.c_str(), static_cast<u32>(geteuid()) + 1)) << "other uid";
}

TEST_F(FontSheetFolderTest, DefaultFolderIsPrivateAndOurs)
{
	const core::stringc folder = CTempFolder::getPrivateFolder();
	ASSERT_GT(folder.size(), 0u);
	EXPECT_TRUE(CTempFolder::isPrivateFolder(folder.c_str(), static_cast<u32>(geteuid())));
}

TEST_F(FontSheetFolderTest, FilesAreCreatedExclusively)
{
	const core::stringc folder = CTempFolder::openPrivateFolder((Scratch + "/sheets").c_str());
	ASSERT_GT(folder.size(), 0u);
	const c8 data[] = "BMdata";
	// sizeof counts the closing zero, so 7 bytes are written for the 6 characters.
	EXPECT_TRUE(CTempFolder::writeNewFile(folder, "a.bmp", data, sizeof(data)));
	struct stat info;
	ASSERT_EQ(0, stat((std::string(folder.c_str()) + "/a.bmp").c_str(), &info));
	EXPECT_EQ(static_cast<off_t>(sizeof(data)), info.st_size);
	EXPECT_EQ(0600u, info.st_mode & 0777);
	// An existing file is never replaced, and a planted symlink is never followed.
	EXPECT_FALSE(CTempFolder::writeNewFile(folder, "a.bmp", data, 2));
	ASSERT_EQ(0, stat((std::string(folder.c_str()) + "/a.bmp").c_str(), &info));
	// Still 7 bytes; a replaced file would have the 2 of the second call.
	EXPECT_EQ(static_cast<off_t>(sizeof(data)), info.st_size);
	const std::string victim = Scratch + "/victim";
	// The link points to a file that does not exist. An open that creates without O_EXCL would
	// follow it and make victim, which the access check below would find.
	ASSERT_EQ(0, symlink(victim.c_str(), (std::string(folder.c_str()) + "/b.bmp").c_str()));
	EXPECT_FALSE(CTempFolder::writeNewFile(folder, "b.bmp", data, 2));
	EXPECT_NE(0, access(victim.c_str(), F_OK));
	// A name must stay directly inside the folder: these are empty, contain a slash or stand for a
	// folder.
	const c8* badNames[] = { "", "../escape.bmp", "sub/x.bmp", ".", ".." };
	for (const c8* name : badNames)
		EXPECT_FALSE(CTempFolder::writeNewFile(folder, name, data, 2)) << name;
}

} // namespace
} // namespace prismora
