/*
 * Builds a test document around an animated character and checks that such a document plays.
 * Writing turns a skinned mesh loaded by Irrlicht into a document mesh with named frame ranges,
 * serializes it to memory and embeds it, with its texture, beside a scene that shows it. Checking
 * loads a document, steps the device timer by hand and compares the frames its node reaches. Both
 * halves share the range names, their order and their frame limits, so these must change together.
 */
#include "CharacterFixtures.h"

#include "document/CMemoryWriteFile.h"
#include "document/CVexelDocument.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "FixtureSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;

namespace prismora
{
namespace fixture
{

const char* CHARACTER_MESH = "character.b3d";
const char* CHARACTER_TEXTURE = "character.png";

bool writeCharacter(IrrlichtDevice* device, const std::string& target, const std::string& b3d)
{
	scene::ISceneManager* smgr = device->getSceneManager();
	scene::IAnimatedMesh* loaded = smgr->getMesh(b3d.c_str());
	// The type test is what makes the static_cast to ISkinnedMesh below valid.
	if (!loaded || loaded->getMeshType() != scene::EAMT_SKINNED)
	{
		fprintf(stderr, "prismora-e2e-fixture: %s is not a skinned mesh Irrlicht can load\n", b3d.c_str());
		return false;
	}
	// Keeps the trailing slash: "a/b/x.b3d" gives "a/b/". Without a slash, npos + 1 wraps to 0 and
	// the folder is empty.
	const std::string folder = b3d.substr(0, b3d.find_last_of('/') + 1);
	const std::vector<u8> png = readFile(folder + CHARACTER_TEXTURE);
	// A missing or empty image is no failure: the materials get a null texture and no texture is
	// embedded.
	video::ITexture* texture = png.empty() ? 0 : device->getVideoDriver()->getTexture((folder + CHARACTER_TEXTURE).c_str());
	// The texture was loaded under its path; from here on it bears the name its embedded file gets
	// below.
	if (texture)
		device->getVideoDriver()->renameTexture(texture, CHARACTER_TEXTURE);
	scene::ISkinnedMesh* skinned = static_cast<scene::ISkinnedMesh*>(loaded);
	for (u32 b = 0; b < skinned->getMeshBufferCount(); ++b)
	{
		video::SMaterial& material = skinned->getMeshBuffer(b)->getMaterial();
		material.Lighting = false;
		material.setTexture(0, texture);
	}
	CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(skinned);
	mesh->addAnimationRange("stand", 0, 79);
	mesh->addAnimationRange("walk", 168, 187);
	// Index 1 is "walk", the second range added; checkAnimation() expects it at that index too.
	mesh->getAnimationRange(1)->Speed = 0.03f;
	CMemoryWriteFile* meshFile = new CMemoryWriteFile();
	CVexelSerializer* writer = new CVexelSerializer(meshFile);
	writer->writeSkinnedMesh(mesh);
	writer->drop();
	// The bytes are fetched before the drop below gives up this function's reference to the file.
	std::vector<SVexelEmbeddedFile> embedded = { { VEXEL_EMBEDDED_SKINNED_MESH, CHARACTER_MESH, meshFile->getData() } };
	meshFile->drop();
	if (!png.empty())
		embedded.push_back({ VEXEL_EMBEDDED_TEXTURE, CHARACTER_TEXTURE, png });
	smgr->getMeshCache()->addMesh(CHARACTER_MESH, mesh);

	const core::aabbox3df box = mesh->getBoundingBox();
	const bool good = writeScene(device, target, "Character Fixture", 0xFF203040,
		[&](scene::ISceneManager* manager) {
			const core::vector3df centre = box.getCenter();
			const f32 height = box.getExtent().Y;
			// The camera backs off along -Z in proportion to the mesh: a height of 50 puts it 80
			// units from the centre.
			addCamera(manager, centre - core::vector3df(0, 0, 1.6f * height), centre);
			CVexelAnimatedMeshSceneNode* node =
				new CVexelAnimatedMeshSceneNode(mesh, manager->getRootSceneNode(), manager, 42);
			node->setName("Character");
			node->setAnimationRange("walk");
			node->setLoopMode(true);
			for (u32 m = 0; m < node->getMaterialCount(); ++m)
				node->getMaterial(m).Lighting = false;
			node->drop();
		},
		embedded);
	mesh->drop();
	return good;
}

//! Loads a document headless and checks that its animated node plays: frames inside the walk range that
//! advance with time, and the two named ranges kept with the mesh.
bool checkAnimation(IrrlichtDevice* device, const std::string& path)
{
	io::IReadFile* file = device->getFileSystem()->createAndOpenFile(path.c_str());
	if (!file)
		return false;
	CVexelDocument* document = new CVexelDocument(device, 0);
	const E_VEXEL_LOAD_RESULT result = document->load(file);
	file->drop();
	bool good = result == VEXEL_LOAD_OK && document->getCurrentScene();
	// Each lookup from here yields 0 if the one before failed, so the single test of node and mesh
	// covers a failed load as well.
	scene::ISceneManager* manager = good ? document->getCurrentScene()->getSceneManager() : 0;
	scene::IAnimatedMeshSceneNode* node = manager ? static_cast<scene::IAnimatedMeshSceneNode*>(
		manager->getSceneNodeFromType(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_ANIMATED_MESH))) : 0;
	CVexelSkinnedMesh* mesh = node ? CVexelSkinnedMesh::findOwner(manager->getMeshCache(), node->getMesh()) : 0;
	if (!node || !mesh)
	{
		fprintf(stderr, "check-animation: no animated node with a document mesh\n");
		good = false;
	}
	else
	{
		printf("ranges %u, loop %d..%d\n", mesh->getAnimationRangeCount(), node->getStartFrame(), node->getEndFrame());
		ITimer* timer = device->getTimer();
		// With the timer stopped, time moves only through setTime(): the three samples are taken
		// at 1000, 1100 and 1200 ms, however fast the machine is.
		timer->stop();
		f32 frames[3];
		for (int i = 0; i < 3; ++i)
		{
			timer->setTime(1000 + 100 * i);
			manager->getRootSceneNode()->OnAnimate(timer->getTime());
			frames[i] = node->getFrameNr();
			printf("time %u frame %.2f\n", timer->getTime(), frames[i]);
		}
		// Overwriting good loses nothing, as a node is found only if the load succeeded. Frames
		// are compared with != because a loop may wrap from 187 back to 168, making a later frame
		// number smaller.
		good = mesh->getAnimationRangeCount() == 2 && mesh->findAnimationRange("walk") == 1 &&
			node->getStartFrame() == 168 && node->getEndFrame() == 187 && frames[1] != frames[0] &&
			frames[2] != frames[1];
		for (f32 frame : frames)
			good = good && frame >= 168 && frame <= 187;
	}
	document->drop();
	return good;
}

} // namespace fixture
} // namespace prismora
