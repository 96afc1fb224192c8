#include "platform/CStoreLockHolder.h"
#include "platform/UserStoreTestDirectory.h"

#include "platform/CUserStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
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

//! Milliseconds a call takes.
double timeCall(const std::function<void()>& call)
{
	const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
	call();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// No store may block the frame loop, nor a load past a writer that lets readers in; the bound is generous
// so a loaded machine does not fail it, and still far from a lock held for seconds.
const double MOST_MS_PER_CALL = 100;
// How long a test lets the writer take for what it was given (it needs milliseconds).
const unsigned WRITE_WAIT_MS = 10000;

} // namespace

TEST_F(UserStoreTest, DefaultFolderFollowsXdgDataHome)
{
	EXPECT_EQ(Directory.getRoot() + "/prismora", CUserStore::getDefaultDirectory());

	// A relative XDG_DATA_HOME is not valid; the home folder's default applies.
	setenv("XDG_DATA_HOME", "relative/place", 1);
	const char* home = getenv("HOME");
	if (home && home[0] == '/')
	{
		EXPECT_EQ(std::string(home) + "/.local/share/prismora", CUserStore::getDefaultDirectory());
	}
	setenv("XDG_DATA_HOME", Directory.getRoot().c_str(), 1);

	// A folder named in the environment comes first.
	setenv(CUserStore::FOLDER_VARIABLE, "/some/where/saves", 1);
	EXPECT_EQ("/some/where/saves", CUserStore::getDefaultDirectory());
	setenv(CUserStore::FOLDER_VARIABLE, "", 1);
	EXPECT_EQ(Directory.getRoot() + "/prismora", CUserStore::getDefaultDirectory());
	unsetenv(CUserStore::FOLDER_VARIABLE);
}

TEST_F(UserStoreTest, FolderIsPrivateAndCreatedOnFirstUse)
{
	// The folder's parents do not exist yet either.
	const std::string folder = Directory.getRoot() + "/deeper/prismora";
	CUserStore store(folder);
	struct stat info;
	EXPECT_NE(0, stat(folder.c_str(), &info));
	store.setValue(KEY, "a", "1");
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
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
	store.setValue(KEY, "a", "1");
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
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
	// The value is kept, not written through the link, and the reason names the folder.
	store.setValue(KEY, "a", "1");
	ASSERT_TRUE(test::CStoreLockHolder::waitForFailedTry(store));
	EXPECT_EQ(1u, store.getWaitingCount());
	EXPECT_NE(std::string::npos, store.getWriteError().find(folder));
	std::string value = "unchanged";
	EXPECT_EQ(CUserStore::RESULT_FAILED, store.getValue(KEY, "b", value, 100));
	EXPECT_EQ("unchanged", value);
	EXPECT_NE(std::string::npos, store.getReadError().find(folder));
	struct stat info;
	EXPECT_NE(0, stat((elsewhere + "/" + CUserStore::DATABASE_FILE_NAME).c_str(), &info));
}

TEST_F(UserStoreTest, ValuesSurviveReopeningAndReplace)
{
	{
		CUserStore store;
		store.setValue(KEY, "score", "10");
		store.setValue(KEY, "score", "12");
		store.setValue(KEY, "empty", "");
		store.setValue("other key", "score", "99");
		// A queued value answers at once, before it is written.
		std::string value;
		ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "Score", value, 100));
		EXPECT_EQ("12", value);
		// The store writes what is queued before it goes, even unasked.
	}
	CUserStore store;
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "score", value, 100));
	EXPECT_EQ("12", value);
	// Names compare as variable names do.
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "SCORE", value, 100));
	EXPECT_EQ("12", value);
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "empty", value, 100));
	EXPECT_EQ("", value);
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue("other key", "score", value, 100));
	EXPECT_EQ("99", value);
	value = "unchanged";
	EXPECT_EQ(CUserStore::RESULT_MISSING, store.getValue(KEY, "never stored", value, 100));
	EXPECT_EQ("unchanged", value);
	EXPECT_EQ(3, countRows(store.getDatabasePath()));
}

TEST_F(UserStoreTest, ReadsAreLimitedButValuesStayWhole)
{
	CUserStore store;
	const std::string big(10000, 'x');
	store.setValue(KEY, "big", big + "end");
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "big", value, 10));
	EXPECT_EQ(std::string(10, 'x'), value);
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "big", value, 20000));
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
		"..'",
		"quo\"te/sl\\ash'..",
		std::string("zero\0byte", 9),
		"",
	};
	for (const std::string& name : hostile)
		store.setValue(KEY, name, "value of " + name);
	store.setValue(KEY, "plain", hostile[0]);
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	for (const std::string& name : hostile)
	{
		SCOPED_TRACE(name);
		std::string value;
		ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, name, value, 1000));
		EXPECT_EQ("value of " + name, value);
	}
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "plain", value, 1000));
	EXPECT_EQ(hostile[0], value);
	EXPECT_EQ(9, countRows(store.getDatabasePath()));
	// Nothing but the database was written.
	struct stat info;
	EXPECT_NE(0, stat((Directory.getRoot() + "/etc").c_str(), &info));
	EXPECT_NE(0, stat("/tmp/evil", &info));
}

TEST_F(UserStoreTest, UnusableFolderKeepsValuesAndSaysWhy)
{
	// A plain file stands where the folder should be.
	const std::string file = Directory.getRoot() + "/prismora";
	FILE* blocker = fopen(file.c_str(), "w");
	ASSERT_NE(nullptr, blocker);
	fclose(blocker);
	CUserStore store;
	store.setValue(KEY, "a", "1");
	ASSERT_TRUE(test::CStoreLockHolder::waitForFailedTry(store));
	EXPECT_NE(std::string::npos, store.getWriteError().find(file));
	std::string value = "unchanged";
	EXPECT_EQ(CUserStore::RESULT_FAILED, store.getValue(KEY, "b", value, 10));
	EXPECT_EQ("unchanged", value);
	CUserStore nowhere((std::string()));
	nowhere.setValue(KEY, "a", "1");
	ASSERT_TRUE(test::CStoreLockHolder::waitForFailedTry(nowhere));
	EXPECT_NE(std::string::npos, nowhere.getWriteError().find("no home"));
}

TEST_F(UserStoreTest, HeldWriteLockNeverStallsACall)
{
	CUserStore store;
	store.setValue(KEY, "score", "1");
	store.setValue(KEY, "other", "7");
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	{
		test::CStoreLockHolder holder(store.getDatabasePath(), false);
		ASSERT_TRUE(holder.isLocked());
		EXPECT_LT(timeCall([&] { store.setValue(KEY, "score", "2"); }), MOST_MS_PER_CALL);
		// The queued value answers loads; the write-ahead log lets other names be read past the writer.
		std::string value;
		CUserStore::E_RESULT result = CUserStore::RESULT_FAILED;
		EXPECT_LT(timeCall([&] { result = store.getValue(KEY, "SCORE", value, 100); }), MOST_MS_PER_CALL);
		EXPECT_EQ(CUserStore::RESULT_DONE, result);
		EXPECT_EQ("2", value);
		EXPECT_LT(timeCall([&] { result = store.getValue(KEY, "other", value, 100); }), MOST_MS_PER_CALL);
		EXPECT_EQ(CUserStore::RESULT_DONE, result);
		EXPECT_EQ("7", value);
		// The writer waits on its own thread, try after try, and says why.
		ASSERT_TRUE(test::CStoreLockHolder::waitForFailedTry(store));
		EXPECT_EQ(1u, store.getWaitingCount());
		EXPECT_NE(std::string::npos, store.getWriteError().find("locked"));
		EXPECT_EQ("1", holder.read(KEY, "score"));
	}
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	EXPECT_EQ("", store.getWriteError());
	CUserStore later;
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, later.getValue(KEY, "score", value, 100));
	EXPECT_EQ("2", value);
}

TEST_F(UserStoreTest, LockThatKeepsReadersOutFailsLoadsAfterTheirWait)
{
	{
		// Written when the store goes, unasked.
		CUserStore first;
		first.setValue(KEY, "score", "41");
	}
	CUserStore store;
	const std::string path = store.getDatabasePath();
	{
		test::CStoreLockHolder holder(path, true);
		ASSERT_TRUE(holder.isLocked());
		// The lock outlasts the load's wait (it goes only after the call): the load gives up.
		std::string value = "unchanged";
		EXPECT_EQ(CUserStore::RESULT_FAILED, store.getValue(KEY, "score", value, 100));
		EXPECT_EQ("unchanged", value);
		EXPECT_NE(std::string::npos, store.getReadError().find("locked"));
		EXPECT_LT(timeCall([&] { store.setValue(KEY, "new", "1"); }), MOST_MS_PER_CALL);
	}
	ASSERT_TRUE(store.flush(WRITE_WAIT_MS));
	std::string value;
	ASSERT_EQ(CUserStore::RESULT_DONE, store.getValue(KEY, "score", value, 100));
	EXPECT_EQ("41", value);
	// The writer puts the write-ahead log back once it can open the database again.
	sqlite3* database = 0;
	ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, 0));
	sqlite3_stmt* statement = 0;
	ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &statement, 0));
	ASSERT_EQ(SQLITE_ROW, sqlite3_step(statement));
	EXPECT_STREQ("wal", reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
	sqlite3_finalize(statement);
	sqlite3_close(database);
}
