// Model import through Irrlicht's loaders, proven on third-party models: what a document keeps of a model
// after writing and reading it matches what Irrlicht itself loads from the model.
#include "TestSupport.h"

#include "authoring/CModelImporter.h"
#include "authoring/CTextureEmbedder.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/VexelTags.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace irr;
using namespace prismora;

namespace
{

// These are files of installed packages, not fixtures of the tests, which assert that they exist:
// without the package a test fails and is not skipped.
const std::string CHARACTER = "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";
const std::string CHARACTER_TEXTURE = "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.png";
// Debian's glmark2-data (see scripts/install-deps.sh).
const std::string BUNNY = "/usr/share/glmark2/models/bunny.obj";
const std::string HORSE = "/usr/share/glmark2/models/horse.3ds";

// Imports a model on one device and reads the saved document back on another. import() fills
// Scene, Embedded, Warnings and FilesRead; saveAndLoad() then gives Scene away and fills
// LoadDevice and Loaded, so it needs an import before it and runs once between SetUp() and
// TearDown(). The scene manager it returns, and nodes found through it, are for use until
// TearDown() drops Loaded.
class ModelImportTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_NE(Device, nullptr);
		// mkdtemp writes the final name over the X's, so this must be an array of its own and not
		// a pointer to a literal.
		char folder[] = "/tmp/prismora-import-XXXXXX";
		ASSERT_NE(mkdtemp(folder), nullptr);
		Folder = folder;
	}

	void TearDown() override
	{
		// The scene and the loaded document go before the devices they were made with.
		if (Scene)
			Scene->drop();
		if (Loaded)
			Loaded->drop();
		if (LoadDevice)
			LoadDevice->drop();
		Device->drop();
		// The fields are reset because a test may call TearDown() and SetUp() itself between
		// cases; a pointer left over would be dropped a second time.
		Scene = 0;
		Loaded = 0;
		LoadDevice = 0;
		Embedded.clear();
		Warnings.clear();
		std::error_code error;
		// With an error code the call reports failure there instead of throwing, so a folder that
		// can't be removed doesn't fail the test.
		std::filesystem::remove_all(Folder, error);
	}

	// The name may hold folders, which are made first. Returns the full path, so a call can stand
	// right where a model's path is wanted.
	std::string writeText(const std::string& name, const std::string& text)
	{
		const std::string path = Folder + "/" + name;
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		// The stream is a temporary that closes at the end of the statement, so the file is
		// complete before its path is returned. Binary mode keeps the line ends as given.
		std::ofstream(path, std::ios::binary) << text;
		return path;
	}

	// Like writeText(), for content that isn't text, such as a damaged image or a model cut in
	// half.
	std::string writeBytes(const std::string& name, const std::vector<u8>& bytes)
	{
		const std::string path = Folder + "/" + name;
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
		return path;
	}

	//! Imports into the root of a new 3D scene; the scene is kept in Scene.
	bool import(const std::string& model, const SModelImportOptions& options, core::stringc& error)
	{
		// Lets one test import several times: the scene of the import before is released first.
		if (Scene)
			Scene->drop();
		// A scene manager of its own keeps the imported nodes out of the device's default scene.
		scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
		Scene = new CVexel3DScene(manager);
		// Gives up the reference from the creation; manager is still used below, and lives on
		// through Scene.
		manager->drop();
		Importer = new CModelImporter(Device);
		Importer->setOptions(options);
		// Embedded goes in as it stands and is not emptied here, so a test can put files in
		// beforehand and see what an import does to them.
		const bool imported = Importer->importModel(model.c_str(), manager->getRootSceneNode(), Embedded, error);
		// Copied after a failed import too, and before the drop, after which Importer must not be
		// used.
		Warnings = Importer->getWarnings();
		FilesRead = Importer->getFilesRead();
		Importer->drop();
		return imported;
	}

	//! Writes the imported scene with the embedded files and reads it back on a device of its own, so
	//! nothing of the import (textures, cached meshes) can be found but what the document carries.
	scene::ISceneManager* saveAndLoad()
	{
		CVexelDocument* document = new CVexelDocument(Device, 0);
		document->addScene(Scene);
		// The document has the scene now; with the pointer cleared, TearDown() won't drop it
		// again.
		Scene->drop();
		Scene = 0;
		document->setStartSceneIndex(0);
		CMemoryWriteFile* file = new CMemoryWriteFile();
		// The ASSERT macros return without a value and so can't be used in a function returning a
		// pointer. A failure here is recorded and the run goes on; callers check the result for
		// null.
		EXPECT_TRUE(document->save(file, Embedded));
		document->drop();
		LoadDevice = test::createNullDevice();
		// Made from the written bytes before the writer is dropped, and read after that.
		io::IReadFile* read = file->createReadFile(LoadDevice->getFileSystem(), "imported.vxl");
		file->drop();
		Loaded = new CVexelDocument(LoadDevice, 0);
		EXPECT_EQ(Loaded->load(read), VEXEL_LOAD_OK);
		read->drop();
		// A load that succeeds but has something to report fails the test as well.
		EXPECT_EQ(Loaded->getLoadReport(), "");
		return Loaded->getCurrentScene() ? Loaded->getCurrentScene()->getSceneManager() : 0;
	}

	// Compares the whole name, case included, and returns null when none matches. The pointer
	// leads into Embedded and is good until that vector changes.
	const SVexelEmbeddedFile* findEmbedded(const std::string& name) const
	{
		for (const SVexelEmbeddedFile& file : Embedded)
			if (file.Name == name.c_str())
				return &file;
		return 0;
	}

	IrrlichtDevice* Device = 0;
	// Made by saveAndLoad(), so it stays null in tests that never save.
	IrrlichtDevice* LoadDevice = 0;
	// Holds the scene whose manager saveAndLoad() returns.
	CVexelDocument* Loaded = 0;
	// Set from import() until saveAndLoad() hands it to the document or TearDown() drops it.
	CVexel3DScene* Scene = 0;
	// Good only while import() runs.
	CModelImporter* Importer = 0;
	// Filled by import() and passed by saveAndLoad() to the document's save.
	std::vector<SVexelEmbeddedFile> Embedded;
	std::vector<std::string> Warnings;
	std::vector<std::string> FilesRead;
	std::string Folder;
};

// Allows a difference of 0.0001 in each coordinate; checking them one by one shows which edge is
// off.
void expectSameBox(const core::aabbox3df& a, const core::aabbox3df& b)
{
	EXPECT_NEAR(a.MinEdge.X, b.MinEdge.X, 1e-4f);
	EXPECT_NEAR(a.MinEdge.Y, b.MinEdge.Y, 1e-4f);
	EXPECT_NEAR(a.MinEdge.Z, b.MinEdge.Z, 1e-4f);
	EXPECT_NEAR(a.MaxEdge.X, b.MaxEdge.X, 1e-4f);
	EXPECT_NEAR(a.MaxEdge.Y, b.MaxEdge.Y, 1e-4f);
	EXPECT_NEAR(a.MaxEdge.Z, b.MaxEdge.Z, 1e-4f);
}

//! Buffer by buffer, the geometry of a document's mesh against Irrlicht's own load of the model.
void expectSameGeometry(const scene::IMesh* kept, const scene::IMesh* reference)
{
	// The loop below uses one index for both meshes, so the counts must agree first. A failed
	// ASSERT leaves only this helper, and the calling test goes on.
	ASSERT_EQ(kept->getMeshBufferCount(), reference->getMeshBufferCount());
	expectSameBox(kept->getBoundingBox(), reference->getBoundingBox());
	for (u32 b = 0; b < reference->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* a = kept->getMeshBuffer(b);
		const scene::IMeshBuffer* r = reference->getMeshBuffer(b);
		SCOPED_TRACE("buffer " + std::to_string(b));
		EXPECT_EQ(a->getVertexType(), r->getVertexType());
		ASSERT_EQ(a->getVertexCount(), r->getVertexCount());
		ASSERT_EQ(a->getIndexCount(), r->getIndexCount());
		expectSameBox(a->getBoundingBox(), r->getBoundingBox());
		// Positions and indices are sampled at their last element: with 300 vertices, number 299
		// is compared. Each buffer needs at least one vertex and one index, as 0 - 1 wraps around
		// in a u32.
		const u32 last = r->getVertexCount() - 1;
		EXPECT_EQ(a->getPosition(last), r->getPosition(last));
		EXPECT_EQ(a->getIndices()[r->getIndexCount() - 1], r->getIndices()[r->getIndexCount() - 1]);
		EXPECT_EQ(a->getMaterial().Lighting, r->getMaterial().Lighting);
		EXPECT_EQ(a->getMaterial().DiffuseColor, r->getMaterial().DiffuseColor);
	}
}

// Each model is imported, saved and loaded, then held against Irrlicht's own load of the same
// file. Static models are done after the geometry; the animated one goes on to frames, joints,
// ranges and textures.
TEST_F(ModelImportTest, RealModelsKeepIrrlichtsGeometryThroughADocument)
{
	struct SCase
	{
		std::string Model;
		u32 NodeType;
		// Texts for parseRange(); the first one is also the range the node is expected to play.
		std::vector<std::string> Ranges;
		std::string Texture;
		std::vector<std::pair<std::string, std::string>> Textures; // embedded name, source file
	};
	const SCase cases[] = {
		{ CHARACTER, VEXEL_NODE_ANIMATED_MESH, { "walk:168-187", "stand:0-79" }, CHARACTER_TEXTURE,
			{ { "character.png", CHARACTER_TEXTURE } } },
		{ BUNNY, VEXEL_NODE_MESH, {}, "", {} },
		{ HORSE, VEXEL_NODE_MESH, {}, "", {} },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Model);
		ASSERT_TRUE(std::filesystem::exists(c.Model)) << "scripts/install-deps.sh installs the package with it";
		// The framework has already run SetUp(), so the fixture is taken down first. Without this,
		// the next saveAndLoad() would overwrite a device and a document still held.
		TearDown();
		SetUp();
		SModelImportOptions options;
		options.Texture = c.Texture;
		for (const std::string& text : c.Ranges)
		{
			SVexelAnimationRange range;
			std::string error;
			ASSERT_TRUE(CModelImporter::parseRange(text, range, error)) << error;
			options.Ranges.push_back(range);
		}
		core::stringc error;
		ASSERT_TRUE(import(c.Model, options, error)) << error.c_str();
		// The message is evaluated only on failure, when there is a first warning to show.
		EXPECT_TRUE(Warnings.empty()) << Warnings.front();
		// An animated model adds one file for its mesh: the character gives 1 texture + 1 mesh =
		// 2, the bunny and the horse give 0.
		ASSERT_EQ(Embedded.size(), c.Textures.size() + (c.NodeType == VEXEL_NODE_ANIMATED_MESH ? 1 : 0));
		for (const auto& texture : c.Textures)
		{
			const SVexelEmbeddedFile* file = findEmbedded(texture.first);
			ASSERT_NE(file, nullptr) << texture.first;
			EXPECT_EQ(file->Kind, VEXEL_EMBEDDED_TEXTURE);
			std::vector<u8> bytes;
			ASSERT_TRUE(CTextureEmbedder::readFile(texture.second, bytes));
			// The image must be carried byte for byte, not encoded again.
			EXPECT_EQ(file->Bytes, bytes);
		}

		scene::ISceneManager* manager = saveAndLoad();
		ASSERT_NE(manager, nullptr);
		scene::ISceneNode* node = manager->getSceneNodeFromType(static_cast<scene::ESCENE_NODE_TYPE>(c.NodeType));
		ASSERT_NE(node, nullptr);
		// The node is named after the file without folder and extension, so character.b3d gives
		// "character".
		EXPECT_STREQ(node->getName(), std::filesystem::path(c.Model).stem().c_str());

		// Loaded only after the document has been read, so nothing cached from the model file can
		// have helped that load.
		scene::IAnimatedMesh* reference = LoadDevice->getSceneManager()->getMesh(c.Model.c_str());
		ASSERT_NE(reference, nullptr);
		if (c.NodeType == VEXEL_NODE_MESH)
		{
			CVexelMeshSceneNode* meshNode = static_cast<CVexelMeshSceneNode*>(node);
			ASSERT_NE(meshNode->getOwnMesh(), nullptr);
			expectSameGeometry(meshNode->getOwnMesh(), reference->getMesh(0));
			continue;
		}
		CVexelAnimatedMeshSceneNode* animated = static_cast<CVexelAnimatedMeshSceneNode*>(node);
		// The frames, joints and ranges are asked of the skinned mesh, which is looked up in the
		// mesh cache from the mesh the node uses.
		CVexelSkinnedMesh* mesh = CVexelSkinnedMesh::findOwner(manager->getMeshCache(), animated->getMesh());
		ASSERT_NE(mesh, nullptr);
		// Both posed at frame 0: the node poses its mesh when it takes it.
		scene::ISkinnedMesh* skinnedReference = static_cast<scene::ISkinnedMesh*>(reference);
		expectSameGeometry(mesh->getMesh(0), skinnedReference->getMesh(0));
		EXPECT_EQ(mesh->getFrameCount(), reference->getFrameCount());
		EXPECT_EQ(mesh->getJointCount(), skinnedReference->getJointCount());
		// Irrlicht gives frames per second, the document's mesh frames per millisecond: 30 becomes
		// 0.03.
		EXPECT_FLOAT_EQ(mesh->getAnimationSpeed(), reference->getAnimationSpeed() / 1000.0f);
		ASSERT_EQ(mesh->getAnimationRangeCount(), c.Ranges.size());
		for (u32 i = 0; i < c.Ranges.size(); ++i)
		{
			// Parsed again for comparison; the result needs no check, as the same text was
			// asserted to be valid before the import.
			SVexelAnimationRange expected;
			std::string parseError;
			CModelImporter::parseRange(c.Ranges[i], expected, parseError);
			EXPECT_EQ(mesh->getAnimationRange(i)->Name, expected.Name);
			EXPECT_EQ(mesh->getAnimationRange(i)->FirstFrame, expected.FirstFrame);
			EXPECT_EQ(mesh->getAnimationRange(i)->LastFrame, expected.LastFrame);
		}
		// The node plays the first range.
		EXPECT_EQ(animated->getStartFrame(), 168);
		// 168 to 187 is "walk", the first of the character's ranges, and not the later "stand".
		EXPECT_EQ(animated->getEndFrame(), 187);
		EXPECT_TRUE(animated->getLoopMode());
		for (const auto& texture : c.Textures)
		{
			video::ITexture* found = mesh->getMeshBuffer(0)->getMaterial().getTexture(0);
			ASSERT_NE(found, nullptr);
			// The path is the embedded name, not that of the source file on disk.
			EXPECT_EQ(found->getName().getPath(), texture.first.c_str());
			// Comparing pointers shows that the material uses the very texture the driver has
			// under that name, not a second copy.
			EXPECT_EQ(found, LoadDevice->getVideoDriver()->findTexture(texture.first.c_str()));
		}
	}
}

TEST_F(ModelImportTest, TexturesAreFoundByFileNameAndMissingOnesAreWarnedAbout)
{
	// An OBJ as exported on another machine: the material library names its images by a foreign path
	// and in other case; one is in the textures folder beside the model, the other nowhere.
	writeText("model/quad.obj", "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
								"usemtl brick\nf 1/1 2/2 3/3\nusemtl glass\nf 1/1 3/3 4/4\nusemtl tin\nf 2/2 3/3 4/4\n");
	writeText("model/quad.mtl", "newmtl brick\nKd 1 1 1\nmap_Kd C:\\Art\\Brick.BMP\nnewmtl glass\nKd 1 1 1\nmap_Kd gone.png\n"
								"newmtl tin\nKd 1 1 1\nmap_Kd tin.bmp\n");
	// A BMP whose header claims more pixels than the file holds: the image check keeps it from the loader.
	std::vector<u8> hostile = test::bmpBytes(2, 2, 10);
	// Offset 18 of a BMP is its width, so the header now claims 4000 x 2 pixels over data for 2 x
	// 2.
	test::patchU32(hostile, 18, 4000);
	// This image is found and read but refused: it is expected in a warning and among the files
	// read, but not among the embedded ones.
	writeBytes("model/tin.bmp", hostile);
	// The library asks for C:\Art\Brick.BMP, so finding this file takes dropping the foreign
	// folder, ignoring case and looking into the textures folder.
	writeBytes("model/textures/brick.bmp", test::bmpBytes(2, 2, 200));
	core::stringc error;
	ASSERT_TRUE(import(Folder + "/model/quad.obj", SModelImportOptions(), error)) << error.c_str();
	// The two warnings come in the order of the materials, glass before tin; brick gives none, as
	// its image was found.
	ASSERT_EQ(Warnings.size(), 2u);
	for (const std::string& warning : Warnings)
		EXPECT_EQ(warning.find(Folder + "/model/quad.obj: refers to "), 0u) << warning;
	EXPECT_NE(Warnings[0].find("gone.png"), std::string::npos) << Warnings[0];
	EXPECT_NE(Warnings[1].find("tin.bmp: "), std::string::npos) << Warnings[1];
	EXPECT_NE(Warnings[1].find("; left out"), std::string::npos) << Warnings[1];
	ASSERT_EQ(Embedded.size(), 1u);
	// The name is that of the file found, in its own case, not the library's spelling.
	EXPECT_EQ(Embedded[0].Name, "brick.bmp");
	EXPECT_EQ(Embedded[0].Bytes, test::bmpBytes(2, 2, 200));
	// What a change of should compile the scene again: the material library and the images read.
	for (const std::string& file : { "/model/quad.mtl", "/model/textures/brick.bmp", "/model/tin.bmp" })
		EXPECT_NE(std::find(FilesRead.begin(), FilesRead.end(), Folder + file), FilesRead.end())
			<< file << " not among the files read";

	scene::ISceneManager* manager = saveAndLoad();
	ASSERT_NE(manager, nullptr);
	CVexelMeshSceneNode* node = static_cast<CVexelMeshSceneNode*>(
		manager->getSceneNodeFromType(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH)));
	ASSERT_NE(node, nullptr);
	ASSERT_NE(node->getOwnMesh(), nullptr);
	// Counted because the name check runs only for buffers that have a texture: with none at all
	// the loop would pass silently. Of the three materials only brick may keep one.
	u32 textured = 0;
	for (u32 b = 0; b < node->getOwnMesh()->getMeshBufferCount(); ++b)
		if (video::ITexture* texture = node->getOwnMesh()->getMeshBuffer(b)->getMaterial().getTexture(0))
		{
			EXPECT_EQ(texture->getName().getPath(), "brick.bmp");
			++textured;
		}
	EXPECT_EQ(textured, 1u);
}

TEST_F(ModelImportTest, ASkinnedKindOfModelWithoutAnimationBecomesAMeshNode)
{
	// Irrlicht's X loader gives a skinned mesh even for a file without frames.
	const std::string model = writeText("triangle.x",
		"xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n}\n");
	SModelImportOptions options;
	// A range asked of a model without animation must lead to a warning, not to a failed import.
	options.Ranges.push_back({ "wave", 0, 1, 0 });
	core::stringc error;
	ASSERT_TRUE(import(model, options, error)) << error.c_str();
	ASSERT_EQ(Warnings.size(), 1u);
	EXPECT_EQ(Warnings[0], model + ": has no skinned animation; the ranges are left out");
	// A static mesh is kept by its node, so unlike the animated character it adds no embedded
	// file.
	EXPECT_TRUE(Embedded.empty());
	scene::ISceneManager* manager = saveAndLoad();
	ASSERT_NE(manager, nullptr);
	CVexelMeshSceneNode* node = static_cast<CVexelMeshSceneNode*>(
		manager->getSceneNodeFromType(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH)));
	ASSERT_NE(node, nullptr);
	ASSERT_NE(node->getOwnMesh(), nullptr);
	ASSERT_EQ(node->getOwnMesh()->getMeshBufferCount(), 1u);
	EXPECT_EQ(node->getOwnMesh()->getMeshBuffer(0)->getVertexCount(), 3u);
	// The corners (0, 0, 0), (1, 0, 0) and (0, 1, 0) reach at most 1 in X, 1 in Y and 0 in Z.
	EXPECT_EQ(node->getOwnMesh()->getBoundingBox().MaxEdge, core::vector3df(1, 1, 0));
}

TEST_F(ModelImportTest, TwoImportsOfOneModelShareItsTexturesAndNameTheirMeshesApart)
{
	ASSERT_TRUE(std::filesystem::exists(CHARACTER));
	// import() would make a new scene and a new importer for each run; here both runs share one of
	// each, along with Embedded.
	scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
	CModelImporter* importer = new CModelImporter(Device);
	SModelImportOptions options;
	options.Texture = CHARACTER_TEXTURE;
	importer->setOptions(options);
	core::stringc error;
	for (int i = 0; i < 2; ++i)
		ASSERT_TRUE(importer->importModel(CHARACTER.c_str(), manager->getRootSceneNode(), Embedded, error)) << error.c_str();
	importer->drop();
	// The texture is stored once and the mesh twice, 1 + 2 = 3; the second mesh gets "-2" before
	// its extension so that the names stay unique.
	ASSERT_EQ(Embedded.size(), 3u);
	EXPECT_EQ(Embedded[0].Name, "character.png");
	EXPECT_EQ(Embedded[1].Name, "character.b3d");
	EXPECT_EQ(Embedded[2].Name, "character-2.b3d");
	EXPECT_EQ(manager->getRootSceneNode()->getChildren().size(), 2u);
	// No CVexel3DScene holds this manager, so the test releases it itself.
	manager->drop();
}

TEST_F(ModelImportTest, FailuresNameTheModelAndChangeNothing)
{
	ASSERT_TRUE(std::filesystem::exists(CHARACTER));
	SModelImportOptions pastTheEnd;
	// Starts inside the model and ends outside: its last frame is 219, so 200 is there and 230 is
	// not.
	pastTheEnd.Ranges.push_back({ "run", 200, 230, 0 });
	// Irrlicht's B3D loader never ends on this cut.
	std::vector<u8> b3d;
	ASSERT_TRUE(CTextureEmbedder::readFile(CHARACTER, b3d));
	b3d.resize(b3d.size() / 2);
	SModelImportOptions shortLimit;
	// The case with the cut model waits for this limit to pass; the expected message gives it in
	// seconds, 1500 ms as 1.5 s.
	shortLimit.TimeLimitMs = 1500;
	const std::string fifo = Folder + "/pipe.obj";
	// Opening a FIFO for reading blocks while nobody writes to it, so the importer has to tell by
	// the kind of file, before it opens it.
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	SModelImportOptions noTexture, badTexture;
	noTexture.Texture = Folder + "/none.png";
	// The extension says PNG but the content is text, so the refusal must come from looking at the
	// bytes.
	badTexture.Texture = writeText("skin.png", "not an image");
	struct SCase
	{
		const char* Name;
		std::string Model;
		SModelImportOptions Options;
		// Only a part of the message; that the model's path stands in it too is checked
		// separately.
		std::string Expected;
	};
	const SCase cases[] = {
		{ "missing", Folder + "/absent.obj", {}, "no such file" },
		{ "no loader", writeText("notes.xyz", "not a model\n"), {}, "no model loader reads files of this kind" },
		// Irrlicht's OBJ loader gives no mesh for one without faces, its B3D loader an empty one for a
		// bare header.
		{ "no faces", writeText("points.obj", "v 0 0 0\nv 1 0 0\n"), {}, "the loader could not read the model" },
		{ "no geometry", writeText("broken.b3d", "BB3D"), {}, "holds no geometry" },
		{ "range past the end", CHARACTER, pastTheEnd, "range run ends at frame 230, after the model's last frame 219" },
		{ "loader never ends", writeBytes("cut.b3d", b3d), shortLimit, "Irrlicht's loader did not finish within 1.5 s" },
		{ "a FIFO", fifo, {}, "not a regular file but a FIFO" },
		{ "texture missing", CHARACTER, noTexture, "texture " + Folder + "/none.png: no such file" },
		{ "texture unreadable", CHARACTER, badTexture, "texture " + Folder + "/skin.png: not an image" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// A file from before lies in the list, so a failed import that clears the list or leaves
		// its own files behind is noticed.
		Embedded = { { VEXEL_EMBEDDED_SOUND, "earlier.wav", { 1, 2, 3 } } };
		core::stringc error;
		EXPECT_FALSE(import(c.Model, c.Options, error));
		EXPECT_NE(std::string(error.c_str()).find(c.Model + ": "), std::string::npos) << error.c_str();
		EXPECT_NE(std::string(error.c_str()).find(c.Expected), std::string::npos) << error.c_str();
		// The scene exists after a failure too, but no half-built node may remain under its root.
		EXPECT_TRUE(Scene->getSceneManager()->getRootSceneNode()->getChildren().empty());
		ASSERT_EQ(Embedded.size(), 1u);
		EXPECT_EQ(Embedded[0].Name, "earlier.wav");
	}
}

TEST(ModelImportRangeTest, RangesAreNameColonFirstDashLast)
{
	struct SCase
	{
		const char* Text;
		bool Valid;
		const char* Name;
		f32 First, Last;
	};
	// "a:b:1-2" gives the name "a:b", so the last colon is the one that divides. Equal frames are
	// a range of one frame; an empty name, a missing end, and backward, negative or fractional
	// frames are refused.
	const SCase cases[] = {
		{ "walk:168-187", true, "walk", 168, 187 },
		{ "pose:5-5", true, "pose", 5, 5 },
		{ "a:b:1-2", true, "a:b", 1, 2 },
		{ "walk", false, "", 0, 0 },
		{ "walk:10", false, "", 0, 0 },
		{ ":1-2", false, "", 0, 0 },
		{ "walk:9-3", false, "", 0, 0 },
		{ "walk:-1-3", false, "", 0, 0 },
		{ "walk:1.5-3", false, "", 0, 0 },
		{ "walk:1-", false, "", 0, 0 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Text);
		SVexelAnimationRange range = { "", 0, 0, 0 };
		std::string error;
		ASSERT_EQ(CModelImporter::parseRange(c.Text, range, error), c.Valid) << error;
		if (!c.Valid)
		{
			// The message must quote the refused text, so that a user with several ranges can tell
			// which one is meant.
			EXPECT_NE(error.find(c.Text), std::string::npos) << error;
			continue;
		}
		EXPECT_EQ(range.Name, c.Name);
		EXPECT_EQ(range.FirstFrame, c.First);
		EXPECT_EQ(range.LastFrame, c.Last);
		// The text has no place for a speed, so it is left at 0.
		EXPECT_EQ(range.Speed, 0.0f);
	}
}

// Builds one buffer too large for 16-bit indices and checks that the copy splits it without
// losing, reordering or tearing a triangle.
TEST(ModelImportCopyTest, BuffersPast16BitIndicesAreCutIntoWholeTriangles)
{
	// 23 334 separate triangles, 70 002 vertices, 32-bit indices: more than one 16-bit buffer holds.
	scene::CDynamicMeshBuffer* big = new scene::CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_32BIT);
	const u32 triangles = 23334;
	for (u32 t = 0; t < triangles; ++t)
		for (u32 k = 0; k < 3; ++k)
		{
			// X is the triangle's number and Y the corner's, so a vertex tells where it came from
			// even after the copy has renumbered the indices.
			big->getVertexBuffer().push_back(video::S3DVertex(static_cast<f32>(t), static_cast<f32>(k), 0, 0, 0, 1,
				video::SColor(0xFFFFFFFF), 0, 0));
			// Triangle 2 gets 6, 7 and 8; the last index is 23333 * 3 + 2 = 70001, past the 65535
			// a u16 can hold.
			big->getIndexBuffer().push_back(t * 3 + k);
		}
	// A value to look for later: every buffer of the copy must have taken over the material.
	big->getMaterial().Shininess = 7;
	big->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(big);
	// The mesh holds its own reference, so big lives on until the mesh is dropped at the end.
	big->drop();
	mesh->recalculateBoundingBox();

	scene::SMesh* copy = CModelImporter::createStaticCopy(mesh);
	// One buffer holds at most 65536 vertices, so 21845 whole triangles; the 23334 here need a
	// second one.
	ASSERT_EQ(copy->getMeshBufferCount(), 2u);
	u32 copied = 0;
	// Starts below 0 so that triangle 0 passes the check for rising numbers, which runs on across
	// the buffers.
	f32 lastTriangle = -1;
	for (u32 b = 0; b < copy->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = copy->getMeshBuffer(b);
		EXPECT_EQ(buffer->getIndexType(), video::EIT_16BIT);
		EXPECT_LE(buffer->getVertexCount(), 65536u);
		// A count divisible by 3 means that the cut fell between triangles, not inside one.
		EXPECT_EQ(buffer->getIndexCount() % 3, 0u);
		EXPECT_EQ(buffer->getMaterial().Shininess, 7);
		for (u32 i = 0; i < buffer->getIndexCount(); i += 3)
		{
			// Each triangle keeps its own three corners, in order.
			const f32 triangle = buffer->getPosition(buffer->getIndices()[i]).X;
			for (u32 k = 0; k < 3; ++k)
				EXPECT_EQ(buffer->getPosition(buffer->getIndices()[i + k]), core::vector3df(triangle, static_cast<f32>(k), 0));
			EXPECT_GT(triangle, lastTriangle);
			lastTriangle = triangle;
		}
		copied += buffer->getIndexCount() / 3;
	}
	// With the strictly rising numbers above, the full count shows that no triangle is missing or
	// doubled.
	EXPECT_EQ(copied, triangles);
	expectSameBox(copy->getBoundingBox(), mesh->getBoundingBox());
	// The copy is a mesh of its own with its own reference, so both are dropped.
	copy->drop();
	mesh->drop();
}

} // namespace
