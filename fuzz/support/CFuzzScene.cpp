/*
 * Builds in memory the document and side files that playing targets start from, and lists the
 * names that scripts can use to reach them. createDocument fills two scenes through fillScene and
 * saves them to bytes; createSideFiles makes small images, a sound and a text. The name lists are
 * kept in step with fillScene partly by hand and partly by walking the same node factory. Objects
 * here are reference counted: each one created is dropped once its new holder has it.
 */
#include "CFuzzScene.h"

#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionHandler.h"
#include "actions/CPMMemoryReadFile.h"
#include "behaviors/CVexelAnimatorFollowPath.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelDocument.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/CVexelPathSceneNode.h"

#include <set>

using namespace irr;

namespace prismora
{

// The order gives the scene indices, and createDocument makes index 0 the start scene.
const char* const CFuzzScene::SCENE_NAMES[2] = { "first", "second" };
const char* const CFuzzScene::FILE_NAME = "scene.vxl";

namespace
{

//! A node type's four letters ("fmsh"), as documents and the text scene format write them.
std::string typeName(u32 type)
{
	// The lowest byte comes first: 0x68736D66 gives 0x66 'f', 0x6D 'm', 0x73 's', 0x68 'h'.
	std::string text;
	for (u32 i = 0; i < 4; ++i)
		text += static_cast<char>((type >> (8 * i)) & 0xFF);
	return text;
}

//! A list of one ExecuteJavaScript action with that text; one reference for the caller.
CPMActionHandler* scriptList(IrrlichtDevice* device, const c8* text)
{
	CPMActionHandler* list = new CPMActionHandler(0, device);
	CPMActionExecuteJavaScript* action = new CPMActionExecuteJavaScript();
	action->Text = text;
	list->addAction(action);
	action->drop();
	return list;
}

// Fills one scene: first a node for each factory row, then the hand-made nodes with fixed names,
// and last the animators that call into the script. reader is only passed on to the factory.
void fillScene(IrrlichtDevice* device, scene::ISceneManager* manager, CVexelDeserializer* reader)
{
	scene::ISceneNode* root = manager->getRootSceneNode();
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
	{
		SVexelNodeHeader header;
		header.Type = CVexelNodeFactory::getEntry(i).Type;
		// Row 4 gets id 104 and x = 12. Ids from 100 up stay clear of the hand-made nodes, which
		// use 1 to 6.
		header.Id = static_cast<s32>(100 + i);
		header.Position = core::vector3df(static_cast<f32>(i) * 3, 0, 10);
		SVexelCreatedNode created = CVexelNodeFactory::create(root, manager, header, reader);
		// A row that yields no node is skipped and its id stays unused, so the other ids still
		// match their rows.
		if (!created.Node)
			continue;
		created.Node->setID(header.Id);
		created.Node->setName(typeName(header.Type).c_str());
		// The parent holds the node from here on; this gives up the reference that came with
		// creation.
		created.Node->drop();
	}
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(root, manager, 1, core::vector3df(0, 5, -40),
		core::vector3df(0, 0, 0));
	camera->setName("camera");
	camera->setActive(true);
	camera->drop();

	scene::IMesh* mesh = manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
	CVexelMeshSceneNode* cube = new CVexelMeshSceneNode(0, root, manager, 2);
	cube->setName("cube");
	cube->setOwnMesh(mesh);
	cube->setCollisionEnabled(true);
	mesh->drop();
	// Meshes of the other two vertex types, which the mesh buffer natives handle each their own way.
	scene::SMesh* layered = new scene::SMesh();
	scene::SMeshBufferLightMap* lightMapped = new scene::SMeshBufferLightMap();
	scene::SMeshBufferTangents* tangents = new scene::SMeshBufferTangents();
	// The corners are (0, 0), (5, 0) and (0, 5), so each buffer is one triangle with indices 0, 1,
	// 2.
	for (u32 i = 0; i < 3; ++i)
	{
		const core::vector3df corner(static_cast<f32>(i % 2) * 5, static_cast<f32>(i / 2) * 5, 0);
		lightMapped->Vertices.push_back(video::S3DVertex2TCoords(corner, video::SColor(255, 255, 255, 255),
			core::vector2df(0, 0), core::vector2df(1, 1)));
		tangents->Vertices.push_back(video::S3DVertexTangents(corner, core::vector3df(0, 0, -1),
			video::SColor(255, 255, 255, 255), core::vector2df(0, 0)));
		lightMapped->Indices.push_back(static_cast<u16>(i));
		tangents->Indices.push_back(static_cast<u16>(i));
	}
	for (scene::IMeshBuffer* buffer : { static_cast<scene::IMeshBuffer*>(lightMapped),
			 static_cast<scene::IMeshBuffer*>(tangents) })
	{
		// The buffer boxes must be right before the mesh box is computed further down, as that one
		// is put together from them.
		buffer->recalculateBoundingBox();
		layered->addMeshBuffer(buffer);
		buffer->drop();
	}
	layered->recalculateBoundingBox();
	CVexelMeshSceneNode* layers = new CVexelMeshSceneNode(0, root, manager, 6, core::vector3df(-20, 0, 10));
	layers->setName("layers");
	layers->setOwnMesh(layered);
	layered->drop();
	layers->drop();

	scene::ISceneNode* child = new CVexelDummyTransformationSceneNode(cube, manager, 3);
	child->setName("cubeChild");
	child->drop();

	CVexelPathSceneNode* path = new CVexelPathSceneNode(root, manager, 4, core::vector3df(0, 0, 0));
	path->setName("track");
	// z is half of x, so the points lie on a straight line: (0, 0, 0), (20, 0, 10), (40, 0, 20).
	for (f32 x : { 0.0f, 20.0f, 40.0f })
		path->addPoint(core::vector3df(x, 0, x / 2));
	path->drop();
	scene::ISceneNode* rider = new CVexelDummyTransformationSceneNode(root, manager, 5);
	rider->setName("rider");
	CVexelAnimatorFollowPath* follower = new CVexelAnimatorFollowPath(manager);
	// The path is referred to by name, so this text must equal the name set on the path node
	// above.
	follower->setPathToFollow("track");
	follower->setTimeNeeded(100);
	rider->addAnimator(follower);
	follower->drop();
	rider->drop();

	// The argument tells the two callers apart, 0 for the trigger and 1 for the timer. The prelude
	// of CFuzzScriptWriter defines an empty fzOnAction, so the call also works in scripts that
	// never replace it.
	CPMActionHandler* first = scriptList(device, "fzOnAction(0)");
	CVexelAnimatorOnFirstFrame* trigger = new CVexelAnimatorOnFirstFrame(manager);
	trigger->setAction(first);
	first->drop();
	root->addAnimator(trigger);
	trigger->drop();
	CPMActionHandler* repeated = scriptList(device, "fzOnAction(1)");
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	// Longer than one 16 ms frame of CFuzzPlayer, so the timer is not due again on every frame.
	timer->setIntervalMS(20);
	timer->setAction(repeated);
	repeated->drop();
	cube->addAnimator(timer);
	timer->drop();
	// Dropped last because the child and the timer were attached through this pointer.
	cube->drop();
}

} // namespace

std::vector<u8> CFuzzScene::createDocument(IrrlichtDevice* device)
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	// The factory takes a reader, but there is no archive to read from, so it gets one over zero
	// bytes.
	CPMMemoryReadFile* empty = new CPMMemoryReadFile(std::vector<u8>(), "archive");
	CVexelDeserializer* reader = new CVexelDeserializer(empty, device, 0);
	empty->drop();
	for (const char* name : SCENE_NAMES)
	{
		// Each scene has a manager of its own, so the two node trees and their equal names and ids
		// stay apart.
		scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(name);
		fillScene(device, manager, reader);
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	// Kept until both scenes are filled, because fillScene hands it to the factory for each node.
	reader->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	const bool good = document->save(file);
	document->drop();
	// The bytes are copied out before the file that owns them is dropped. A failed save gives an
	// empty vector.
	std::vector<u8> bytes = good ? file->getData() : std::vector<u8>();
	file->drop();
	return bytes;
}

std::vector<std::string> CFuzzScene::getNodeNames()
{
	// These must match the names set in fillScene. "camera" at index 0 is also what
	// CFuzzScriptWriter::findName falls back to for an unknown node.
	std::vector<std::string> names = { "camera", "cube", "cubeChild", "track", "rider", "layers" };
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
		names.push_back(typeName(CVexelNodeFactory::getEntry(i).Type));
	return names;
}

// Creates one node per factory row in a throwaway scene manager, lets it write out its attributes
// and collects their names, then adds those of a default material.
std::vector<std::string> CFuzzScene::getPropertyNames(IrrlichtDevice* device)
{
	// The set drops names that several node types share and returns them sorted, so their order
	// does not depend on the factory's rows.
	std::set<std::string> names;
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CPMMemoryReadFile* empty = new CPMMemoryReadFile(std::vector<u8>(), "archive");
	CVexelDeserializer* reader = new CVexelDeserializer(empty, device, 0);
	empty->drop();
	io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
	{
		SVexelNodeHeader header;
		header.Type = CVexelNodeFactory::getEntry(i).Type;
		SVexelCreatedNode created = CVexelNodeFactory::create(manager->getRootSceneNode(), manager, header, reader);
		if (!created.Node)
			continue;
		// One attribute set serves all nodes, so it is emptied before each.
		attributes->clear();
		created.Node->serializeAttributes(attributes);
		for (u32 a = 0; a < attributes->getAttributeCount(); ++a)
			names.insert(attributes->getAttributeName(static_cast<s32>(a)));
		// remove takes the node off the root, and the drop after it gives up the creation
		// reference, so nodes do not pile up in the manager.
		created.Node->remove();
		created.Node->drop();
	}
	attributes->drop();
	if (io::IAttributes* material = device->getVideoDriver()->createAttributesFromMaterial(video::SMaterial()))
	{
		for (u32 a = 0; a < material->getAttributeCount(); ++a)
			names.insert(material->getAttributeName(static_cast<s32>(a)));
		material->drop();
	}
	reader->drop();
	manager->drop();
	return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> CFuzzScene::getVariableNames()
{
	// The last three refer to "camera" and "cube", names that nodes have in both scenes.
	return { "score", "lives", "#camera.health", "cube.visible", "#cube.PositionX" };
}

std::vector<std::pair<std::string, std::vector<u8>>> CFuzzScene::createSideFiles(IrrlichtDevice* device)
{
	std::vector<std::pair<std::string, std::vector<u8>>> files;
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(4, 4));
	image->fill(video::SColor(255, 200, 100, 50));
	for (const char* name : { "image.bmp", "image.png", "image.tga" })
	{
		// The driver picks its image writer by the extension of this name. A format it cannot
		// write is left out of the result.
		CMemoryWriteFile* file = new CMemoryWriteFile(name);
		if (driver->writeImageToFile(image, file))
			files.push_back({ name, file->getData() });
		file->drop();
	}
	image->drop();
	// A 16-bit mono WAV of 64 silent samples.
	std::vector<u8> wav;
	// Writes the low byte first, as WAV requires: put(22050, 4) appends 0x22, 0x56, 0, 0.
	const auto put = [&wav](u32 value, u32 bytes) {
		for (u32 i = 0; i < bytes; ++i)
			wav.push_back(static_cast<u8>(value >> (8 * i)));
	};
	const u32 samples = 64;
	wav.insert(wav.end(), { 'R', 'I', 'F', 'F' });
	// The RIFF size leaves out the first 8 bytes: 36 of header and 64 * 2 = 128 of samples make
	// 164, for a file of 172 bytes.
	put(36 + samples * 2, 4);
	wav.insert(wav.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
	put(16, 4);
	put(1, 2);
	put(1, 2);
	put(22050, 4);
	// Bytes per second: 22050 samples of 2 bytes in one channel. This, the block size of 2 and the
	// 16 bits must change together.
	put(44100, 4);
	put(2, 2);
	put(16, 2);
	wav.insert(wav.end(), { 'd', 'a', 't', 'a' });
	put(samples * 2, 4);
	// Zero is silence in signed 16-bit samples.
	wav.resize(wav.size() + samples * 2, 0);
	files.push_back({ "sound.wav", wav });
	files.push_back({ "text.txt", std::vector<u8>{ 'h', 'e', 'l', 'l', 'o', '\n' } });
	return files;
}

} // namespace prismora
