// Writes the scene documents the end-to-end tests play.
//   prismora-e2e-fixture cube OUTPUT             red unlit cube before the start camera, background 0xFF336699
//   prismora-e2e-fixture character OUTPUT B3D    a skinned model imported through Irrlicht's loader, embedded
//                                                with its texture and two named ranges, walking
//   prismora-e2e-fixture check-animation DOC     loads DOC headless and checks its animated node's frame advances
//   prismora-e2e-fixture fps OUTPUT              a first-person start camera (move speed 0.05, drag-look)
//                                                before the red cube
//   prismora-e2e-fixture joystick OUTPUT         the fps fixture with an on-screen joystick over the viewport
//                                                rectangle (40,320)-(160,440)
//   prismora-e2e-fixture particles OUTPUT        a yellow particle fountain left, the red cube turning right
//   prismora-e2e-fixture overlay OUTPUT          a green overlay rectangle (40,40)-(340,140) with white text
//   prismora-e2e-fixture store OUTPUT PREFIX     saved variables: at the first frame loads PREFIXruns, adds 1
//                                                and stores it, loads the variable named STORE_LONG_NAME and
//                                                stores it as PREFIXcopy; every 20 ms adds 1 to PREFIXticks
//                                                and stores it
#include "actions/CPMActionHandler.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionStoreLoadVariable.h"
//   prismora-e2e-fixture texture-names OUTPUT NAME...  the red cube with up to four texture layers naming
//                                                the files NAME (stored as given, not embedded)
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
//   prismora-e2e-fixture third-person OUTPUT     a keyboard-steered character with a collision response on a
//                                                floor, a wall 60 units ahead (face at z = 60), and the start
//                                                camera following it from behind and above
#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"
#include "nodes/CVexel2DMobileInputNode.h"
#include "nodes/CVexel2DOverlayNode.h"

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

CVexelCameraSceneNode* addCamera(scene::ISceneManager* manager, const core::vector3df& position,
	const core::vector3df& target)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, -1, position,
		target);
	camera->setName("Start camera");
	camera->setActive(true);
	camera->drop();
	return camera;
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

void fillParticles(scene::ISceneManager* manager)
{
	fillCube(manager);
	scene::ISceneNode* cube = manager->getSceneNodeFromName("Red cube");
	cube->setPosition(core::vector3df(8, 0, 0));
	// A tenth of a degree per millisecond about Y: the cube's outline changes frame by frame.
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(0, 1, 0));
	cube->addAnimator(rotation);
	rotation->drop();

	CVexelParticleSystemSceneNode* particles =
		new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager, -1, core::vector3df(-8, -6, 0));
	particles->setName("Fountain");
	CVexelParticleSystemSceneNode::SSettings settings = particles->getSettings();
	settings.Direction = core::vector3df(0, 0.01f, 0);
	settings.MaxAngleDegrees = 15;
	settings.MinParticlesPerSecond = 200;
	settings.MaxParticlesPerSecond = 300;
	settings.MinLifeTime = 1500;
	settings.MaxLifeTime = 2000;
	settings.MaxParticles = 2000;
	settings.MinStartColor = video::SColor(0xFFFFFF00);
	settings.MaxStartColor = video::SColor(0xFFFFFF00);
	settings.MinStartSize = core::dimension2df(1, 1);
	settings.MaxStartSize = core::dimension2df(1, 1);
	particles->setSettings(settings);
	particles->getMaterial(0).Lighting = false;
	particles->getMaterial(0).MaterialType = video::EMT_SOLID;
	particles->drop();
}

void fillFirstPerson(scene::ISceneManager* manager)
{
	fillCube(manager);
	scene::ISceneNode* camera = manager->getSceneNodeFromName("Start camera");
	camera->setPosition(core::vector3df(0, 0, -50));
	CVexelAnimatorCameraFPS* fps = new CVexelAnimatorCameraFPS(manager, 0, 300.0f, 0.05f);
	fps->setLookOnlyWhenMouseDown(true);
	camera->addAnimator(fps);
	fps->drop();
}

void fillJoystick(scene::ISceneManager* manager)
{
	fillFirstPerson(manager);
	CVexel2DMobileInputNode* joystick = new CVexel2DMobileInputNode(manager->getRootSceneNode(), manager, -1, 0, 0, 0,
		core::vector3df(0, 0, 0));
	joystick->setName("Joystick");
	joystick->setPixelRect(40, 320, 120, 120);
	joystick->setDrawBackground(true);
	joystick->setBackgroundColor(video::SColor(0x8000C000));
	joystick->drop();
}

void fillOverlay(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, -1,
		core::vector3df(0, 0, 0), 0, 0);
	overlay->setName("Overlay");
	overlay->setPixelRect(40, 40, 300, 100);
	overlay->setBackgroundColor(video::SColor(0xFF00C000));
	overlay->setDrawText(true);
	overlay->setText("OVERLAY \xC3\x9C");
	overlay->setTextColor(video::SColor(0xFFFFFFFF));
	overlay->setFontDescription("#fnt_24;Default;Arial;Normal;Bold;False");
	overlay->drop();
}

// Quotes, slashes and "..'" in a name stay part of the name.
const char* const STORE_LONG_NAME = "long'../\"value";

void addStoreLoad(CPMActionHandler* list, const std::string& name, bool load)
{
	CPMActionStoreLoadVariable* action = new CPMActionStoreLoadVariable();
	action->VariableName = name.c_str();
	action->Load = load;
	list->addAction(action);
	action->drop();
}

void addChange(CPMActionHandler* list, const std::string& name, s32 operation, s32 valueType, const char* value)
{
	CPMActionSetOrChangeAVariable* action = new CPMActionSetOrChangeAVariable();
	action->VariableName = name.c_str();
	action->Operation = operation;
	action->ValueType = valueType;
	action->Value = value;
	list->addAction(action);
	action->drop();
}

void fillStore(scene::ISceneManager* manager, const std::string& prefix)
{
	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	CPMActionHandler* first = new CPMActionHandler(0, 0);
	addStoreLoad(first, prefix + "runs", true);
	addChange(first, prefix + "runs", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL,
		"1");
	addStoreLoad(first, prefix + "runs", false);
	addStoreLoad(first, STORE_LONG_NAME, true);
	addChange(first, prefix + "copy", CPMActionSetOrChangeAVariable::OP_SET,
		CPMActionSetOrChangeAVariable::VALUE_VARIABLE, STORE_LONG_NAME);
	addStoreLoad(first, prefix + "copy", false);
	CVexelAnimatorOnFirstFrame* onFirstFrame = new CVexelAnimatorOnFirstFrame(manager);
	onFirstFrame->setAction(first);
	first->drop();
	camera->addAnimator(onFirstFrame);
	onFirstFrame->drop();

	CPMActionHandler* tick = new CPMActionHandler(0, 0);
	addChange(tick, prefix + "ticks", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL,
		"1");
	addStoreLoad(tick, prefix + "ticks", false);
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	timer->setIntervalMS(20);
	timer->setAction(tick);
	tick->drop();
	camera->addAnimator(timer);
	timer->drop();
}

//! The cube's material names the files; the textures exist only in this device, so nothing is embedded.
bool writeTextureNames(IrrlichtDevice* device, const std::string& target, const std::vector<std::string>& names)
{
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
	std::vector<video::ITexture*> textures;
	for (const std::string& name : names)
		textures.push_back(driver->addTexture(name.c_str(), image));
	image->drop();
	return writeScene(device, target, "Texture Names Fixture", 0xFF336699, [&](scene::ISceneManager* manager) {
		fillCube(manager);
		CVexelMeshSceneNode* cube = static_cast<CVexelMeshSceneNode*>(manager->getSceneNodeFromName("Red cube"));
		for (u32 b = 0; b < cube->getMesh()->getMeshBufferCount(); ++b)
			for (u32 layer = 0; layer < textures.size() && layer < video::MATERIAL_MAX_TEXTURES; ++layer)
				cube->getMesh()->getMeshBuffer(b)->getMaterial().setTexture(layer, textures[layer]);
	});
}

//! An unlit box mesh node of one colour.
CVexelMeshSceneNode* addColouredBox(scene::ISceneManager* manager, const char* name, const core::vector3df& size,
	const core::vector3df& centre, u32 colour, bool collidable, s32 id = -1)
{
	scene::IMesh* mesh = manager->getGeometryCreator()->createCubeMesh(size);
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			vertices[v].Color = video::SColor(colour);
		buffer->getMaterial().Lighting = false;
	}
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, id, centre);
	node->setName(name);
	node->setOwnMesh(mesh);
	node->setCollisionEnabled(collidable);
	mesh->drop();
	node->drop();
	return node;
}

void fillThirdPerson(scene::ISceneManager* manager)
{
	addColouredBox(manager, "Floor", core::vector3df(400, 10, 400), core::vector3df(0, -5, 0), 0xFF408040, true);
	addColouredBox(manager, "Wall", core::vector3df(400, 100, 10), core::vector3df(0, 50, 65), 0xFF804040, true);
	// Not part of the world: its collision response keeps it out of the world instead. The ellipsoid
	// (radius 12 high, 3 below the node) rests on the floor with the node at y = 15.
	CVexelMeshSceneNode* character = addColouredBox(manager, "Character", core::vector3df(10, 10, 10),
		core::vector3df(0, 15, 0), 0xFFFFFF00, false, 42);
	CVexelAnimatorKeyboardControlled* keyboard = new CVexelAnimatorKeyboardControlled(manager, 0);
	keyboard->setDisableWithoutActiveCamera(true);
	character->addAnimator(keyboard);
	keyboard->drop();
	CVexelAnimatorCollisionResponse* response = new CVexelAnimatorCollisionResponse(manager);
	character->addAnimator(response);
	response->drop();

	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 45, -60), core::vector3df(0, 20, 0));
	CVexelAnimator3rdPersonCamera* follower = new CVexelAnimator3rdPersonCamera(manager, 0);
	follower->setFollowNodeId(42);
	camera->addAnimator(follower);
	follower->drop();
}

std::vector<u8> readFile(const std::string& path)
{
	std::vector<u8> bytes;
	FILE* in = fopen(path.c_str(), "rb");
	if (!in)
		return bytes;
	u8 buffer[65536];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
		bytes.insert(bytes.end(), buffer, buffer + n);
	fclose(in);
	return bytes;
}

const char* CHARACTER_MESH = "character.b3d";
const char* CHARACTER_TEXTURE = "character.png";

bool writeCharacter(IrrlichtDevice* device, const std::string& target, const std::string& b3d)
{
	scene::ISceneManager* smgr = device->getSceneManager();
	scene::IAnimatedMesh* loaded = smgr->getMesh(b3d.c_str());
	if (!loaded || loaded->getMeshType() != scene::EAMT_SKINNED)
	{
		fprintf(stderr, "prismora-e2e-fixture: %s is not a skinned mesh Irrlicht can load\n", b3d.c_str());
		return false;
	}
	const std::string folder = b3d.substr(0, b3d.find_last_of('/') + 1);
	const std::vector<u8> png = readFile(folder + CHARACTER_TEXTURE);
	video::ITexture* texture = png.empty() ? 0 : device->getVideoDriver()->getTexture((folder + CHARACTER_TEXTURE).c_str());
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
	mesh->getAnimationRange(1)->Speed = 0.03f;
	CMemoryWriteFile* meshFile = new CMemoryWriteFile();
	CVexelSerializer* writer = new CVexelSerializer(meshFile);
	writer->writeSkinnedMesh(mesh);
	writer->drop();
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
		timer->stop();
		f32 frames[3];
		for (int i = 0; i < 3; ++i)
		{
			timer->setTime(1000 + 100 * i);
			manager->getRootSceneNode()->OnAnimate(timer->getTime());
			frames[i] = node->getFrameNr();
			printf("time %u frame %.2f\n", timer->getTime(), frames[i]);
		}
		good = mesh->getAnimationRangeCount() == 2 && mesh->findAnimationRange("walk") == 1 &&
			node->getStartFrame() == 168 && node->getEndFrame() == 187 && frames[1] != frames[0] &&
			frames[2] != frames[1];
		for (f32 frame : frames)
			good = good && frame >= 168 && frame <= 187;
	}
	document->drop();
	return good;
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
	else if (kind == "particles")
		good = writeScene(device, argv[2], "Particle Fixture", 0xFF000000, fillParticles);
	else if (kind == "joystick")
		good = writeScene(device, argv[2], "Joystick Fixture", 0xFF336699, fillJoystick);
	else if (kind == "overlay")
		good = writeScene(device, argv[2], "Overlay Fixture", 0xFF336699, fillOverlay);
	else if (kind == "third-person")
		good = writeScene(device, argv[2], "Third Person Fixture", 0xFF336699, fillThirdPerson);
	else if (kind == "fps")
		good = writeScene(device, argv[2], "First Person Fixture", 0xFF336699, fillFirstPerson);
	else if (kind == "store" && argc == 4)
	{
		const std::string prefix = argv[3];
		good = writeScene(device, argv[2], "Store Fixture", 0xFF336699,
			[&](scene::ISceneManager* manager) { fillStore(manager, prefix); });
	}
	else if (kind == "texture-names" && argc >= 4)
		good = writeTextureNames(device, argv[2], std::vector<std::string>(argv + 3, argv + argc));
	else if (kind == "character" && argc == 4)
		good = writeCharacter(device, argv[2], argv[3]);
	else if (kind == "check-animation")
	{
		good = checkAnimation(device, argv[2]);
		device->drop();
		return good ? 0 : 1;
	}
	else
		fprintf(stderr, "prismora-e2e-fixture: unknown fixture '%s'\n", kind.c_str());
	device->drop();
	if (!good)
		fprintf(stderr, "prismora-e2e-fixture: could not write %s\n", argv[2]);
	return good ? 0 : 1;
}
