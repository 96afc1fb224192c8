// Documents the fuzz target found crashing or leaking, minimised, kept in tests/fixtures/fuzz: each is
// read and every scene played for some frames, the way the fuzz target plays them (whatever the load
// result, so a fixture need not be a whole document), and taken through the text scene format and back,
// as prismora-scene decompile and compile do (whose scenes are never played). The sanitizer build runs
// these too (scripts/test-all.sh), which is where a leak shows.
#include "TestSupport.h"

#include "authoring/CSceneJsonContext.h"
#include "authoring/CSceneJsonDocument.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "engine/CSceneManagerExtension.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

struct SFixture
{
	const char* File;
	//! What it showed before the fix.
	const char* Fault;
};

const SFixture FIXTURES[] = {
	{ "root-mouse-over.vxl", "mouse-over trigger on the scene's root: its null box was taken" },
	{ "path-follows-itself.vxl", "a path following itself held itself: it leaked with the scene" },
	{ "clone-storm.vxl", "first-frame triggers cloning their own nodes: clones of clones until memory ran out" },
	{ "actor-search-storm.vxl", "thousands of cloned game actors each searching the whole scene in one frame" },
	{ "camera-follows-itself.vxl", "a third-person camera following its own camera held it: it leaked with the scene" },
	{ "shooting-crowd.vxl", "cloned actors all shooting in one frame, each shot testing every actor: 1.8 s of three frames" },
};

std::string fixturePath(const SFixture& fixture)
{
	return std::string(PRISMORA_FIXTURES_DIR) + "/fuzz/" + fixture.File;
}

std::vector<u8> readFixture(const SFixture& fixture)
{
	std::vector<u8> bytes;
	FILE* file = fopen(fixturePath(fixture).c_str(), "rb");
	if (!file)
		return bytes;
	u8 buffer[4096];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), file)) > 0;)
		bytes.insert(bytes.end(), buffer, buffer + n);
	fclose(file);
	return bytes;
}

class FuzzFixturePlayTest : public ::testing::TestWithParam<SFixture>
{
};

TEST_P(FuzzFixturePlayTest, PlaysLikeTheFuzzTarget)
{
	SCOPED_TRACE(GetParam().Fault);
	const std::vector<u8> bytes = readFixture(GetParam());
	ASSERT_FALSE(bytes.empty()) << fixturePath(GetParam());
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	device->getTimer()->stop();
	CVexelDocument* document = new CVexelDocument(device, 0);
	io::IReadFile* file = test::createReadFile(device, bytes);
	document->load(file);
	file->drop();
	ASSERT_GT(document->getSceneCount(), 0u) << "the fixture no longer reaches a scene";
	for (u32 i = 0; i < document->getSceneCount(); ++i)
	{
		scene::ISceneManager* manager = document->getScene(static_cast<s32>(i))->getSceneManager();
		ASSERT_TRUE(manager);
		if (!manager->getActiveCamera())
			manager->addCameraSceneNode();
		CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
		extension->setTimer(device->getTimer());
		for (u32 frame = 0; frame < 8; ++frame)
		{
			device->getTimer()->setTime(1000 + frame * 250);
			device->getVideoDriver()->beginScene(true, true, video::SColor(0));
			extension->drawScene();
			device->getVideoDriver()->endScene();
		}
	}
	document->drop();
	device->drop();
}

TEST_P(FuzzFixturePlayTest, GoesThroughTheTextFormatAndBack)
{
	SCOPED_TRACE(GetParam().Fault);
	const std::vector<u8> bytes = readFixture(GetParam());
	ASSERT_FALSE(bytes.empty()) << fixturePath(GetParam());
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	std::string folder = (std::filesystem::temp_directory_path() / "prismora-fixture-XXXXXX").string();
	ASSERT_TRUE(mkdtemp(&folder[0]));
	folder += "/";
	SceneJson json;
	{
		CSceneJsonContext context(device, folder);
		ASSERT_TRUE(CSceneJsonDocument::decompile(bytes, json, context)) << context.getReport();
		// Embedded files and large meshes travel beside the JSON.
		for (const CSceneJsonContext::SSideFile& side : context.getSideFiles())
		{
			FILE* file = fopen((folder + side.Name).c_str(), "wb");
			ASSERT_TRUE(file) << side.Name;
			fwrite(side.Bytes.data(), 1, side.Bytes.size(), file);
			fclose(file);
		}
	}
	std::vector<u8> compiled;
	CSceneJsonContext context(device, folder);
	EXPECT_TRUE(CSceneJsonDocument::compile(json, compiled, context)) << context.getReport();
	EXPECT_FALSE(compiled.empty());
	std::error_code ignored;
	std::filesystem::remove_all(folder, ignored);
	device->drop();
}

std::string fixtureName(const ::testing::TestParamInfo<SFixture>& info)
{
	std::string name;
	bool upper = true;
	for (const char* c = info.param.File; *c && *c != '.'; ++c)
	{
		if (*c == '-')
			upper = true;
		else
		{
			name += upper ? static_cast<char>(toupper(*c)) : *c;
			upper = false;
		}
	}
	return name;
}

INSTANTIATE_TEST_SUITE_P(FuzzFixtures, FuzzFixturePlayTest, ::testing::ValuesIn(FIXTURES), fixtureName);

} // namespace
