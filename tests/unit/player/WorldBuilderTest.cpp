/*
 * Builds a small scene on a null device, runs CWorldBuilder::build over it and checks which nodes
 * end up in the world selector and in which form. A node that collides gets a selector; it is a
 * baked one only if neither the node nor a parent below the root has an animator. Each row of the
 * table sets up one node, so cases[i] and nodes[i] belong together throughout. Rays cast at the
 * end check the combined selector as a whole.
 */
#include "TestSupport.h"

#include "engine/CStaticNodeTriangleSelector.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "player/CWorldBuilder.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

//! Moves nothing; its presence alone is what makes a node count as moving.
class CIdleAnimator : public scene::ISceneNodeAnimator
{
public:
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }
};

TEST(WorldBuilderTest, OnlyNodesNoBehaviorMovesAreBaked)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneManager* manager = device->getSceneManager();
	scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh(core::vector3df(1, 1, 1));
	scene::ISceneNode* root = manager->getRootSceneNode();
	CIdleAnimator* idle = new CIdleAnimator();
	// The root carries an animator too, so the first row passes only if the walk up the parents
	// stops before it.
	root->addAnimator(idle);

	scene::ISceneNode* animatedParent = manager->addEmptySceneNode();
	animatedParent->addAnimator(idle);
	const struct
	{
		const char* Label;
		scene::ISceneNode* Parent;
		bool Animated;
		bool Collides;
		bool Baked;
	} cases[] = {
		{"plain node under the root (which always animates)", 0, false, true, true},
		{"node with a behavior", 0, true, true, false},
		{"node under a moving parent", animatedParent, false, true, false},
		{"node without collision", 0, false, false, false},
	};
	std::vector<CVexelMeshSceneNode*> nodes;
	for (const auto& c : cases)
	{
		// Nodes stand 5 units apart and the cubes are 1 unit wide, so a ray through one cannot
		// touch its neighbour.
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(cube, c.Parent ? c.Parent : root, manager, -1,
			core::vector3df(static_cast<f32>(nodes.size()) * 5, 0, 0));
		if (c.Animated)
			node->addAnimator(idle);
		node->setCollisionEnabled(c.Collides);
		nodes.push_back(node);
		node->drop();
	}
	idle->drop();

	CWorldTriangleSelector* world = CWorldBuilder::build(manager);
	// Three of the four rows collide; the last gets no selector at all.
	ASSERT_EQ(3u, world->getSelectorCount());
	for (u32 i = 0; i < nodes.size(); ++i)
	{
		SCOPED_TRACE(cases[i].Label);
		EXPECT_EQ(cases[i].Baked, CWorldBuilder::isStaticNode(nodes[i], root) && cases[i].Collides);
		scene::ITriangleSelector* selector = 0;
		for (u32 k = 0; k < world->getSelectorCount(); ++k)
			if (world->getSelectorNode(k) == nodes[i])
				selector = world->getSelector(k);
		EXPECT_EQ(cases[i].Collides, selector != 0);
		EXPECT_EQ(cases[i].Baked, dynamic_cast<CStaticNodeTriangleSelector*>(selector) != 0);
		EXPECT_EQ(selector, nodes[i]->getTriangleSelector()) << "the node keeps the selector made for it";
	}
	// Every collidable node is found where it stands, baked or not.
	for (u32 i = 0; i < 3; ++i)
	{
		core::vector3df point;
		core::triangle3df triangle;
		scene::ISceneNode* hit = 0;
		// For i = 2 the ray falls at x = 10, through the node under animatedParent, which itself
		// stands at the origin.
		const f32 x = static_cast<f32>(i) * 5;
		ASSERT_TRUE(world->getCollisionPoint(core::line3df(x, 10, 0, x, -10, 0), point, triangle, hit)) << i;
		EXPECT_EQ(nodes[i], hit);
	}
	world->drop();
	cube->drop();
	device->drop();
}

} // namespace
