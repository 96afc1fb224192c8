#include "ImageFixtures.h"
#include "TestSupport.h"

#include "engine/CTextureLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// g++ says __SANITIZE_ADDRESS__, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PRISMORA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRISMORA_TEST_ASAN 1
#endif
#endif
#ifdef PRISMORA_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

using namespace irr;
using namespace prismora;

namespace
{

//! Leaks are not reported for what is allocated while one of these lives (under LeakSanitizer).
struct SLeakCheckPause
{
#ifdef PRISMORA_TEST_ASAN
	SLeakCheckPause() { __lsan_disable(); }
	~SLeakCheckPause() { __lsan_enable(); }
#endif
};

//! An image loader that claims ".bmp" names ahead of the built-in one and fails to allocate.
class COutOfMemoryLoader : public video::IImageLoader
{
public:
	bool isALoadableFileExtension(const io::path& name) const override { return core::hasFileExtension(name, "bmp"); }
	bool isALoadableFileFormat(io::IReadFile*) const override { return false; }
	video::IImage* loadImage(io::IReadFile*) const override { throw std::bad_alloc(); }
};

class TextureLoaderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Log = new test::CLogRecorder(Device);
		ASSERT_TRUE(mkdtemp(Folder));
	}
	void TearDown() override
	{
		for (const std::string& path : Made)
			remove(path.c_str());
		rmdir(Folder);
		delete Log;
		Device->drop();
	}

	std::string path(const char* name) const { return std::string(Folder) + "/" + name; }

	std::string write(const char* name, const std::vector<u8>& bytes)
	{
		const std::string file = path(name);
		FILE* f = fopen(file.c_str(), "wb");
		EXPECT_TRUE(f);
		if (f)
		{
			fwrite(bytes.data(), 1, bytes.size(), f);
			fclose(f);
		}
		Made.push_back(file);
		return file;
	}

	IrrlichtDevice* Device = 0;
	test::CLogRecorder* Log = 0;
	char Folder[40] = "/tmp/prismora-textures-XXXXXX";
	std::vector<std::string> Made;
};

TEST_F(TextureLoaderTest, FilesThatAreNotRegularAreNeitherOpenedNorWaitedFor)
{
	const std::string fifo = path("pipe.bmp");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	Made.push_back(fifo);
	const std::string folder = path("folder.bmp");
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	struct Case
	{
		std::string Path;
		const char* Reason;
	};
	const Case cases[] = {
		{ fifo, "not a regular file" },
		{ folder, "not a regular file" },
		{ "/dev/zero", "not a regular file" },
		{ path("missing.bmp"), "No such file" },
	};
	for (const Case& c : cases)
	{
		// A FIFO without a writer would block a plain open for good.
		EXPECT_FALSE(CTextureLoader::getTexture(Device, c.Path.c_str())) << c.Path;
		EXPECT_EQ(Log->linesWith("Could not open texture file " + c.Path + ": " + c.Reason).size(), 1u) << c.Path;
	}
	rmdir(folder.c_str());
}

TEST_F(TextureLoaderTest, ARegularFileLoadsUnderItsAbsoluteNameOnce)
{
	const std::string file = write("wall.bmp", test::bmpBytes(4, 2, 9));
	char* before = getcwd(0, 0);
	ASSERT_EQ(chdir(Folder), 0);
	video::ITexture* texture = CTextureLoader::getTexture(Device, "wall.bmp");
	ASSERT_EQ(chdir(before), 0);
	free(before);
	ASSERT_TRUE(texture);
	EXPECT_EQ(core::stringc(texture->getName().getPath()), core::stringc(file.c_str()));
	// Found again without the file.
	remove(file.c_str());
	EXPECT_EQ(CTextureLoader::getTexture(Device, file.c_str()), texture);
	EXPECT_TRUE(Log->Lines.empty());
}

TEST_F(TextureLoaderTest, RefusedBytesAreSkippedWithOneLineNamingTheFile)
{
	const test::SImageCase hostile = test::hostileImages()[0];
	const std::string file = write(hostile.Name.c_str(), hostile.Bytes);
	EXPECT_FALSE(CTextureLoader::getTexture(Device, file.c_str()));
	ASSERT_EQ(Log->Lines.size(), 1u);
	EXPECT_EQ(Log->Lines[0].rfind("Texture " + file + " skipped: BMP: ", 0), 0u) << Log->Lines[0];
	EXPECT_FALSE(Device->getVideoDriver()->findTexture(file.c_str()));

	// Bytes of an open file (an embedded texture) are checked the same way.
	io::IReadFile* embedded = test::createReadFile(Device, hostile.Bytes, "embedded.bmp");
	EXPECT_FALSE(CTextureLoader::loadTexture(Device, embedded));
	embedded->drop();
	EXPECT_EQ(Log->linesWith("Texture embedded.bmp skipped: BMP: ").size(), 1u);
}

TEST_F(TextureLoaderTest, AnAllocationFailureInALoaderSkipsTheTexture)
{
	COutOfMemoryLoader* loader = new COutOfMemoryLoader();
	Device->getVideoDriver()->addExternalImageLoader(loader);
	loader->drop();
	io::IReadFile* file = test::createReadFile(Device, test::bmpBytes(2, 2, 1), "big.bmp");
	{
		// Irrlicht's frames free nothing while the exception passes them (here the driver's one-byte
		// empty name): that is lost, as the loader's buffers would be.
		const SLeakCheckPause pause;
		(void)pause;
		EXPECT_FALSE(CTextureLoader::loadTexture(Device, file));
	}
	file->drop();
	EXPECT_EQ(Log->linesWith("Texture big.bmp skipped: out of memory").size(), 1u);
	// The driver goes on loading other files (this one by content, which the failing loader does not claim).
	io::IReadFile* next = test::createReadFile(Device, test::bmpBytes(2, 2, 1), "next");
	EXPECT_TRUE(CTextureLoader::loadTexture(Device, next));
	next->drop();
}

} // namespace
