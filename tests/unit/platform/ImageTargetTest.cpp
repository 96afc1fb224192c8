/*
 * Checks CImageTarget, which tells from a path whether an image can be written there and later
 * writes it. The main test first runs check() over good and bad paths, then writes through a null
 * device's driver, and finally counts what is left in the folder. Its steps build on each other:
 * fresh.png must not exist until the first write, and old.png starts as three bytes of text.
 */
#include "TestSupport.h"

#include "platform/CImageTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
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

// Gives -1 for a missing file, which keeps it apart from an empty one.
long fileSize(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Names that start with a dot are not counted, "." and ".." among them; a folder that cannot be
// opened counts as 0.
int entryCount(const std::string& folder)
{
	int count = 0;
	if (DIR* dir = opendir(folder.c_str()))
	{
		while (dirent* entry = readdir(dir))
			if (entry->d_name[0] != '.')
				++count;
		closedir(dir);
	}
	return count;
}

TEST(ImageTargetTest, KnownExtensions)
{
	for (const char* good : { "a.png", "dir.x/a.PNG", "a.jpeg", "a.Jpg", "a.bmp", "a.tga", "a.ppm", "a.pcx" })
		EXPECT_TRUE(CImageTarget::hasImageExtension(good)) << good;
	// Only the last extension of the last path part counts, so a dot in a folder's name does not
	// help.
	for (const char* bad : { "shot", "shot.", "shot.gif", "dir.png/shot", "shot.png.txt", ".png/x", "" })
		EXPECT_FALSE(CImageTarget::hasImageExtension(bad)) << bad;
}

TEST(ImageTargetTest, CheckCreatesNothingAndWriteReplacesWhole)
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
		// The reason is filled exactly when the check fails.
		EXPECT_EQ(reason.empty(), c.Good) << c.Path << ": " << reason.c_str();
	}
	EXPECT_FALSE(exists(fresh)) << "the check left a file";

	// Written whole or not at all: a new file, a replaced one, and a folder gone since the check.
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(2, 2));
	image->fill(video::SColor(0xFF336699));
	core::stringc reason;
	EXPECT_TRUE(CImageTarget(fresh.c_str()).write(driver, image, reason)) << reason.c_str();
	video::IImage* back = driver->createImageFromFile(fresh.c_str());
	ASSERT_TRUE(back);
	EXPECT_EQ(back->getPixel(1, 1).color, 0xFF336699u);
	back->drop();
	EXPECT_TRUE(CImageTarget(old.c_str()).write(driver, image, reason)) << reason.c_str();
	// The old text was 3 bytes long, so a larger size shows that it was replaced.
	EXPECT_GT(fileSize(old), 3);
	const std::string gone = folder + "/gone";
	mkdir(gone.c_str(), 0755);
	CImageTarget late((gone + "/x.png").c_str());
	// A passed check holds only for that moment: the folder is removed next, and write() has to
	// notice that itself and give a reason.
	EXPECT_TRUE(late.check(reason));
	rmdir(gone.c_str());
	EXPECT_FALSE(late.write(driver, image, reason));
	EXPECT_FALSE(reason.empty());
	image->drop();
	device->drop();
	// Nothing but the two images is left in the folder: no temporary files.
	EXPECT_EQ(entryCount(folder), 2);
	unlink(fresh.c_str());

	// Root may write to a file whatever its mode, so the read-only case means something only for
	// other users.
	if (getuid() != 0)
	{
		chmod(old.c_str(), 0444);
		CImageTarget readOnly(old.c_str());
		EXPECT_FALSE(readOnly.check(reason));
		chmod(old.c_str(), 0644);
	}
	unlink(old.c_str());
	// rmdir removes only an empty folder, so both images have to be unlinked first.
	rmdir(folder.c_str());
}

} // namespace
