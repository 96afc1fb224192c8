// A panorama made from six images: a cube seen from inside, each face showing its image upright, the
// images embedded, all of it surviving a document's write and read.
#include "TestSupport.h"

#include "authoring/CPanoramaBuilder.h"
#include "document/CVexelPanoramaScene.h"
#include "document/VexelTags.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace irr;
using namespace prismora;

namespace
{

// Builds panorama scenes from small BMP files and checks the cube, its textures and the embedded
// files that result. The fixture writes one image per face into a temporary folder; a test passes
// those paths to the builder, which fills Embedded, and saveAndLoad then writes scene and Embedded
// into a document in memory and reads it back on a second device. Embedded must therefore be
// filled before saveAndLoad is called. Loaded keeps the read document, and so the scene returned
// from it, alive until the fixture is destroyed. The last test needs no files and uses a scene
// manager of its own.
class PanoramaBuilderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_NE(Device, nullptr);
		// mkdtemp overwrites the X characters in place, so this has to be a writable array and not
		// a pointer to a literal.
		char folder[] = "/tmp/prismora-panorama-XXXXXX";
		ASSERT_NE(mkdtemp(folder), nullptr);
		Folder = folder;
		// Each face gets its own blue value, 0, 40, 80 up to 200 for the sixth, which still fits a
		// u8. Different bytes per file let the tests notice two faces being swapped.
		for (u32 face = 0; face < EPF_COUNT; ++face)
			Images.push_back(writeImage("face" + std::to_string(face) + ".bmp", static_cast<u8>(40 * face)));
	}

	void TearDown() override
	{
		if (LoadDevice)
			LoadDevice->drop();
		Device->drop();
		std::error_code error;
		// The overload with an error code does not throw, so a folder that cannot be removed does
		// not fail the test.
		std::filesystem::remove_all(Folder, error);
	}

	std::string writeImage(const std::string& name, u8 blue)
	{
		const std::string path = Folder + "/" + name;
		const std::vector<u8> bytes = test::bmpBytes(2, 2, blue);
		// The stream is a temporary: it is flushed and closed at the end of this statement, so the
		// file is complete when its path is returned.
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
		return path;
	}

	//! The scene in a document, written and read back on a device of its own. Not grabbed.
	CVexelPanoramaScene* saveAndLoad(CVexelPanoramaScene* scene)
	{
		CVexelDocument* document = new CVexelDocument(Device, 0);
		document->addScene(scene);
		document->setStartSceneIndex(0);
		CMemoryWriteFile* file = new CMemoryWriteFile();
		EXPECT_TRUE(document->save(file, Embedded));
		document->drop();
		// A device of its own has its own texture cache, so a texture found after loading cannot
		// be one left over from building the scene. The pointer is overwritten here without a
		// drop, so call this once per test.
		LoadDevice = test::createNullDevice();
		io::IReadFile* read = file->createReadFile(LoadDevice->getFileSystem(), "panorama.vxl");
		file->drop();
		CVexelDocument* loaded = new CVexelDocument(LoadDevice, 0);
		EXPECT_EQ(loaded->load(read), VEXEL_LOAD_OK);
		read->drop();
		// The holder takes over the reference from new; the scene returned below lives as long as
		// this document does.
		Loaded.reset(loaded);
		CVexelScene* first = loaded->getCurrentScene();
		// The type is checked before the cast; no scene, or one of another type, gives null, which
		// the caller asserts on.
		return first && first->getSceneType() == 1 ? static_cast<CVexelPanoramaScene*>(first) : 0;
	}

	// Owns one reference to a document. reset takes over the caller's reference without a grab and
	// drops the one held before; reset(0) just lets go.
	struct SDocumentHolder
	{
		CVexelDocument* Document = 0;
		void reset(CVexelDocument* document)
		{
			if (Document)
				Document->drop();
			Document = document;
		}
		~SDocumentHolder() { reset(0); }
	};

	IrrlichtDevice* Device = 0;
	IrrlichtDevice* LoadDevice = 0;
	std::string Folder;
	std::vector<std::string> Images;
	std::vector<SVexelEmbeddedFile> Embedded;
	SDocumentHolder Loaded;
};

TEST_F(PanoramaBuilderTest, SixImagesBecomeTheFacesOfTheCubeAroundTheViewer)
{
	core::stringc error;
	CVexelPanoramaScene* made = CPanoramaBuilder::createPanoramaScene(Device, Images, Embedded, error);
	ASSERT_NE(made, nullptr) << error.c_str();
	ASSERT_EQ(Embedded.size(), size_t(EPF_COUNT));
	for (u32 face = 0; face < EPF_COUNT; ++face)
	{
		EXPECT_EQ(Embedded[face].Kind, VEXEL_EMBEDDED_TEXTURE);
		// The name is the file's name without the temporary folder; the material's texture is
		// looked for under the same name after loading.
		EXPECT_EQ(Embedded[face].Name, ("face" + std::to_string(face) + ".bmp").c_str());
		EXPECT_EQ(Embedded[face].Bytes, test::bmpBytes(2, 2, static_cast<u8>(40 * face)));
	}
	CVexelPanoramaScene* scene = saveAndLoad(made);
	made->drop();
	ASSERT_NE(scene, nullptr);
	ASSERT_NE(scene->getPanoramaMeshNode(), nullptr);
	const scene::IMesh* mesh = static_cast<CVexelMeshSceneNode*>(scene->getPanoramaMeshNode())->getOwnMesh();
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->getMeshBufferCount(), u32(EPF_COUNT));

	// Where each face lies, and the corner its image's top left is drawn at, as a viewer at the centre
	// facing that face with the front face's up (the top face: with its back to the back face) sees it.
	struct SFace
	{
		core::vector3df Centre, TopLeft;
	};
	// Rows are indexed by E_PANORAMA_FACE, so they must keep its order. In Irrlicht's left-handed
	// axes a viewer looking along +X has +Z on the left, so the second face's top left is (50, 50,
	// 50).
	const SFace faces[EPF_COUNT] = {
		{ core::vector3df(0, 0, 50), core::vector3df(-50, 50, 50) },
		{ core::vector3df(50, 0, 0), core::vector3df(50, 50, 50) },
		{ core::vector3df(0, 0, -50), core::vector3df(50, 50, -50) },
		{ core::vector3df(-50, 0, 0), core::vector3df(-50, 50, -50) },
		{ core::vector3df(0, 50, 0), core::vector3df(-50, 50, -50) },
		{ core::vector3df(0, -50, 0), core::vector3df(-50, -50, 50) },
	};
	for (u32 face = 0; face < EPF_COUNT; ++face)
	{
		SCOPED_TRACE(CPanoramaBuilder::getFaceName(static_cast<E_PANORAMA_FACE>(face)));
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(face);
		ASSERT_EQ(buffer->getVertexCount(), 4u);
		ASSERT_EQ(buffer->getIndexCount(), 6u);
		EXPECT_EQ(buffer->getBoundingBox().getCenter(), faces[face].Centre);
		EXPECT_EQ(buffer->getPosition(0), faces[face].TopLeft);
		// Vertex 0 carries the image's top left and vertex 2 the opposite corner. Together with
		// the position of vertex 0 this pins how the image is turned on the face.
		EXPECT_EQ(buffer->getTCoords(0), core::vector2df(0, 0));
		EXPECT_EQ(buffer->getTCoords(2), core::vector2df(1, 1));
		// The first triangle is clockwise seen from the centre: Irrlicht's front side faces the viewer.
		const core::triangle3df triangle(buffer->getPosition(buffer->getIndices()[0]),
			buffer->getPosition(buffer->getIndices()[1]), buffer->getPosition(buffer->getIndices()[2]));
		// With the viewer at the origin, the face's centre is also the direction of looking at it.
		EXPECT_TRUE(triangle.isFrontFacing(faces[face].Centre));
		const video::SMaterial& material = buffer->getMaterial();
		// Unlit, the images keep their own colours and the scene needs no light.
		EXPECT_FALSE(material.Lighting);
		ASSERT_NE(material.getTexture(0), nullptr);
		EXPECT_EQ(material.getTexture(0)->getName().getPath(), ("face" + std::to_string(face) + ".bmp").c_str());
	}
	EXPECT_EQ(mesh->getBoundingBox().MinEdge, core::vector3df(-50, -50, -50));
	EXPECT_EQ(mesh->getBoundingBox().MaxEdge, core::vector3df(50, 50, 50));
}

TEST_F(PanoramaBuilderTest, OneImageOnEveryFaceIsEmbeddedOnce)
{
	const std::vector<std::string> same(EPF_COUNT, Images[0]);
	core::stringc error;
	CVexelPanoramaScene* scene = CPanoramaBuilder::createPanoramaScene(Device, same, Embedded, error);
	ASSERT_NE(scene, nullptr) << error.c_str();
	ASSERT_EQ(Embedded.size(), 1u);
	EXPECT_EQ(Embedded[0].Name, "face0.bmp");
	scene->drop();
}

TEST_F(PanoramaBuilderTest, AnImageThatCannotBeReadIsNamedWithItsFace)
{
	std::ofstream(Folder + "/notes.bmp") << "not an image";
	std::vector<u8> hostile = test::bmpBytes(2, 2, 10);
	test::patchU32(hostile, 18, 4000);
	std::ofstream(Folder + "/tall.bmp", std::ios::binary).write(reinterpret_cast<const char*>(hostile.data()), hostile.size());
	// Opening a FIFO for reading normally blocks until something writes to it, so a builder that
	// opened it before looking at its type would hang here.
	ASSERT_EQ(mkfifo((Folder + "/pipe.png").c_str(), 0600), 0);
	struct SCase
	{
		u32 Face;
		std::string Image;
		std::string Expected;
	};
	const SCase cases[] = {
		{ EPF_BACK, Folder + "/absent.png", "back image " + Folder + "/absent.png: no such file" },
		{ EPF_BOTTOM, Folder + "/notes.bmp", "bottom image " + Folder + "/notes.bmp: not an image" },
		{ EPF_TOP, Folder + "/tall.bmp", "top image " + Folder + "/tall.bmp: not an image the player can read (" },
		{ EPF_LEFT, Folder + "/pipe.png", "left image " + Folder + "/pipe.png: not an image the player can read (not a regular file but a FIFO)" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Image);
		std::vector<std::string> images = Images;
		images[c.Face] = c.Image;
		// An entry from before the call must be the one left after a failure: the five good images
		// may not stay behind in the list.
		Embedded = { { VEXEL_EMBEDDED_SOUND, "earlier.wav", { 1 } } };
		core::stringc error;
		EXPECT_EQ(CPanoramaBuilder::createPanoramaScene(Device, images, Embedded, error), nullptr);
		EXPECT_NE(std::string(error.c_str()).find(c.Expected), std::string::npos) << error.c_str();
		ASSERT_EQ(Embedded.size(), 1u);
	}
	core::stringc error;
	EXPECT_EQ(CPanoramaBuilder::createPanoramaScene(Device, std::vector<std::string>(5, Images[0]), Embedded, error), nullptr);
	EXPECT_NE(std::string(error.c_str()).find("six images"), std::string::npos);
}

} // namespace

namespace
{

TEST(PanoramaNewSceneTest, ANewPanoramaReplacesWhatTheSceneHeld)
{
	IrrlichtDevice* device = test::createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexelPanoramaScene* scene = new CVexelPanoramaScene(manager);
	manager->addEmptySceneNode();
	scene->initNewScene();
	scene::ISceneNode* first = scene->getPanoramaMeshNode();
	ASSERT_NE(first, nullptr);
	// The grab keeps the old cube alive once it leaves the tree. Its parent can then still be
	// read, and the new cube cannot be given the same address, which would upset the comparison of
	// pointers.
	first->grab();
	scene->initNewScene();
	// One cube, a new one, and the old one no longer in the tree.
	ASSERT_EQ(manager->getRootSceneNode()->getChildren().size(), 1u);
	EXPECT_EQ(*manager->getRootSceneNode()->getChildren().begin(), scene->getPanoramaMeshNode());
	EXPECT_NE(scene->getPanoramaMeshNode(), first);
	EXPECT_EQ(first->getParent(), nullptr);
	EXPECT_EQ(scene->getPanoramaMeshNode()->getType(), static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH));
	EXPECT_EQ(scene->getPanoramaMeshNode()->getPosition(), core::vector3df(0, 0, 0));
	// A null texture is accepted for a real face, while EPF_COUNT, one past the last face, is
	// refused.
	EXPECT_TRUE(scene->setFaceTexture(EPF_BOTTOM, 0));
	EXPECT_FALSE(scene->setFaceTexture(EPF_COUNT, 0));
	first->drop();
	scene->drop();
	manager->drop();
	device->drop();
}

} // namespace
