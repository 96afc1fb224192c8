#include "../engine/ImageFixtures.h"
#include "CFakePlayerControl.h"
#include "ScriptTestSupport.h"
#include "TestSupport.h"

#include "engine/CImageHeaderCheck.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "scripting/ScriptNativeTable.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

//! Every way a script turns a file beside the document into an image: the texture natives, the drawing
//! natives, a node's texture property and a material's texture, on an overlay and a mesh node.
class ScriptImageFilesTest : public ScriptFixture
{
protected:
	void SetUp() override
	{
		ScriptFixture::SetUp();
		Services = new CWrenfoldServices(Device, 0);
		Services->setControlInterface(&Player);
		Player.Scene = Device->getSceneManager();
		ASSERT_TRUE(registerNativeTable(Engine, getPlayerNatives()));
		ASSERT_TRUE(mkdtemp(Folder));

		scene::ISceneManager* manager = Device->getSceneManager();
		Overlay = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, 5, core::vector3df(0, 0, 0),
			Device->getGUIEnvironment(), Device->getCursorControl());
		Overlay->drop();
		Overlay->setName("overlay");
		scene::SMesh* mesh = new scene::SMesh();
		mesh->addMeshBuffer(new scene::SMeshBuffer());
		mesh->getMeshBuffer(0)->drop();
		Mesh = new CVexelMeshSceneNode(mesh, manager->getRootSceneNode(), manager, 3);
		mesh->drop();
		Mesh->drop();
		Mesh->setName("mesh");
		ASSERT_TRUE(Engine->executeCode(
			"var overlay = pmbGetSceneNodeFromName('overlay'), mesh = pmbGetSceneNodeFromName('mesh');"));
	}
	void TearDown() override
	{
		if (Engine)
			Engine->drop();
		Engine = 0;
		Services->setControlInterface(0);
		Services->drop();
		for (const std::string& file : Made)
			remove(file.c_str());
		rmdir(Folder);
		ScriptFixture::TearDown();
	}

	std::string write(const std::string& name, const ImageBytes& bytes)
	{
		const std::string file = std::string(Folder) + "/" + name;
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

	//! Runs the code as the frame handler, where the drawing natives draw, and returns what it checked.
	std::string runInFrameHandler(const std::string& body)
	{
		Checked = "(no check)";
		EXPECT_TRUE(Engine->executeCode(("function onFrame() {\n" + body + "\n}").c_str()));
		Player.InsideFrameHandler = true;
		EXPECT_TRUE(Engine->callFunction("onFrame")) << body;
		Player.InsideFrameHandler = false;
		return Checked;
	}

	CWrenfoldServices* Services = 0;
	CFakePlayerControl Player;
	CVexel2DOverlayNode* Overlay = 0;
	CVexelMeshSceneNode* Mesh = 0;
	char Folder[40] = "/tmp/prismora-script-images-XXXXXX";
	std::vector<std::string> Made;
};

//! The lines that report a refused file.
std::vector<std::string> refusals(const std::vector<std::string>& lines)
{
	std::vector<std::string> found;
	for (const std::string& line : lines)
		if (line.find(" skipped: ") != std::string::npos || line.rfind("Could not", 0) == 0)
			found.push_back(line);
	return found;
}

std::string replaced(std::string text, const std::string& file)
{
	const size_t at = text.find("FILE");
	return text.replace(at, 4, file);
}

TEST_F(ScriptImageFilesTest, LyingHeadersAreRefusedWithTheDocumentsLineOnceAndThePlayGoesOn)
{
	// Headers claiming far more pixels than the files hold: Irrlicht's BMP loader crashed copying the rows
	// of this 70-byte file, its TGA loader asked for 2^64 bytes.
	struct SFile
	{
		const char* Name;
		ImageBytes Bytes;
	};
	const SFile files[] = {
		{ "lying.bmp", bmp(60000, 60000, 24, 0, 0, ImageBytes(16, 0x7F)) },
		{ "lying.tga", tga(2, 65535, 65535, 24, 0, ImageBytes(16, 0x7F), false) },
	};
	ASSERT_EQ(70u, files[0].Bytes.size());
	const char* const natives[] = {
		"if (pmbLoadTexture('FILE') !== false) throw 'loaded'",
		"pmbDrawTextureRectangle('FILE', 0, 0, 64, 48)",
		"pmbDrawTextureRectangleWithAlpha('FILE', 0, 0, 64, 48)",
		"pmbSetSceneNodeProperty(overlay, 'Image', 'FILE')",
		"pmbSetSceneNodeMaterialProperty(mesh, 0, 'Texture1', 'FILE')",
	};
	video::IVideoDriver* driver = Device->getVideoDriver();
	for (const SFile& file : files)
		for (u32 n = 0; n < sizeof(natives) / sizeof(natives[0]); ++n)
		{
			// A file of its own for each native: a file refused once is not read again.
			const std::string path = write(std::to_string(n) + file.Name, file.Bytes);
			core::stringc reason;
			ASSERT_FALSE(CImageHeaderCheck::check(file.Bytes.data(), static_cast<u32>(file.Bytes.size()),
				path.c_str(), reason));
			const std::string call = replaced(natives[n], path);
			Log.Lines.clear();
			// Asked for on every frame: refused on the first, without another line after.
			for (int frame = 0; frame < 3; ++frame)
			{
				EXPECT_EQ("playing", runInFrameHandler(call + "; check('playing');")) << call;
			}
			EXPECT_EQ(std::vector<std::string>{ "Texture " + path + " skipped: " + reason.c_str() }, Log.Lines)
				<< call;
			EXPECT_FALSE(driver->findTexture(path.c_str())) << call;
		}
	EXPECT_EQ(nullptr, Overlay->getImage());
	EXPECT_EQ(nullptr, Mesh->getMaterial(0).getTexture(0));

	// The play goes on: sound files still load, into every place that takes one.
	const std::string good = write("good.bmp", bmpBytes(4, 2, 9));
	Log.Lines.clear();
	EXPECT_EQ("true", value("pmbLoadTexture('" + good + "')"));
	runInFrameHandler("pmbSetSceneNodeProperty(overlay, 'Image', '" + good + "');"
					  "pmbSetSceneNodeMaterialProperty(mesh, 0, 'Texture1', '" + good + "');");
	EXPECT_TRUE(refusals(Log.Lines).empty()) << refusals(Log.Lines)[0];
	video::ITexture* texture = driver->findTexture(good.c_str());
	ASSERT_TRUE(texture);
	EXPECT_EQ(texture, Overlay->getImage());
	EXPECT_EQ(texture, Mesh->getMaterial(0).getTexture(0));
}

TEST_F(ScriptImageFilesTest, ARefusedFileIsTriedAgainOnceItChanges)
{
	const std::string path = write("later.bmp", bmp(60000, 60000, 24, 0, 0, ImageBytes(16, 0)));
	EXPECT_EQ("false", value("pmbLoadTexture('" + path + "')"));
	EXPECT_EQ("false", value("pmbLoadTexture('" + path + "')"));
	EXPECT_EQ(1u, refusals(Log.Lines).size());
	// Written again (by the script itself, say) with a sound image.
	write("later.bmp", bmpBytes(4, 4, 1));
	EXPECT_EQ("true", value("pmbLoadTexture('" + path + "')"));
	EXPECT_EQ(1u, refusals(Log.Lines).size());
}

} // namespace
} // namespace test
} // namespace prismora
