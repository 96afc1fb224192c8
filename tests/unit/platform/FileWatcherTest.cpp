/*
 * Runs a file watcher against real files in a temporary folder and compares the paths it reports
 * with those expected. The fixture builds the folder and registers three files, one of them not
 * yet existing, before each test body runs. The tests then change files through the fixture's
 * helpers and collect the reports from the watcher. They cover the ways a file can be saved, a
 * burst of writes, refused paths and clearing.
 */
#include "platform/CFileWatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace prismora;

namespace
{

class FileWatcherTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A writable array, since mkdtemp replaces the X's in place with the name it made.
		char folder[] = "/tmp/prismora-watch-XXXXXX";
		ASSERT_TRUE(mkdtemp(folder));
		Folder = folder;
		ASSERT_EQ(mkdir((Folder + "/parts").c_str(), 0700), 0);
		write("scene.json", "{}");
		write("parts/a.json", "{}");
		write("other.txt", "x");
		ASSERT_TRUE(Watcher.isReady()) << Watcher.getError();
		ASSERT_TRUE(Watcher.addFile(path("scene.json"))) << Watcher.getError();
		ASSERT_TRUE(Watcher.addFile(path("parts/a.json"))) << Watcher.getError();
		// Not there yet: its folder is watched all the same.
		ASSERT_TRUE(Watcher.addFile(path("later.js"))) << Watcher.getError();
	}
	void TearDown() override
	{
		const std::string remove = "rm -rf '" + Folder + "'";
		if (system(remove.c_str()) != 0)
			ADD_FAILURE() << "could not remove " << Folder;
	}
	std::string path(const char* name) const { return Folder + "/" + name; }
	void write(const char* name, const char* text) const
	{
		FILE* f = fopen(path(name).c_str(), "w");
		// A fatal assertion here leaves only this helper; the calling test runs on, though it is
		// marked as failed.
		ASSERT_TRUE(f);
		fputs(text, f);
		fclose(f);
	}

	std::string Folder;
	CFileWatcher Watcher;
};

TEST_F(FileWatcherTest, ReportsEachWayAFileIsSavedAndNothingElse)
{
	// The cases share one watcher and folder, so their order matters: "removed" unlinks the
	// later.js that the case before it made.
	const struct
	{
		const char* What;
		std::function<void()> Change;
		std::vector<std::string> Expected;
	} cases[] = {
		{ "written in place", [&] { write("scene.json", "{\"a\": 1}"); }, { path("scene.json") } },
		{ "renamed over (the atomic replace)",
			[&] {
				// The temporary file lies in a watched folder too, but was never added, so only
				// the rename's target is expected.
				write("scene.json.tmp", "{}");
				rename(path("scene.json.tmp").c_str(), path("scene.json").c_str());
			},
			{ path("scene.json") } },
		{ "in another folder", [&] { write("parts/a.json", "[]"); }, { path("parts/a.json") } },
		{ "made after the watch began", [&] { write("later.js", "f();"); }, { path("later.js") } },
		{ "removed", [&] { unlink(path("later.js").c_str()); }, { path("later.js") } },
		{ "another file of a watched folder", [&] { write("other.txt", "y"); }, {} },
		{ "two files in one go",
			[&] {
				write("parts/a.json", "{}");
				write("scene.json", "{}");
			},
			{ path("parts/a.json"), path("scene.json") } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.What);
		c.Change();
		std::vector<std::string> changed;
		ASSERT_TRUE(Watcher.pollSettled(2000, 20, changed)) << Watcher.getError();
		EXPECT_EQ(changed, c.Expected);
	}
}

TEST_F(FileWatcherTest, ABurstOfWritesIsReportedOnce)
{
	for (int i = 0; i < 5; ++i)
		write("scene.json", "{}");
	std::vector<std::string> changed;
	ASSERT_TRUE(Watcher.pollSettled(2000, 20, changed));
	EXPECT_EQ(changed, std::vector<std::string>{ path("scene.json") });
	changed.clear();
	// The burst must be used up by the first report, leaving nothing for a second poll.
	ASSERT_TRUE(Watcher.poll(0, changed));
	EXPECT_TRUE(changed.empty());
}

TEST_F(FileWatcherTest, WatchesOnlyWhatExistsAndForgetsOnClear)
{
	CFileWatcher other;
	EXPECT_FALSE(other.addFile(path("no-such-folder/x.json")));
	EXPECT_NE(other.getError().find("no-such-folder"), std::string::npos) << other.getError();
	// A path ending in a slash names no file, so it is refused although the folder exists.
	EXPECT_FALSE(other.addFile(Folder + "/"));

	EXPECT_TRUE(Watcher.isWatched(path("scene.json")));
	Watcher.clear();
	EXPECT_FALSE(Watcher.isWatched(path("scene.json")));
	write("scene.json", "{}");
	std::vector<std::string> changed;
	// An empty result still counts as success: poll returns true with no paths.
	ASSERT_TRUE(Watcher.poll(50, changed));
	EXPECT_TRUE(changed.empty());
}

} // namespace
