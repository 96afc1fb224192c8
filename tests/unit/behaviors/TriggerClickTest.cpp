// The click trigger: a left-button release fires the list in the next frame when the pick ray hits the
// node's box or triangles and, with occlusion checking, no world geometry is in front.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorOnClick.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"

#include <algorithm>

using namespace irr;
using namespace prismora;

namespace
{

class TriggerClickTest : public test::CTriggerFixture
{
protected:
	//! A click trigger with a logging list on node (the node holds it).
	CVexelAnimatorOnClick* addClickTrigger(scene::ISceneNode* node, s32 value)
	{
		CVexelAnimatorOnClick* trigger = new CVexelAnimatorOnClick(Manager);
		CPMActionHandler* list = makeList(value);
		trigger->setAction(list);
		list->drop();
		node->addAnimator(trigger);
		trigger->drop();
		return trigger;
	}

	//! A collidable wall in the world, 20 × 20 × 1 at the given z.
	CWorldTriangleSelector* makeWorldWithWall(f32 z)
	{
		CWorldTriangleSelector* world = new CWorldTriangleSelector();
		CVexelMeshSceneNode* wall = addCube(core::vector3df(20, 20, 1), core::vector3df(0, 0, z));
		scene::ITriangleSelector* selector = Manager->createTriangleSelector(wall->getMesh(), wall);
		world->addTriangleSelector(selector, wall);
		selector->drop();
		return world;
	}

	void click(s32 x = 400, s32 y = 300) { Extension->postEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y)); }
};

//! A mesh of triangles, three corners each.
scene::SMesh* createTriangleMesh(const std::vector<core::vector3df>& corners)
{
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const core::vector3df& corner : corners)
		buffer->Vertices.push_back(video::S3DVertex(corner, core::vector3df(0, 0, -1), video::SColor(255, 255, 255, 255),
			core::vector2df(0, 0)));
	for (u16 i = 0; i < corners.size(); ++i)
		buffer->Indices.push_back(i);
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

//! A box from (−5, −5, −1) to (5, 5, 1) whose two small triangles sit in opposite corners, so a ray
//! through the middle hits the box and misses every triangle.
scene::SMesh* createCornerTrianglesMesh()
{
	return createTriangleMesh({ { -5, -5, -1 }, { -4, -5, -1 }, { -5, -4, -1 }, { 5, 5, 1 }, { 4, 5, 1 }, { 5, 4, 1 } });
}

TEST_F(TriggerClickTest, FiresOnlyWhenTheRayHitsAndNothingHidesTheNode)
{
	struct SCase
	{
		const char* Name;
		s32 X, Y;
		bool BoxOnly;
		bool NoClickWhenOccluded;
		// 0: no world; otherwise the z of a wall in the world.
		f32 WallZ;
		bool Fires;
	};
	const SCase cases[] = {
		{ "centre of the cube", 400, 300, false, true, 0, true },
		{ "corner of the window misses", 5, 5, false, true, 0, false },
		{ "wall in front hides the triangles", 400, 300, false, true, -20, false },
		{ "wall in front ignored without occlusion checking", 400, 300, false, false, -20, true },
		{ "wall behind does not hide", 400, 300, false, true, 20, true },
		{ "box only: wall in front hides the box centre", 400, 300, true, true, -20, false },
		{ "box only: wall behind", 400, 300, true, true, 20, true },
		// The box-centre rule allows h·√2 of slack: a wall 1 unit in front of the face (centre distance
		// 50, h 5, so d ≈ 42.9 against w ≈ 43.5) does not hide it.
		{ "box only: wall just in front of the face", 400, 300, true, true, -6, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Log.clear();
		CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
		CVexelAnimatorOnClick* trigger = addClickTrigger(cube, 1);
		trigger->setBoundingBoxTestOnly(c.BoxOnly);
		trigger->setNoClickWhenOccluded(c.NoClickWhenOccluded);
		CWorldTriangleSelector* world = 0;
		if (c.WallZ != 0)
		{
			world = makeWorldWithWall(c.WallZ);
			trigger->setWorld(world);
		}
		frame(Timer->Real + 10);
		click(c.X, c.Y);
		frame(Timer->Real + 10);
		ASSERT_EQ(Log.size(), c.Fires ? 1u : 0u);
		if (c.Fires)
		{
			EXPECT_EQ(Log[0].Node, cube);
			EXPECT_EQ(Log[0].Manager, Manager);
		}
		// The click is used up.
		frame(Timer->Real + 10);
		EXPECT_EQ(Log.size(), c.Fires ? 1u : 0u);
		if (world)
			world->drop();
		Manager->getRootSceneNode()->removeAll();
		Camera = Manager->addCameraSceneNode(0, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
		Extension->drawScene();
	}
}

TEST_F(TriggerClickTest, OverlaysAreHitByTheirRectangleEdgesIncluded)
{
	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(Manager->getRootSceneNode(), Manager, -1,
		core::vector3df(0, 0, 0), 0, 0);
	overlay->setPixelRect(100, 50, 200, 100); // (100, 50) to (300, 150) in the viewport
	overlay->drop();
	addClickTrigger(overlay, 3);
	struct SCase
	{
		s32 X, Y;
		bool Fires;
	};
	const SCase cases[] = {
		{ 150, 100, true }, { 100, 50, true }, { 300, 150, true }, { 99, 100, false }, { 301, 100, false },
		{ 150, 151, false }, { 400, 300, false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
		Log.clear();
		frame(Timer->Real + 10);
		click(c.X, c.Y);
		frame(Timer->Real + 10);
		EXPECT_EQ(Log.size(), c.Fires ? 1u : 0u);
	}
}

TEST_F(TriggerClickTest, TrianglesDecideUnlessOnlyTheBoxIsTested)
{
	for (bool boxOnly : { false, true })
	{
		SCOPED_TRACE(boxOnly ? "box only" : "triangles");
		Log.clear();
		scene::SMesh* mesh = createCornerTrianglesMesh();
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1);
		mesh->drop();
		node->drop();
		CVexelAnimatorOnClick* trigger = addClickTrigger(node, 1);
		trigger->setBoundingBoxTestOnly(boxOnly);
		frame(Timer->Real + 10);
		click();
		frame(Timer->Real + 10);
		EXPECT_EQ(Log.size(), boxOnly ? 1u : 0u);
		// The triangle test leaves the selector it built on the node.
		EXPECT_EQ(node->getTriangleSelector() != 0, !boxOnly);
		node->remove();
	}
}

TEST_F(TriggerClickTest, TrianglesAScriptLeftUnfitAreNotPicked)
{
	// Each buffer covers the middle; a script left buffer 1 with an index past its vertices and buffer 2
	// with part of a triangle after a whole one. Irrlicht's selector reads each index's vertex, three at a
	// time, unchecked: only the whole triangles of buffers 0 and 2 are picked.
	scene::SMesh* mesh = createTriangleMesh({ { -5, -5, 0 }, { -5, 10, 0 }, { 10, -5, 0 } });
	for (const std::vector<u16>& indices : { std::vector<u16>{ 0, 1, 60000 }, std::vector<u16>{ 0, 1, 2, 0 } })
	{
		scene::SMesh* other = createTriangleMesh({ { -5, -5, 0 }, { -5, 10, 0 }, { 10, -5, 0 } });
		scene::SMeshBuffer* buffer = static_cast<scene::SMeshBuffer*>(other->getMeshBuffer(0));
		buffer->Indices.clear();
		for (u16 index : indices)
			buffer->Indices.push_back(index);
		mesh->addMeshBuffer(buffer);
		other->drop();
	}
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1);
	mesh->drop();
	node->drop();
	addClickTrigger(node, 1);
	frame(Timer->Real + 10);
	click();
	frame(Timer->Real + 10);
	EXPECT_EQ(Log.size(), 1u);
	ASSERT_TRUE(node->getTriangleSelector());
	EXPECT_EQ(node->getTriangleSelector()->getTriangleCount(), 2);
	EXPECT_EQ(mesh->getMeshBuffer(1)->getIndices()[2], 60000) << "the script's index stays";
}

TEST_F(TriggerClickTest, TheNodesOwnPartOfTheWorldDoesNotHideIt)
{
	// A back wall at z = 1 and a corner triangle at z = −1; the world holds the node by its box, whose
	// front face (z = −1) lies before the triangle the ray hits.
	scene::SMesh* mesh = createTriangleMesh({ { -5, -5, 1 }, { -5, 5, 1 }, { 5, 5, 1 }, { -5, -5, 1 }, { 5, 5, 1 },
		{ 5, -5, 1 }, { -5, -5, -1 }, { -4, -5, -1 }, { -5, -4, -1 } });
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1);
	mesh->drop();
	node->drop();
	CVexelAnimatorOnClick* trigger = addClickTrigger(node, 1);
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	scene::ITriangleSelector* selector = Manager->createTriangleSelectorFromBoundingBox(node);
	world->addTriangleSelector(selector, node);
	selector->drop();
	trigger->setWorld(world);
	frame(Timer->Real + 10);
	click();
	frame(Timer->Real + 10);
	EXPECT_EQ(Log.size(), 1u);
	EXPECT_EQ(world->getNodeToIgnore(), static_cast<scene::ISceneNode*>(0));
	world->drop();
}

TEST_F(TriggerClickTest, StaleClicksNeverFire)
{
	CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	CVexelAnimatorOnClick* trigger = addClickTrigger(cube, 1);
	frame(200000);
	click();
	frame(200000 + 1499);
	EXPECT_EQ(Log.size(), 1u);

	// A long stall: 1600 ms between the release and the next frame.
	Timer->Real = 210000;
	click();
	frame(210000 + 1600);
	frame(210000 + 1600);
	EXPECT_EQ(Log.size(), 1u);
	EXPECT_TRUE(trigger->hasPendingClick());
	// A new click replaces the stale one.
	click();
	frame(Timer->Real + 5);
	EXPECT_EQ(Log.size(), 2u);
}

TEST_F(TriggerClickTest, NodesWithoutAMeshAreHitByTheirBoxAndTheRootNever)
{
	scene::ISceneNode* root = Manager->getRootSceneNode();
	scene::ISceneNode* dummy = new CVexelDummyTransformationSceneNode(root, Manager, -1);
	scene::ISceneNode* light = new CVexelLightSceneNode(root, Manager, -1, core::vector3df(0, 0, 0),
		video::SColorf(1, 1, 1), 50);
	scene::ISceneNode* camera = new CVexelCameraSceneNode(root, Manager, -1, core::vector3df(0, 0, 0));
	for (scene::ISceneNode* node : { dummy, light, camera })
		node->drop();
	const struct
	{
		scene::ISceneNode* Node;
		s32 Value;
	} hosts[] = { { root, 1 }, { dummy, 2 }, { light, 3 }, { camera, 4 }, { Manager->addEmptySceneNode(), 5 } };
	for (const auto& host : hosts)
		addClickTrigger(host.Node, host.Value);
	frame(Timer->Real + 10);
	click();
	frame(Timer->Real + 10);
	std::vector<s32> values = runValues();
	std::sort(values.begin(), values.end());
	EXPECT_EQ(values, (std::vector<s32>{ 2, 3, 4, 5 }));
}

TEST_F(TriggerClickTest, FiresInTheEditorToo)
{
	setEditorMode(true);
	CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	addClickTrigger(cube, 1);
	frame(Timer->Real + 10);
	click();
	frame(Timer->Real + 10);
	EXPECT_EQ(Log.size(), 1u);
}

TEST_F(TriggerClickTest, HiddenNodesAndOtherMouseEventsDoNotFire)
{
	CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	CVexelAnimatorOnClick* trigger = addClickTrigger(cube, 1);
	frame(Timer->Real + 10);
	for (EMOUSE_INPUT_EVENT kind : { EMIE_LMOUSE_PRESSED_DOWN, EMIE_RMOUSE_LEFT_UP, EMIE_MOUSE_MOVED })
		Extension->postEvent(mouseEvent(kind));
	frame(Timer->Real + 10);
	EXPECT_TRUE(Log.empty());

	// The scene does not animate hidden nodes, so drive the trigger directly.
	cube->setVisible(false);
	click();
	trigger->animateNode(cube, 0);
	EXPECT_TRUE(Log.empty());
	EXPECT_FALSE(trigger->hasPendingClick());
}

TEST_F(TriggerClickTest, RegistersWithItsNodeAndUnregistersWhenTheNodeIsCleared)
{
	CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	CVexelAnimatorOnClick* trigger = addClickTrigger(cube, 1);
	trigger->grab();
	EXPECT_FALSE(Extension->isReceiverRegistered(trigger));
	// A click before the trigger knows its node is not recorded.
	EXPECT_FALSE(trigger->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP)));
	EXPECT_FALSE(trigger->hasPendingClick());

	frame(Timer->Real + 10);
	EXPECT_TRUE(trigger->isRegistered());
	EXPECT_TRUE(Extension->isReceiverRegistered(trigger));
	EXPECT_EQ(Extension->getReceiverNode(trigger), cube);
	EXPECT_FALSE(trigger->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP)));

	trigger->setNode(0);
	EXPECT_FALSE(trigger->isRegistered());
	EXPECT_FALSE(Extension->isReceiverRegistered(trigger));
	trigger->drop();

	// Constructed with its node: registered at once.
	CVexelAnimatorOnClick* direct = new CVexelAnimatorOnClick(Manager, cube);
	EXPECT_TRUE(Extension->isReceiverRegistered(direct));
	direct->setNode(0);
	direct->drop();
}

TEST_F(TriggerClickTest, OverlappingNodesBothFireOnOneClick)
{
	CVexelMeshSceneNode* front = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	CVexelMeshSceneNode* back = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 20));
	addClickTrigger(front, 1);
	addClickTrigger(back, 2);
	frame(Timer->Real + 10);
	click();
	frame(Timer->Real + 10);
	std::vector<s32> values = runValues();
	std::sort(values.begin(), values.end());
	EXPECT_EQ(values, (std::vector<s32>{ 1, 2 }));
}

TEST_F(TriggerClickTest, AClonedNodeHasNoWorldSoNothingHidesIt)
{
	CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	CVexelAnimatorOnClick* trigger = addClickTrigger(cube, 1);
	CWorldTriangleSelector* world = makeWorldWithWall(-20);
	trigger->setWorld(world);
	scene::ISceneNode* copy = cube->clone();
	// The parent holds the copy.
	ASSERT_TRUE(copy);
	CVexelAnimatorOnClick* cloned = static_cast<CVexelAnimatorOnClick*>(*copy->getAnimators().begin());
	EXPECT_EQ(cloned->getWorld(), static_cast<scene::ITriangleSelector*>(0));
	EXPECT_TRUE(cloned->getNoClickWhenOccluded());
	EXPECT_TRUE(Extension->isReceiverRegistered(cloned));
	EXPECT_EQ(Extension->getReceiverNode(cloned), copy);

	frame(Timer->Real + 10);
	click();
	frame(Timer->Real + 10);
	ASSERT_EQ(Log.size(), 1u);
	EXPECT_EQ(Log[0].Node, copy);
	world->drop();
}

TEST_F(TriggerClickTest, TheRayTestReportsItsDistance)
{
	CVexelMeshSceneNode* cube = addCube(core::vector3df(10, 10, 10), core::vector3df(0, 0, 0));
	CVexelAnimatorOnClick* trigger = addClickTrigger(cube, 1);
	const core::line3df ray(core::vector3df(0, 0, -50), core::vector3df(0, 0, 50));
	for (bool boxOnly : { false, true })
	{
		SCOPED_TRACE(boxOnly ? "box only" : "triangles");
		trigger->setBoundingBoxTestOnly(boxOnly);
		f32 distance = -1;
		ASSERT_TRUE(trigger->testRay(cube, ray, false, &distance));
		EXPECT_NEAR(distance, 50.0f, 1e-3f);
		ASSERT_TRUE(trigger->testRay(cube, ray, true, &distance));
		EXPECT_NEAR(distance, boxOnly ? 50.0f - 5.0f * sqrtf(2.0f) : 45.0f, 1e-3f);
	}
	EXPECT_FALSE(trigger->testRay(cube, core::line3df(core::vector3df(20, 0, -50), core::vector3df(20, 0, 50)), false));
}

} // namespace
