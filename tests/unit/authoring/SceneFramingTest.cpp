// Framing a scene of models: the camera looks at the models' box from far enough to see all of it, with
// planes that cut none of it, from the side an open model faces; a light comes with it; a scene's own
// camera and light are kept; a part of nodes compiled on its own is framed, a whole document is not.
#include "TestSupport.h"

#include "authoring/CSceneFraming.h"
#include "authoring/CSceneJsonDocument.h"
#include "document/CVexel3DScene.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

std::vector<scene::ISceneNode*> nodesOfType(scene::ISceneNode* root, u32 type)
{
	std::vector<scene::ISceneNode*> found;
	for (scene::ISceneNode* child : root->getChildren())
	{
		if (static_cast<u32>(child->getType()) == type)
			found.push_back(child);
		const std::vector<scene::ISceneNode*> below = nodesOfType(child, type);
		found.insert(found.end(), below.begin(), below.end());
	}
	return found;
}

//! A scene holding one mesh node of the creator's mesh at position.
CVexel3DScene* sceneWith(IrrlichtDevice* device, scene::IMesh* mesh, const core::vector3df& position)
{
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	manager->drop();
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1);
	node->setOwnMesh(static_cast<scene::SMesh*>(mesh));
	node->setPosition(position);
	node->drop();
	mesh->drop();
	return scene;
}

} // namespace

TEST(SceneFramingTest, TheCameraSeesTheWholeBoxAndItsPlanesCutNoneOfIt)
{
	IrrlichtDevice* device = test::createNullDevice();
	const scene::IGeometryCreator* creator = device->getSceneManager()->getGeometryCreator();
	// A tiny model and a large one: a near plane of one unit would cut the first.
	for (const f32 size : { 0.05f, 300.0f })
	{
		CVexel3DScene* scene = sceneWith(device, creator->createCubeMesh(core::vector3df(size, 2 * size, 3 * size)),
			core::vector3df(10, 0, 0));
		ASSERT_TRUE(CSceneFraming::frame(scene));
		scene::ISceneNode* root = scene->getSceneManager()->getRootSceneNode();
		const std::vector<scene::ISceneNode*> cameras = nodesOfType(root, VEXEL_NODE_CAMERA);
		ASSERT_EQ(cameras.size(), 1u);
		CVexelCameraSceneNode* camera = static_cast<CVexelCameraSceneNode*>(cameras[0]);
		EXPECT_TRUE(camera->isActive());
		EXPECT_TRUE(camera->getTarget().equals(core::vector3df(10, 0, 0), 0.001f));
		EXPECT_TRUE(scene->DefaultCameraTarget.equals(camera->getTarget(), 0.001f));
		core::vector3df view = camera->getTarget() - camera->getPosition();
		view.normalize();
		core::vector3df up = core::vector3df(0, 1, 0) - view * view.Y;
		up.normalize();
		const core::vector3df right = up.crossProduct(view);
		core::aabbox3df box(-size / 2, -size, -1.5f * size, size / 2, size, 1.5f * size);
		box.MinEdge.X += 10;
		box.MaxEdge.X += 10;
		core::vector3df corners[8];
		box.getEdges(corners);
		// Inside the 72 degrees the camera sees vertically and the wider angle across at 4:3, and filling
		// most of one of them: framed, not small in the middle.
		const f32 tanVertical = tanf(36 * core::DEGTORAD);
		f32 fill = 0;
		for (const core::vector3df& corner : corners)
		{
			const core::vector3df offset = corner - camera->getPosition();
			const f32 depth = offset.dotProduct(view);
			const f32 vertical = fabsf(offset.dotProduct(up)) / depth / tanVertical;
			const f32 across = fabsf(offset.dotProduct(right)) / depth / (tanVertical * 4 / 3);
			EXPECT_LT(vertical, 1.0f) << size;
			EXPECT_LT(across, 1.0f) << size;
			fill = core::max_(fill, vertical, across);
			EXPECT_GT(depth, camera->getNearValue()) << size;
			EXPECT_LT(depth, camera->getFarValue()) << size;
		}
		EXPECT_GT(fill, 0.8f) << size;
		EXPECT_EQ(nodesOfType(root, VEXEL_NODE_LIGHT).size(), 1u);
		scene->drop();
	}
	device->drop();
}

TEST(SceneFramingTest, AnOpenModelIsSeenFromTheSideItFaces)
{
	IrrlichtDevice* device = test::createNullDevice();
	const scene::IGeometryCreator* creator = device->getSceneManager()->getGeometryCreator();
	// A plane faces up: seen from below, its faces are culled and nothing shows.
	CVexel3DScene* scene = sceneWith(device, creator->createPlaneMesh(core::dimension2df(4, 4)), core::vector3df(0, 0, 0));
	ASSERT_TRUE(CSceneFraming::frame(scene));
	EXPECT_GT(scene->DefaultCameraPosition.Y, 1.0f);
	scene->drop();
	// A closed model faces every way: seen from the front (-Z), a little from above.
	scene = sceneWith(device, creator->createSphereMesh(1, 16, 16), core::vector3df(0, 0, 0));
	ASSERT_TRUE(CSceneFraming::frame(scene));
	EXPECT_LT(scene->DefaultCameraPosition.Z, -1.0f);
	EXPECT_GT(scene->DefaultCameraPosition.Y, 0.0f);
	scene->drop();
	device->drop();
}

TEST(SceneFramingTest, AScenesOwnCameraAndLightAreKeptAndAnEmptySceneIsLeftAlone)
{
	IrrlichtDevice* device = test::createNullDevice();
	CVexel3DScene* scene = sceneWith(device, device->getSceneManager()->getGeometryCreator()->createCubeMesh(),
		core::vector3df(0, 0, 0));
	scene::ISceneManager* manager = scene->getSceneManager();
	CVexelCameraSceneNode* own = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 5, core::vector3df(0, 0, -50));
	own->drop();
	CVexelLightSceneNode* light = new CVexelLightSceneNode(manager->getRootSceneNode(), manager, 6,
		core::vector3df(0, 9, 0), video::SColorf(1, 1, 1), 10);
	light->drop();
	ASSERT_TRUE(CSceneFraming::frame(scene));
	EXPECT_EQ(nodesOfType(manager->getRootSceneNode(), VEXEL_NODE_CAMERA).size(), 1u);
	EXPECT_EQ(nodesOfType(manager->getRootSceneNode(), VEXEL_NODE_LIGHT).size(), 1u);
	EXPECT_TRUE(own->getPosition().equals(core::vector3df(0, 0, -50)));
	scene->drop();

	scene::ISceneManager* empty = device->getSceneManager()->createNewSceneManager(false);
	scene = new CVexel3DScene(empty);
	empty->drop();
	EXPECT_FALSE(CSceneFraming::frame(scene));
	EXPECT_TRUE(empty->getRootSceneNode()->getChildren().empty());
	scene->drop();
	device->drop();
}

TEST(SceneFramingTest, APartOfNodesCompiledOnItsOwnIsFramedADocumentIsNot)
{
	const struct
	{
		const char* Json;
		size_t Cameras;
		size_t Lights;
	} cases[] = {
		{ "{\"nodes\": [{\"type\": \"fmsh\", \"name\": \"Ball\", \"properties\": {\"OwnMesh\": {\"sphere\": 2}}}]}", 1, 1 },
		{ "{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"name\": \"Ball\", \"properties\": {\"OwnMesh\": {\"sphere\": 2}}}]}]}", 0, 0 },
		{ "{\"nodes\": [{\"type\": \"flgh\", \"name\": \"Lamp\"}, {\"type\": \"fmsh\", \"properties\": {\"OwnMesh\": {\"sphere\": 2}}}]}", 1, 1 },
	};
	for (const auto& c : cases)
	{
		IrrlichtDevice* device = test::createNullDevice();
		CSceneJsonContext context(device, "");
		SceneJson json;
		std::vector<u8> bytes;
		ASSERT_TRUE(CSceneJsonDocument::parse(c.Json, "part.json", json, context) &&
			CSceneJsonDocument::compile(json, bytes, context)) << context.getReport();
		CSceneJsonContext back(device, "");
		SceneJson document;
		ASSERT_TRUE(CSceneJsonDocument::decompile(bytes, document, back)) << back.getReport();
		size_t cameras = 0, lights = 0;
		for (const SceneJson& node : document["scenes"][0]["nodes"])
		{
			cameras += node["type"] == "fcam" && node["properties"]["Active"] == true;
			lights += node["type"] == "flgh";
		}
		EXPECT_EQ(cameras, c.Cameras) << c.Json;
		EXPECT_EQ(lights, c.Lights) << c.Json;
		device->drop();
	}
}
