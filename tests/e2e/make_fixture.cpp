// Writes the scene documents the end-to-end tests play.
//   prismora-e2e-fixture cube OUTPUT        red unlit cube before the start camera, background 0xFF336699
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <cstdio>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

bool writeFile(const std::string& target, const std::vector<u8>& bytes)
{
	const std::string temporary = target + ".tmp";
	FILE* out = fopen(temporary.c_str(), "wb");
	bool good = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
	if (out)
		good = fclose(out) == 0 && good;
	if (!good || rename(temporary.c_str(), target.c_str()) != 0)
	{
		remove(temporary.c_str());
		return false;
	}
	return true;
}

//! A document with one 3D scene; fill adds the scene's nodes.
template <typename Fill>
bool writeScene(IrrlichtDevice* device, const std::string& target, const char* title, u32 background, Fill fill,
	const std::vector<SVexelEmbeddedFile>& embedded = {})
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = title;
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene->setName("Fixture");
	setBackgroundColor(manager, video::SColor(background));
	fill(manager);
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	const bool good = document->save(file, embedded) && writeFile(target, file->getData());
	file->drop();
	document->drop();
	return good;
}

void addCamera(scene::ISceneManager* manager, const core::vector3df& position, const core::vector3df& target)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, -1, position,
		target);
	camera->setName("Start camera");
	camera->setActive(true);
	camera->drop();
}

void fillCube(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	scene::IMesh* mesh = manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			vertices[v].Color = video::SColor(0xFFFF0000);
		buffer->getMaterial().Lighting = false;
	}
	CVexelMeshSceneNode* cube = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1);
	cube->setName("Red cube");
	cube->setOwnMesh(mesh);
	cube->setCollisionEnabled(true);
	mesh->drop();
	cube->drop();
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3)
	{
		fprintf(stderr, "usage: prismora-e2e-fixture cube OUTPUT\n");
		return 2;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	const std::string kind = argv[1];
	bool good = false;
	if (kind == "cube")
		good = writeScene(device, argv[2], "Cube Fixture", 0xFF336699, fillCube);
	else
		fprintf(stderr, "prismora-e2e-fixture: unknown fixture '%s'\n", kind.c_str());
	device->drop();
	if (!good)
		fprintf(stderr, "prismora-e2e-fixture: could not write %s\n", argv[2]);
	return good ? 0 : 1;
}
