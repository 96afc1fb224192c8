// Writes the plain documents many end-to-end tests play: a turning cube, a cube circling it, a particle
// fountain and a walking camera, or with --empty only the background. (The demo game is examples/demo/.)
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorFlyCircle.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

//! An unlit mesh of one colour, its faces shaded once by a fixed light so the shape reads without lights.
scene::IMesh* paint(scene::IMesh* mesh, video::SColor colour)
{
	// Unit length makes the dot product with a unit normal a cosine. The light comes from above
	// and from -Z, the side the demo's camera starts on, so the faces it sees first are not the
	// darkest.
	const core::vector3df light = core::vector3df(0.4f, 1.0f, -0.6f).normalize();
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		// The cast holds only for buffers of plain S3DVertex, which the geometry creator's planes
		// and cubes use; a larger vertex type would break the stride of the loop below.
		video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
		{
			// The factor stays between 0.55 (facing away) and 1, so no channel can pass 255. A
			// face pointing straight up has a cosine of about 0.81 and gets 0.55 + 0.45 * 0.81 =
			// 0.91, which turns a red of 208 into about 190.
			const f32 shade = 0.55f + 0.45f * core::max_(0.0f, vertices[v].Normal.dotProduct(light));
			vertices[v].Color = video::SColor(colour.getAlpha(), static_cast<u32>(colour.getRed() * shade),
				static_cast<u32>(colour.getGreen() * shade), static_cast<u32>(colour.getBlue() * shade));
		}
		// With lighting on, the material and scene lights would decide the look instead of the
		// colours baked in above.
		buffer->getMaterial().Lighting = false;
	}
	return mesh;
}

// Takes over the caller's reference to the mesh, so a freshly created one can be passed straight
// in and must not be dropped again. The returned node is borrowed: the scene graph keeps it alive.
CVexelMeshSceneNode* addMesh(scene::ISceneManager* manager, const char* name, scene::IMesh* mesh,
	const core::vector3df& position)
{
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1, position);
	node->setName(name);
	node->setOwnMesh(mesh);
	node->setCollisionEnabled(true);
	mesh->drop();
	node->drop();
	return node;
}

//! The demo: a ground, a turning cube, a cube circling it, a particle fountain, and a first-person camera
//! that looks around while the left button is held and walks with W/A/S/D or the arrow keys.
void fillDemo(scene::ISceneManager* manager)
{
	const scene::IGeometryCreator* geometry = manager->getGeometryCreator();
	// Twelve tiles of 10 units make a square 120 units wide.
	addMesh(manager, "Ground",
		paint(geometry->createPlaneMesh(core::dimension2df(10, 10), core::dimension2du(12, 12)),
			video::SColor(0xFF3A4A3A)),
		core::vector3df(0, -5, 0));
	CVexelMeshSceneNode* cube =
		addMesh(manager, "Turning cube", paint(geometry->createCubeMesh(core::vector3df(8, 8, 8)),
											 video::SColor(0xFFD03030)),
			core::vector3df(0, 0, 0));
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(0, 0.4f, 0.1f));
	cube->addAnimator(rotation);
	rotation->drop();
	CVexelMeshSceneNode* moon =
		addMesh(manager, "Circling cube", paint(geometry->createCubeMesh(core::vector3df(2, 2, 2)),
											  video::SColor(0xFFE0E0E0)),
			core::vector3df(0, 0, 0));
	// The orbit of radius 14 clears the turning cube, whose corners reach at most about 6.9 units
	// from its centre.
	CVexelAnimatorFlyCircle* circle = new CVexelAnimatorFlyCircle(0, core::vector3df(0, 2, 0), 14.0f, 0.0012f, core::vector3df(0, 1, 0));
	moon->addAnimator(circle);
	circle->drop();

	CVexelParticleSystemSceneNode* fountain =
		new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager, -1, core::vector3df(-20, -5, 10));
	fountain->setName("Fountain");
	// Works on a copy, so fields not set here keep the node's own values, and nothing takes effect
	// until setSettings.
	CVexelParticleSystemSceneNode::SSettings settings = fountain->getSettings();
	settings.Direction = core::vector3df(0, 0.02f, 0);
	settings.MaxAngleDegrees = 12;
	settings.MinParticlesPerSecond = 150;
	settings.MaxParticlesPerSecond = 250;
	settings.MinLifeTime = 1500;
	settings.MaxLifeTime = 2200;
	// Leaves headroom: 250 particles a second living at most 2.2 seconds come to about 550 at
	// once.
	settings.MaxParticles = 1500;
	settings.MinStartColor = video::SColor(0xFFFFD040);
	settings.MaxStartColor = video::SColor(0xFFFFFF80);
	settings.MinStartSize = core::dimension2df(0.8f, 0.8f);
	settings.MaxStartSize = core::dimension2df(1.2f, 1.2f);
	settings.Gravity = true;
	settings.GravityAffectingTime = 1500;
	settings.GravityForce = core::vector3df(0, -0.02f, 0);
	fountain->setSettings(settings);
	fountain->getMaterial(0).Lighting = false;
	fountain->getMaterial(0).MaterialType = video::EMT_SOLID;
	fountain->drop();

	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, -1,
		core::vector3df(0, 6, -45), core::vector3df(0, 0, 0));
	camera->setName("Start camera");
	camera->setActive(true);
	CVexelAnimatorCameraFPS* walk = new CVexelAnimatorCameraFPS(manager, 0, 200.0f, 0.03f);
	walk->setLookOnlyWhenMouseDown(true);
	camera->addAnimator(walk);
	walk->drop();
	camera->drop();
}

} // namespace

// Returns 0 on success, 2 for a bad command line and 1 when the device or the output file fails.
int main(int argc, char** argv)
{
	const char* usage = "usage: prismora-make-demo OUTPUT [--title TEXT] [--background 0xAARRGGBB] "
						"[--no-start-scene] [--show-fps] [--empty]\n";
	std::string target, title = "Prismora Demo";
	u32 background = 0xFF336699;
	bool startScene = true, showFps = false, empty = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		// An option missing its value fails this test and, as it starts with a dash, falls through
		// to the usage message. Background values are parsed with base 0, so hexadecimal needs its
		// 0x prefix.
		if (arg == "--title" && i + 1 < argc)
			title = argv[++i];
		else if (arg == "--background" && i + 1 < argc)
			background = static_cast<u32>(strtoul(argv[++i], 0, 0));
		else if (arg == "--no-start-scene")
			startScene = false;
		else if (arg == "--show-fps")
			showFps = true;
		else if (arg == "--empty")
			empty = true;
		else if (target.empty() && arg[0] != '-')
			target = arg;
		else
		{
			fputs(usage, stderr);
			return 2;
		}
	}
	// Also catches an output name given as an empty string.
	if (target.empty())
	{
		fputs(usage, stderr);
		return 2;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = title.c_str();
	if (showFps)
		document->getSettings().Flags |= SDocumentSettings::FLAG_SHOW_FPS;
	document->getSettings().LoadingScreenText = "Loading $PROGRESS$...";
	document->getSettings().LoadingScreenColor = video::SColor(0xFF202040);
	scene::ISceneManager* sceneManager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(sceneManager);
	// The scene holds the manager from here on, so later code reaches it through
	// getSceneManager().
	sceneManager->drop();
	scene->setName("Start");
	setBackgroundColor(scene->getSceneManager(), video::SColor(background));
	if (!empty)
		fillDemo(scene->getSceneManager());
	document->addScene(scene);
	scene->drop();
	// With -1 the scene is still in the document but is not named as the start.
	document->setStartSceneIndex(startScene ? 0 : -1);

	CMemoryWriteFile* file = new CMemoryWriteFile();
	bool good = document->save(file);
	document->drop();
	// Written beside the target, so the rename stays within one directory and a failed write
	// leaves an existing target untouched.
	const std::string temporary = target + ".tmp";
	FILE* out = fopen(temporary.c_str(), "wb");
	good = good && out && fwrite(file->getData().data(), 1, file->getData().size(), out) == file->getData().size();
	// fclose comes first in the condition so the stream is closed even after a failure, and an
	// error flushing the last buffered bytes still counts.
	if (out)
		good = fclose(out) == 0 && good;
	file->drop();
	device->drop();
	if (!good || rename(temporary.c_str(), target.c_str()) != 0)
	{
		remove(temporary.c_str());
		fprintf(stderr, "prismora-make-demo: cannot write %s\n", target.c_str());
		return 1;
	}
	return 0;
}
