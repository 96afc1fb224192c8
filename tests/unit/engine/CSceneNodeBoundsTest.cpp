// Which nodes have a box that may be taken: every node but a scene manager's root, whose box in
// Irrlicht 1.8 is a reference to address 0.
#include "TestSupport.h"

#include "engine/CSceneNodeBounds.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

// Takes nodes from two scene managers: the device's own, filled through Irrlicht's add functions,
// and a second one, whose nodes are built directly with new. Both roots must be recognised, not
// only the one belonging to the device.
TEST(SceneNodeBoundsTest, OnlyScenesRootsHaveNoBox)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneManager* main = device->getSceneManager();
	scene::ISceneManager* other = main->createNewSceneManager(false);
	scene::ISceneNode* otherRoot = other->getRootSceneNode();
	struct SCase
	{
		const char* Name;
		scene::ISceneNode* Node;
		// Expected of isSceneRoot; hasBoundingBox must give the opposite for a real node.
		bool Root;
	};
	CVexelDummyTransformationSceneNode* dummy = new CVexelDummyTransformationSceneNode(otherRoot, other, -1);
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(otherRoot, other, -1);
	CVexelLightSceneNode* light = new CVexelLightSceneNode(otherRoot, other, -1, core::vector3df(0, 0, 0),
		video::SColorf(1, 1, 1), 50.0f);
	const SCase cases[] = {
		{ "device root", main->getRootSceneNode(), true },
		{ "new manager's root", otherRoot, true },
		{ "empty", main->addEmptySceneNode(), false },
		{ "irrlicht dummy", main->addDummyTransformationSceneNode(), false },
		{ "irrlicht camera", main->addCameraSceneNode(), false },
		{ "irrlicht light", main->addLightSceneNode(), false },
		{ "dummy", dummy, false },
		{ "camera", camera, false },
		{ "light", light, false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		EXPECT_EQ(CSceneNodeBounds::isSceneRoot(c.Node), c.Root);
		EXPECT_EQ(CSceneNodeBounds::hasBoundingBox(c.Node), !c.Root);
	}
	// Null breaks that opposition: it is no root, and it has no box either.
	EXPECT_FALSE(CSceneNodeBounds::isSceneRoot(0));
	EXPECT_FALSE(CSceneNodeBounds::hasBoundingBox(0));
	// Their parent holds them as well, so these calls give up only the references from new. The
	// nodes made by the add functions belong to their scene and are not dropped.
	dummy->drop();
	camera->drop();
	light->drop();
	other->drop();
	device->drop();
}
