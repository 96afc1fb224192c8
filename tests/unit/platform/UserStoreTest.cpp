#include "platform/UserStoreTestDirectory.h"

#include "platform/CUserStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>

#include <string>

using namespace prismora;

namespace
{

const char* const KEY = "Software\\Norvale\\PrismoraApp";

class UserStoreTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_FALSE(Directory.getRoot().empty()); }

	test::CUserStoreTestDirectory Directory;
};

//! Number of rows in the store's table, read with a connection of its own.
int countRows(const std::string& databasePath)
{
	sqlite3* database = 0;
	int rows = -1;
	if (sqlite3_open_v2(databasePath.c_str(), &database, SQLITE_OPEN_READONLY, 0) == SQLITE_OK)
	{
		sqlite3_stmt* statement = 0;
		if (sqlite3_prepare_v2(database, "SELECT count(*) FROM store_values", -1, &statement, 0) == SQLITE_OK
			&& sqlite3_step(statement) == SQLITE_ROW)
			rows = sqlite3_column_int(statement, 0);
		sqlite3_finalize(statement);
	}
	sqlite3_close(database);
	return rows;
}

} // namespace

TEST_F(UserStoreTest, DefaultFolderFollowsXdgDataHome)
{
	EXPECT_EQ(Directory.getRoot() + "/prismora", CUserStore::getDefaultDirectory());

	// A relative XDG_DATA_HOME is not valid; the home folder's default applies.
	setenv("XDG_DATA_HOME", "relative/place", 1);
	const char* home = getenv("HOME");
	if (home && home[0] == '/')
		EXPECT_EQ(std::string(home) + "/.local/share/prismora", CUserStore::getDefaultDirectory());
	setenv("XDG_DATA_HOME", Directory.getRoot().c_str(), 1);
}

TEST_F(UserStoreTest, FolderIsPrivateAndCreatedOnFirstUse)
{
	// The folder's parents do not exist yet either.
	const std::string folder = Directory.getRoot() + "/deeper/prismora";
	CUserStore store(folder);
	struct stat info;
	EXPECT_NE(0, stat(folder.c_str(), &info));
	ASSERT_TRUE(store.setValue(KEY, "a", "1"));
	ASSERT_EQ(0, stat(folder.c_str(), &info));
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	EXPECT_EQ(0700u, info.st_mode & 07777u);
	ASSERT_EQ(0, stat(store.getDatabasePath().c_str(), &info));
	EXPECT_EQ(0u, info.st_mode & 077u);
}

TEST_F(UserStoreTest, ExistingOpenFolderIsMadePrivate)
{
	const std::string folder = Directory.getRoot() + "/prismora";
	ASSERT_EQ(0, mkdir(folder.c_str(), 0777));
	ASSERT_EQ(0, chmod(folder.c_str(), 0777));
	CUserStore store;
	EXPECT_EQ(folder, store.getDirectory());
	ASSERT_TRUE(store.setValue(KEY, "a", "1"));
	struct stat info;
	ASSERT_EQ(0, stat(folder.c_str(), &info));
	EXPECT_EQ(0700u, info.st_mode & 07777u);
}

TEST_F(UserStoreTest, FolderThatIsALinkIsRefused)
{
	const std::string elsewhere = Directory.getRoot() + "/elsewhere";
	const std::string folder = Directory.getRoot() + "/prismora";
	ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
	ASSERT_EQ(0, symlink(elsewhere.c_str(), folder.c_str()));
	CUserStore store(folder);
	EXPECT_FALSE(store.setValue(KEY, "a", "1"));
	std::string value = "unchanged";
	EXPECT_FALSE(store.getValue(KEY, "a", value, 100));
	EXPECT_EQ("unchanged", value);
	struct stat info;
	EXPECT_NE(0, stat((elsewhere + "/" + CUserStore::DATABASE_FILE_NAME).c_str(), &info));
}

TEST_F(UserStoreTest, ValuesSurviveReopeningAndReplace)
{
	{
		CUserStore store;
		ASSERT_TRUE(store.setValue(KEY, "score", "10"));
		ASSERT_TRUE(store.setValue(KEY, "score", "12"));
		ASSERT_TRUE(store.setValue(KEY, "empty", ""));
		ASSERT_TRUE(store.setValue("other key", "score", "99"));
	}
	CUserStore store;
	std::string value;
	ASSERT_TRUE(store.getValue(KEY, "score", value, 100));
	EXPECT_EQ("12", value);
	// Names compare as variable names do.
	ASSERT_TRUE(store.getValue(KEY, "SCORE", value, 100));
	EXPECT_EQ("12", value);
	ASSERT_TRUE(store.getValue(KEY, "empty", value, 100));
	EXPECT_EQ("", value);
	ASSERT_TRUE(store.getValue("other key", "score", value, 100));
	EXPECT_EQ("99", value);
	value = "unchanged";
	EXPECT_FALSE(store.getValue(KEY, "never stored", value, 100));
	EXPECT_EQ("unchanged", value);
	EXPECT_EQ(3, countRows(store.getDatabasePath()));
}

TEST_F(UserStoreTest, ReadsAreLimitedButValuesStayWhole)
{
	CUserStore store;
	const std::string big(10000, 'x');
	ASSERT_TRUE(store.setValue(KEY, "big", big + "end"));
	std::string value;
	ASSERT_TRUE(store.getValue(KEY, "big", value, 10));
	EXPECT_EQ(std::string(10, 'x'), value);
	ASSERT_TRUE(store.getValue(KEY, "big", value, 20000));
	EXPECT_EQ(big + "end", value);
}

TEST_F(UserStoreTest, HostileNamesAndValuesAreOnlyData)
{
	CUserStore store;
	const std::string hostile[] = {
		"'; DROP TABLE store_values; --",
		"\"); DELETE FROM store_values; --",
		"../../etc/passwd",
		"/tmp/evil",
		std::string("zero\0byte", 9),
		"",
	};
	for (const std::string& name : hostile)
		ASSERT_TRUE(store.setValue(KEY, name, "value of " + name));
	ASSERT_TRUE(store.setValue(KEY, "plain", hostile[0]));
	for (const std::string& name : hostile)
	{
		SCOPED_TRACE(name);
		std::string value;
		ASSERT_TRUE(store.getValue(KEY, name, value, 1000));
		EXPECT_EQ("value of " + name, value);
	}
	std::string value;
	ASSERT_TRUE(store.getValue(KEY, "plain", value, 1000));
	EXPECT_EQ(hostile[0], value);
	EXPECT_EQ(7, countRows(store.getDatabasePath()));
	// Nothing but the database was written.
	struct stat info;
	EXPECT_NE(0, stat((Directory.getRoot() + "/etc").c_str(), &info));
	EXPECT_NE(0, stat("/tmp/evil", &info));
}

TEST_F(UserStoreTest, UnusableFolderFailsQuietly)
{
	// A plain file stands where the folder should be.
	const std::string file = Directory.getRoot() + "/prismora";
	FILE* blocker = fopen(file.c_str(), "w");
	ASSERT_NE(nullptr, blocker);
	fclose(blocker);
	CUserStore store;
	EXPECT_FALSE(store.setValue(KEY, "a", "1"));
	std::string value = "unchanged";
	EXPECT_FALSE(store.getValue(KEY, "a", value, 10));
	EXPECT_EQ("unchanged", value);
	CUserStore nowhere((std::string()));
	EXPECT_FALSE(nowhere.setValue(KEY, "a", "1"));
}
