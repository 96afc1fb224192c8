#include "ImageFixtures.h"
#include "TestSupport.h"

#include "document/CMemoryWriteFile.h"
#include "engine/CImageHeaderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace irr;
using namespace prismora;
using test::ImageBytes;
using test::SImageCase;

namespace
{

bool check(const ImageBytes& bytes, const std::string& name, core::stringc* reason = 0)
{
	core::stringc why;
	const bool passed = CImageHeaderCheck::check(bytes.data(), static_cast<u32>(bytes.size()), name.c_str(), why);
	if (reason)
		*reason = why;
	return passed;
}

//! The ImageMagick fixtures (20 x 3 pixels), by file name.
std::vector<SImageCase> fixtures()
{
	std::vector<SImageCase> found;
	for (const auto& entry : std::filesystem::directory_iterator(std::string(PRISMORA_FIXTURES_DIR) + "/images"))
	{
		std::ifstream in(entry.path(), std::ios::binary);
		found.push_back({ entry.path().filename().string(), entry.path().filename().string(),
			ImageBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "" });
	}
	std::sort(found.begin(), found.end(), [](const SImageCase& a, const SImageCase& b) { return a.Name < b.Name; });
	return found;
}

ImageBytes fixtureBytes(const std::string& name)
{
	for (const SImageCase& c : fixtures())
		if (c.Name == name)
			return c.Bytes;
	return ImageBytes();
}

class ImageHeaderCheckTest : public ::testing::Test
{
protected:
	void SetUp() override { Device = test::createNullDevice(); }
	void TearDown() override { Device->drop(); }

	//! What Irrlicht's loaders make of the bytes under the name: 0 or an image the caller drops.
	video::IImage* decode(const ImageBytes& bytes, const std::string& name)
	{
		io::IReadFile* file = test::createReadFile(Device, bytes, name.c_str());
		video::IImage* image = Device->getVideoDriver()->createImageFromFile(file);
		file->drop();
		return image;
	}

	//! A 20 x 3 image written by each of Irrlicht's own writers.
	std::vector<SImageCase> writtenByIrrlicht() const
	{
		video::IVideoDriver* driver = Device->getVideoDriver();
		video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(20, 3));
		for (u32 y = 0; y < 3; ++y)
			for (u32 x = 0; x < 20; ++x)
				image->setPixel(x, y, video::SColor(255, x * 12, 255 - x * 12, y * 100));
		std::vector<SImageCase> written;
		for (const char* name : { "irrlicht.bmp", "irrlicht.jpg", "irrlicht.pcx", "irrlicht.png", "irrlicht.ppm",
				 "irrlicht.tga" })
		{
			CMemoryWriteFile* file = new CMemoryWriteFile(name);
			EXPECT_TRUE(driver->writeImageToFile(image, file)) << name;
			written.push_back({ name, name, file->getData(), "" });
			file->drop();
		}
		image->drop();
		return written;
	}

	IrrlichtDevice* Device = 0;
};

TEST_F(ImageHeaderCheckTest, RefusesHostileImagesWithTheirReason)
{
	for (const SImageCase& c : test::hostileImages())
	{
		core::stringc reason;
		EXPECT_FALSE(check(c.Bytes, c.Name, &reason)) << c.What;
		EXPECT_NE(std::string(reason.c_str()).find(c.Refusal), std::string::npos)
			<< c.What << ": \"" << reason.c_str() << "\" lacks \"" << c.Refusal << "\"";
	}
}

TEST_F(ImageHeaderCheckTest, PassesSoundImagesOfEveryFormatAndTheyLoad)
{
	std::vector<SImageCase> sound = fixtures();
	ASSERT_GE(sound.size(), 29u) << "the ImageMagick fixtures are missing";
	const std::vector<SImageCase> own = writtenByIrrlicht();
	sound.insert(sound.end(), own.begin(), own.end());
	for (const SImageCase& c : sound)
	{
		core::stringc reason;
		EXPECT_TRUE(check(c.Bytes, c.Name, &reason)) << c.What << ": " << reason.c_str();
		video::IImage* image = decode(c.Bytes, c.Name);
		// libjpeg converts no YCCK (ImageMagick's CMYK) to RGB: sound bytes, refused by the library.
		if (c.Name == "jpeg-ycck.jpg")
		{
			EXPECT_FALSE(image);
			continue;
		}
		ASSERT_TRUE(image) << c.What;
		EXPECT_EQ(image->getDimension(), core::dimension2d<u32>(20, 3)) << c.What;
		image->drop();
	}
	for (const SImageCase& c : test::handMadeImages())
	{
		core::stringc reason;
		EXPECT_TRUE(check(c.Bytes, c.Name, &reason)) << c.What << ": " << reason.c_str();
		video::IImage* image = decode(c.Bytes, c.Name);
		EXPECT_TRUE(image) << c.What;
		if (image)
			image->drop();
	}
}

TEST_F(ImageHeaderCheckTest, TheNamePicksTheLoadersAsTheDriverDoes)
{
	const ImageBytes plainTga = test::tga(2, 2, 2, 24, 0, ImageBytes(12, 0x40), false);
	const ImageBytes png = fixtureBytes("png-rgb.png");
	const ImageBytes hostileTga = test::tga(10, 4096, 4096, 32, 0, ImageBytes(182, 0), false);
	struct Case
	{
		const char* What;
		const ImageBytes& Bytes;
		const char* Name;
		bool Passes;
	};
	const Case cases[] = {
		{ "a TGA without its footer is found by its extension only", plainTga, "wall.tga", true },
		{ "extensions match in any case", plainTga, "WALL.TGA", true },
		{ "a TGA without its footer has no content probe", plainTga, "wall", false },
		{ "PNG under a TGA name: the TGA loader turns it down, the PNG probe finds it", png, "wall.tga", true },
		{ "PNG without an extension", png, "#internal_lightmap_0", true },
		{ "hostile bytes are refused under a name that no loader takes", hostileTga, "wall.tga.bak", false },
		{ "only the last extension counts", hostileTga, "folder.png/wall.tga", false },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(check(c.Bytes, c.Name), c.Passes) << c.What;
		// What the check lets through, Irrlicht reads.
		if (c.Passes)
		{
			video::IImage* image = decode(c.Bytes, c.Name);
			EXPECT_TRUE(image) << c.What;
			if (image)
				image->drop();
		}
	}
	// Under a name without an extension every format with a content probe still passes. TGA without
	// its footer (ImageMagick writes none) has no probe, and the PSD probe tests the third byte for the
	// TGA type 2 instead of the signature (a slip in 1.8.5), so real PSD files load by extension only.
	for (const SImageCase& c : fixtures())
	{
		const bool byExtensionOnly = c.Name.rfind("tga-", 0) == 0 || c.Name.rfind("psd-", 0) == 0;
		EXPECT_EQ(check(c.Bytes, "texture"), !byExtensionOnly) << c.Name;
	}
}

TEST_F(ImageHeaderCheckTest, WhatPassesAfterTruncationOrDamageDecodesInsideTheLimits)
{
	// Every prefix, and a zeroed and a saturated byte at every offset, of every sound file: whatever
	// passes the check must decode (under the sanitizers: within its buffers) to an image inside the
	// limits, or to nothing.
	std::vector<SImageCase> sound = fixtures();
	const std::vector<SImageCase> handMade = test::handMadeImages();
	sound.insert(sound.end(), handMade.begin(), handMade.end());
	u32 passed = 0;
	u32 refused = 0;
	for (const SImageCase& c : sound)
	{
		std::vector<ImageBytes> variants;
		for (size_t keep = 0; keep < c.Bytes.size(); ++keep)
			variants.push_back(ImageBytes(c.Bytes.begin(), c.Bytes.begin() + keep));
		for (size_t at = 0; at < c.Bytes.size(); ++at)
			for (u8 value : { 0x00, 0xFF })
			{
				ImageBytes damaged = c.Bytes;
				damaged[at] = value;
				variants.push_back(damaged);
			}
		for (const ImageBytes& bytes : variants)
		{
			if (!check(bytes, c.Name))
			{
				++refused;
				continue;
			}
			++passed;
			video::IImage* image = decode(bytes, c.Name);
			if (!image)
				continue;
			const core::dimension2d<u32> size = image->getDimension();
			EXPECT_TRUE(size.Width >= 1 && size.Width <= CImageHeaderCheck::MAX_SIDE && size.Height >= 1
				&& size.Height <= CImageHeaderCheck::MAX_SIDE)
				<< c.Name << " became " << size.Width << " x " << size.Height;
			image->drop();
		}
	}
	// Both outcomes occur: damage is neither all refused nor all let through.
	EXPECT_GT(passed, 1000u);
	EXPECT_GT(refused, 1000u);
}

} // namespace
