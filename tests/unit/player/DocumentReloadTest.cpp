/*
 * Tests how a running player takes up a changed document: what survives the reload, what is
 * replaced, and what happens when the new file does not load. Helpers build documents in memory on
 * a null device of their own and return them as bytes. The fixture puts these bytes in place by a
 * rename and starts a player on the path. Most tests then call reloadDocument() directly, while
 * the last leaves it to the frame loop. Marker ids of mesh nodes show which version is playing.
 */
#include "TestSupport.h"

#include "actions/IPMVariable.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/VexelTags.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "player/CPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

//! One scene of a test document: its name, the name of its camera (empty: none), and the id of its one
//! mesh node, which tells the versions of a document apart.
struct SSceneLayout
{
	const char* Name;
	const char* Camera;
	s32 MarkerId;
};

//! A BMP of side × side pixels.
std::vector<u8> imageBytes(IrrlichtDevice* device, u32 side)
{
	video::IImage* image = device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2du(side, side));
	image->fill(video::SColor(255, 200, 40, 40));
	CMemoryWriteFile* file = new CMemoryWriteFile("image.bmp");
	EXPECT_TRUE(device->getVideoDriver()->writeImageToFile(image, file));
	// Copied out before the drop, which may delete the file object together with its data.
	const std::vector<u8> bytes = file->getData();
	file->drop();
	image->drop();
	return bytes;
}

//! One scene whose mesh node (id 101) shows the embedded texture "skin.bmp" of side × side pixels; with
//! a broken scene, the document holds only a scene of an unknown kind (its embedded file is whole).
std::vector<u8> texturedDocumentBytes(u32 side, bool brokenScene = false)
{
	IrrlichtDevice* device = test::createNullDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	// The new manager starts empty and belongs to the caller, hence the drop below once the scene
	// has been filled. The same goes for the cube, the node and the scene: each drop gives up only
	// the reference made here, and writing the document relies on the ones held by their new
	// owners.
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene->setName("first");
	scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh();
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 101);
	node->setOwnMesh(cube);
	video::IImage* image = device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2du(side, side));
	// The name is what ties the material to the embedded file written below, so both must say
	// "skin.bmp".
	node->getMaterial(0).setTexture(0, device->getVideoDriver()->addTexture("skin.bmp", image));
	image->drop();
	node->drop();
	cube->drop();
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	const std::vector<SVexelEmbeddedFile> embedded = { { VEXEL_EMBEDDED_TEXTURE, "skin.bmp", imageBytes(device, side) } };
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		if (brokenScene)
		{
			// Written by hand, since the document's own writer would produce a valid scene. The
			// scene chunk holds nothing but the kind, 99.
			w.beginChunk(VEXEL_TAG_DOCUMENT);
			w.beginChunk(VEXEL_TAG_SCENE);
			w.writeInt(99);
			w.endChunk();
			w.endChunk();
		}
		else
			document->writeDocument(&w);
		// Written in both cases, so that a document whose scene fails still brings its own
		// "skin.bmp" along.
		CVexelDocument::writeEmbeddedFiles(&w, embedded);
	});
	document->drop();
	device->drop();
	return bytes;
}

// Builds a complete document with one scene for each layout, and a script that is empty by
// default. Each scene has a cube under its marker id and, where a camera is named, an active
// camera at (0, 0, -30) that looks at the origin. An empty list of scenes is allowed and gives the
// "no scene" case.
std::vector<u8> documentBytes(const std::vector<SSceneLayout>& scenes, s32 startScene, const char* script = "")
{
	IrrlichtDevice* device = test::createNullDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	for (const SSceneLayout& layout : scenes)
	{
		scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(layout.Name);
		if (layout.Camera[0])
		{
			CVexelCameraSceneNode* camera =
				new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 5, core::vector3df(0, 0, -30));
			camera->setName(layout.Camera);
			camera->setTarget(core::vector3df(0, 0, 0));
			camera->setActive(true);
			camera->drop();
		}
		scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh();
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, layout.MarkerId);
		node->setOwnMesh(cube);
		node->drop();
		cube->drop();
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	document->setStartSceneIndex(startScene);
	document->setScript(script);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		document->writeDocument(&w);
	});
	document->drop();
	device->drop();
	return bytes;
}

// Gives each test its own folder with a document of two scenes at Path. The player is not made
// until start() is called, so a test can first replace the document it starts with.
class DocumentReloadTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char folder[] = "/tmp/prismora-reload-XXXXXX";
		ASSERT_TRUE(mkdtemp(folder));
		Folder = folder;
		Path = Folder + "/game.vxl";
		// The script adds 1 to a variable each time it runs, which lets a test count the runs; the
		// first run leaves "1".
		replace(documentBytes({ { "first", "Eye", 101 }, { "second", "Eye", 201 } }, 0,
			"pmbSetPrismoraVariable('runs', pmbGetPrismoraVariable('runs') + 1);"));
	}
	void TearDown() override
	{
		// The player goes before the folder, which also holds its store. Deleting is harmless when
		// start() was never called, as the pointer is then null.
		delete Player;
		const std::string remove = "rm -rf '" + Folder + "'";
		if (system(remove.c_str()) != 0)
			ADD_FAILURE() << "could not remove " << Folder;
	}
	void start(u32 frames = 1)
	{
		// The store is placed inside the test's folder, so that variables kept by one test reach
		// neither another test nor a real store.
		SPlayerOptions options;
		ASSERT_TRUE(options.parse({ "--reload-on-change", Path, "--driver=null", "--store=" + Folder + "/store" }))
			<< options.Error;
		options.Frames = frames;
		Player = new CPlayer(options);
		ASSERT_TRUE(Player->getDevice());
		ASSERT_TRUE(Player->succeeded());
	}
	//! Writes the file as the scene tool does: a new file renamed over the old one.
	void replace(const std::vector<u8>& bytes) const
	{
		// The temporary file lies beside the target, so the rename stays within one file system
		// and swaps the file in one step. A player that watches the path sees the old document or
		// the new one, not a half-written one.
		const std::string temporary = Path + ".part";
		FILE* f = fopen(temporary.c_str(), "wb");
		ASSERT_TRUE(f);
		ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
		fclose(f);
		ASSERT_EQ(rename(temporary.c_str(), Path.c_str()), 0);
	}
	//! Whether the current scene has the node of that id.
	bool shows(s32 id) const
	{
		scene::ISceneManager* manager = Player->getCurrentSceneManager();
		return manager && manager->getSceneNodeFromId(id) != 0;
	}
	std::string variable(const char* name) const
	{
		// With false the variable is not created by being asked for, and a missing one reads as
		// "(none)". A variable that is found comes with a reference, which is dropped once its
		// value has been copied.
		IPMVariable* v = Player->getVariable(name, false);
		const std::string value = v ? v->getValueAsString() : "(none)";
		if (v)
			v->drop();
		return value;
	}

	std::string Folder;
	std::string Path;
	CPlayer* Player = 0;
};

TEST_F(DocumentReloadTest, KeepsTheSceneByNameTheVariablesAndTheCamerasPlace)
{
	start();
	EXPECT_EQ(variable("runs"), "1");
	// Leaves the start scene, so that showing marker 202 after the reload proves the scene was
	// found again by name and not by the start index, which is 0 in both versions.
	Player->switchToScene("second");
	ASSERT_TRUE(shows(201));
	IPMVariable* score = Player->getVariable("score", true);
	score->setValueAsString("5");
	score->drop();
	scene::ICameraSceneNode* camera = Player->getCurrentSceneManager()->getActiveCamera();
	ASSERT_TRUE(camera);
	// Moved away from the (0, 0, -30) stored in both versions, so that the place found after the
	// reload can only come from the old camera.
	camera->setPosition(core::vector3df(3, 4, 5));
	camera->updateAbsolutePosition();
	camera->setTarget(core::vector3df(1, 1, 1));

	replace(documentBytes({ { "first", "Eye", 102 }, { "second", "Eye", 202 } }, 0,
		"pmbSetPrismoraVariable('runs', pmbGetPrismoraVariable('runs') + 10);"));
	ASSERT_TRUE(Player->reloadDocument());
	EXPECT_TRUE(shows(202));
	EXPECT_FALSE(shows(201));
	EXPECT_EQ(variable("score"), "5");
	// The new document's script ran, on the variables kept.
	EXPECT_EQ(variable("runs"), "11");
	scene::ICameraSceneNode* after = Player->getCurrentSceneManager()->getActiveCamera();
	ASSERT_TRUE(after);
	// Only the address is compared; the old camera must not be used any more after the reload.
	EXPECT_NE(after, camera);
	EXPECT_STREQ(after->getName(), "Eye");
	EXPECT_TRUE(after->getAbsolutePosition().equals(core::vector3df(3, 4, 5))) << after->getAbsolutePosition().Z;
	EXPECT_TRUE(after->getTarget().equals(core::vector3df(1, 1, 1)));
	EXPECT_TRUE(Player->getMessageLine().empty());
}

TEST_F(DocumentReloadTest, AGoneSceneGivesTheStartSceneAndAnotherCameraKeepsItsOwnPlace)
{
	start();
	Player->getCurrentSceneManager()->getActiveCamera()->setPosition(core::vector3df(7, 7, 7));
	// Neither name of the old scenes is left, so the start scene "third" is shown. Its camera is
	// called "Other" and keeps its stored place, even though an "Eye" exists in the scene that is
	// not shown.
	replace(documentBytes({ { "third", "Other", 301 }, { "fourth", "Eye", 401 } }, 0));
	ASSERT_TRUE(Player->reloadDocument());
	EXPECT_TRUE(shows(301));
	scene::ICameraSceneNode* camera = Player->getCurrentSceneManager()->getActiveCamera();
	ASSERT_TRUE(camera);
	EXPECT_STREQ(camera->getName(), "Other");
	EXPECT_TRUE(camera->getAbsolutePosition().equals(core::vector3df(0, 0, -30)));
}

TEST_F(DocumentReloadTest, WhatDoesNotLoadKeepsTheLastGoodDocumentAndSaysWhy)
{
	start();
	std::vector<u8> good = documentBytes({ { "first", "Eye", 102 } }, 0);
	// Each case is a file that must be refused, with a part of the reason the message line has to
	// give. Marker 101 is checked after each one, so a failure may not damage the document that
	// plays on for the next.
	const struct
	{
		const char* What;
		std::vector<u8> Bytes;
		const char* Reason;
	} cases[] = {
		{ "empty", {}, "empty" },
		{ "not a document", std::vector<u8>(100, 'x'), "not a scene document" },
		{ "cut in half", std::vector<u8>(good.begin(), good.begin() + good.size() / 2), "loaded 0 of 1" },
		{ "no scene", documentBytes({}, 0), "no scene" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.What);
		replace(c.Bytes);
		EXPECT_FALSE(Player->reloadDocument());
		EXPECT_TRUE(shows(101));
		EXPECT_NE(Player->getMessageLine().find(c.Reason), std::string::npos) << Player->getMessageLine().c_str();
	}
	// A file that is gone altogether counts as a failed reload too, and does not stop the player.
	unlink(Path.c_str());
	EXPECT_FALSE(Player->reloadDocument());
	EXPECT_TRUE(shows(101));
	EXPECT_NE(Player->getMessageLine().find("cannot read"), std::string::npos);

	// After all these failures a good file must still load, and its success clears the message.
	replace(good);
	EXPECT_TRUE(Player->reloadDocument());
	EXPECT_TRUE(shows(102));
	EXPECT_TRUE(Player->getMessageLine().empty());
}

TEST_F(DocumentReloadTest, TheErrorMarkerIsShownWhileItExists)
{
	start();
	const std::string marker = Player->getErrorMarkerPath().c_str();
	EXPECT_EQ(marker, Path + ".error");
	FILE* f = fopen(marker.c_str(), "w");
	ASSERT_TRUE(f);
	// Two lines are written, but only the first is shown in the message line.
	fputs("scene.json:3:4: syntax error\nsecond line\n", f);
	fclose(f);
	Player->readErrorMarker();
	EXPECT_STREQ(Player->getMessageLine().c_str(), "scene.json:3:4: syntax error");
	unlink(marker.c_str());
	Player->readErrorMarker();
	EXPECT_TRUE(Player->getMessageLine().empty());

	// The marker's removal does not hide a reload that failed after it.
	replace({});
	// The file is now empty and no marker exists. Reading the marker may clear only a message that
	// came from a marker, so the reason for the failed reload has to stay.
	Player->reloadDocument();
	Player->readErrorMarker();
	EXPECT_FALSE(Player->getMessageLine().empty());
}

TEST_F(DocumentReloadTest, EmbeddedTexturesOfTheSameNameAreReplaced)
{
	// Must come before start(), so that the player begins with the textured document instead of
	// the one from SetUp.
	replace(texturedDocumentBytes(2));
	start();
	video::IVideoDriver* driver = Player->getDevice()->getVideoDriver();
	// The texture the node shows when it is the driver's texture of the name, else 0.
	const auto shown = [&]() -> video::ITexture* {
		scene::ISceneNode* node = Player->getCurrentSceneManager()->getSceneNodeFromId(101);
		video::ITexture* texture = node ? node->getMaterial(0).getTexture(0) : 0;
		return texture && texture == driver->findTexture("skin.bmp") ? texture : 0;
	};
	const auto inDriver = [&](video::ITexture* texture) {
		// Compares addresses only, so it can be asked about a texture that the driver has already
		// let go.
		for (u32 i = 0; i < driver->getTextureCount(); ++i)
			if (driver->getTextureByIndex(i) == texture)
				return true;
		return false;
	};
	// Held, so that a new texture cannot take the old one's address.
	video::ITexture* first = shown();
	ASSERT_TRUE(first);
	first->grab();
	// The same count after a reload means that the texture was exchanged and none was left over.
	const u32 textures = driver->getTextureCount();

	replace(texturedDocumentBytes(4));
	ASSERT_TRUE(Player->reloadDocument());
	video::ITexture* second = shown();
	ASSERT_TRUE(second);
	EXPECT_NE(second, first);
	// The old one is gone, not kept beside the new one.
	EXPECT_FALSE(inDriver(first));
	EXPECT_EQ(driver->getTextureCount(), textures);
	// Gives back the reference taken above, which is no longer needed once the old address has
	// been looked up.
	first->drop();

	// A document that does not load gives the playing one its texture back, under its name.
	replace(texturedDocumentBytes(8, true));
	EXPECT_FALSE(Player->reloadDocument());
	EXPECT_NE(Player->getMessageLine().find("unknown kind"), std::string::npos) << Player->getMessageLine().c_str();
	// The very same texture object is expected, found under its name again, not a fresh copy of
	// it.
	EXPECT_EQ(shown(), second);
	EXPECT_EQ(driver->getTextureCount(), textures);
}

TEST_F(DocumentReloadTest, AReplacedFileIsReloadedByTheFrameLoop)
{
	start(2);
	replace(documentBytes({ { "first", "Eye", 103 } }, 0));
	// Nothing calls reloadDocument() here: the loop itself has to notice the renamed file and load
	// it within the two frames allowed.
	Player->run();
	EXPECT_TRUE(shows(103));
	EXPECT_TRUE(Player->getMessageLine().empty());
}

} // namespace
