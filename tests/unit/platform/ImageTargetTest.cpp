#include "platform/CImageTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

bool exists(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

TEST(ImageTargetTest, KnownExtensions)
{
	for (const char* good : { "a.png", "dir.x/a.PNG", "a.jpeg", "a.Jpg", "a.bmp", "a.tga", "a.ppm", "a.pcx" })
		EXPECT_TRUE(CImageTarget::hasImageExtension(good)) << good;
	for (const char* bad : { "shot", "shot.", "shot.gif", "dir.png/shot", "shot.png.txt", ".png/x", "" })
		EXPECT_FALSE(CImageTarget::hasImageExtension(bad)) << bad;
}

TEST(ImageTargetTest, CheckCreatesNothingAndDiscardKeepsWhatWasThere)
{
	char pattern[] = "/tmp/prismora-image-target.XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string folder = pattern;
	const std::string fresh = folder + "/fresh.png";
	const std::string old = folder + "/old.png";
	FILE* f = fopen(old.c_str(), "w");
	ASSERT_TRUE(f);
	fputs("old", f);
	fclose(f);

	struct Case
	{
		std::string Path;
		bool Good;
	};
	const Case cases[] = {
		{ fresh, true },
		{ old, true },
		{ folder, false },
		{ folder + "/no/such/folder/x.png", false },
		{ old + "/x.png", false },
	};
	for (const Case& c : cases)
	{
		CImageTarget target(c.Path.c_str());
		core::stringc reason;
		EXPECT_EQ(target.check(reason), c.Good) << c.Path;
		EXPECT_EQ(reason.empty(), c.Good) << c.Path << ": " << reason.c_str();
	}
	EXPECT_FALSE(exists(fresh)) << "the check left a file";

	// A writer that fails after creating the file leaves nothing; a file that was there stays.
	CImageTarget created(fresh.c_str());
	core::stringc reason;
	ASSERT_TRUE(created.check(reason));
	fclose(fopen(fresh.c_str(), "w"));
	created.discard();
	EXPECT_FALSE(exists(fresh));
	CImageTarget kept(old.c_str());
	ASSERT_TRUE(kept.check(reason));
	kept.discard();
	EXPECT_TRUE(exists(old));

	if (getuid() != 0)
	{
		chmod(old.c_str(), 0444);
		CImageTarget readOnly(old.c_str());
		EXPECT_FALSE(readOnly.check(reason));
		chmod(old.c_str(), 0644);
	}
	unlink(old.c_str());
	rmdir(folder.c_str());
}

} // namespace
