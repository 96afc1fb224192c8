/*
 * Checks that a document carrying broken images still loads: a bad image costs one log line and
 * leaves no texture, while the good images, the settings and the scenes arrive intact. The bytes
 * are written with one Irrlicht device and loaded with another, whose driver and log are then
 * examined. Bad images arrive by two routes, embedded in the document and as a file on disk that a
 * settings field names.
 */
#include "../engine/ImageFixtures.h"
#include "TestSupport.h"

#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/VexelTags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

class DocumentImageTest : public ::testing::Test
{
protected:
	void SetUp() override { Device = test::createNullDevice(); }
	void TearDown() override { Device->drop(); }

	//! A document of two 3D scenes with the embedded files, and the settings' texture reference.
	std::vector<u8> documentBytes(const std::vector<SVexelEmbeddedFile>& embedded, const std::string& reference)
	{
		// Written through a device of its own, so that the reader's driver holds nothing yet.
		IrrlichtDevice* writer = test::createNullDevice();
		CVexelDocument* document = new CVexelDocument(writer, 0);
		document->getSettings().Title = "Hostile images";
		document->getSettings().SecondTarget[4] = 1;
		document->getSettings().SecondTargetTexture = reference.c_str();
		for (int i = 0; i < 2; ++i)
		{
			scene::ISceneManager* manager = writer->getSceneManager()->createNewSceneManager(false);
			CVexelScene* scene = new CVexel3DScene(manager);
			manager->drop();
			scene->setName(("scene" + std::to_string(i)).c_str());
			document->addScene(scene);
			scene->drop();
		}
		// Index 1 and not 0, so that a loader falling back to the first scene fails the
		// getCurrentScene check.
		document->setStartSceneIndex(1);
		std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.writeHeader();
			document->writeDocument(&w);
			CVexelDocument::writeEmbeddedFiles(&w, embedded);
		});
		// The document goes before the device, since its scenes hold scene managers made from that
		// device.
		document->drop();
		writer->drop();
		return bytes;
	}

	IrrlichtDevice* Device = 0;
};

TEST_F(DocumentImageTest, HostileImagesAreSkippedWithALineEachAndTheRestOfTheDocumentLoads)
{
	const std::vector<test::SImageCase> hostile = test::hostileImages();
	// Good images stand before and after the hostile ones: a reader that lost its place in a bad
	// one would miss after.bmp.
	std::vector<SVexelEmbeddedFile> embedded = { { VEXEL_EMBEDDED_TEXTURE, "before.bmp", test::bmpBytes(4, 4, 1) } };
	for (const test::SImageCase& c : hostile)
		embedded.push_back({ VEXEL_EMBEDDED_TEXTURE, ("hostile/" + c.Name).c_str(), c.Bytes });
	embedded.push_back({ VEXEL_EMBEDDED_TEXTURE, "after.bmp", test::bmpBytes(2, 8, 2) });
	embedded.push_back({ VEXEL_EMBEDDED_SOUND, "after.wav", { 1, 2, 3 } });

	// A hostile file on disk named by the document: the 200-byte PCX that froze the load.
	char folder[] = "/tmp/prismora-hostile-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	const std::string onDisk = std::string(folder) + "/freeze.pcx";
	// The 72 zero bytes follow PCX's 128-byte header, which makes the 200.
	const test::ImageBytes pcx = test::pcx(8, 3, 4000, 4000, 4000, test::ImageBytes(72, 0), false);
	FILE* f = fopen(onDisk.c_str(), "wb");
	ASSERT_TRUE(f);
	fwrite(pcx.data(), 1, pcx.size(), f);
	fclose(f);

	const std::vector<u8> bytes = documentBytes(embedded, onDisk);
	// After the writer's device: Irrlicht's devices share one logger, and each new one takes it over.
	test::CLogRecorder log(Device);
	video::IVideoDriver* driver = Device->getVideoDriver();
	const u32 texturesBefore = driver->getTextureCount();
	CVexelDocument* document = new CVexelDocument(Device, 0);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	EXPECT_EQ(document->load(file), VEXEL_LOAD_OK);
	file->drop();

	EXPECT_TRUE(driver->findTexture("before.bmp"));
	EXPECT_TRUE(driver->findTexture("after.bmp"));
	// The two are before.bmp and after.bmp; the total also catches a hostile image registered
	// under some other name.
	EXPECT_EQ(driver->getTextureCount(), texturesBefore + 2);
	for (const test::SImageCase& c : hostile)
	{
		const std::string name = "hostile/" + c.Name;
		EXPECT_FALSE(driver->findTexture(name.c_str())) << c.What;
		// Exactly one line: a silent skip fails here, and so does a repeated report.
		EXPECT_EQ(log.linesWith("Texture " + name + " skipped: ").size(), 1u) << c.What;
	}
	EXPECT_EQ(log.linesWith("Texture " + onDisk + " skipped: PCX: the run-length data ends").size(), 1u);
	// A reference whose image was refused must come back empty, not as the path that was saved.
	EXPECT_EQ(document->getSettings().SecondTargetTexture, "");
	EXPECT_EQ(document->getSettings().Title, "Hostile images");
	ASSERT_EQ(document->getSceneCount(), 2u);
	EXPECT_EQ(document->getCurrentScene(), document->getScene(1));
	EXPECT_EQ(document->getScene(1)->getName(), "scene1");
	document->drop();
	remove(onDisk.c_str());
	// rmdir removes empty folders only, so the file has to go first.
	rmdir(folder);
}

} // namespace
