/*
 * Checks how a world made of several child selectors answers triangle queries, line collisions,
 * ignored nodes, removals, and moved or changed nodes. The parameterized tests share a fixture
 * whose flag decides how both cubes enter the world, so the two forms of storage are held to the
 * same answers. The later tests build a device and a world of their own to follow static meshes
 * and triangle counts. Expected numbers rest on a size 10 cube having 12 triangles and reaching 5
 * units from its centre. After a node moves or its buffer changes, refreshMovedNodes is called
 * before the next query.
 */
#include "TestSupport.h"

#include "engine/CWorldTriangleSelector.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! Two cubes of size 10: A at the origin, B at x = 50, each a child of the world, either with its own
//! selector or (parameter true) baked into the world's static tree.
class WorldSelectorTest : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		SceneManager = Device->getSceneManager();
		A = addCube(0, core::vector3df(0, 0, 0));
		B = addCube(0, core::vector3df(50, 0, 0));
		World = new CWorldTriangleSelector();
		// A must go in before B: the tests that go by triangle index expect A to own 0 to 11 and B
		// 12 to 23.
		addToWorld(A);
		addToWorld(B);
	}
	void TearDown() override
	{
		// The world goes first, because its children refer to nodes that are destroyed with the
		// device.
		World->drop();
		Device->drop();
	}
	scene::IMeshSceneNode* addCube(scene::ISceneNode* parent, const core::vector3df& position)
	{
		scene::IMeshSceneNode* cube = SceneManager->addCubeSceneNode(10.f, parent, -1, position);
		// No frame is drawn here that would bring the absolute transformation up to date, so it is
		// done by hand before the cube enters the world.
		cube->updateAbsolutePosition();
		return cube;
	}
	void addToWorld(scene::IMeshSceneNode* cube)
	{
		if (GetParam())
		{
			// A failed assertion leaves only this helper; the calling test or SetUp runs on.
			ASSERT_TRUE(World->addStaticNode(cube, cube->getMesh()));
			return;
		}
		scene::ITriangleSelector* selector = SceneManager->createTriangleSelector(cube->getMesh(), cube);
		World->addTriangleSelector(selector, cube);
		// The world holds a reference of its own, so the one from creation is given back here.
		selector->drop();
	}
	//! Which cube a returned triangle lies on, told by its centre.
	scene::ISceneNode* cubeOf(const core::triangle3df& triangle) const
	{
		// A spans x from -5 to 5 and B from 45 to 55, so 25 parts them. Only x is looked at: a
		// cube shifted from A along y or z, such as a child at (0, 20, 0), still counts as A.
		const f32 x = (triangle.pointA.X + triangle.pointB.X + triangle.pointC.X) / 3.f;
		return x < 25.f ? static_cast<scene::ISceneNode*>(A) : static_cast<scene::ISceneNode*>(B);
	}

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* SceneManager = 0;
	scene::IMeshSceneNode* A = 0;
	scene::IMeshSceneNode* B = 0;
	CWorldTriangleSelector* World = 0;
};

// The values index queryNames and bound the loop over the queries, so they must stay consecutive
// from 0 and in this order.
enum EQuery
{
	EQ_ALL,
	EQ_BOX,
	EQ_LINE
};

TEST_P(WorldSelectorTest, QueriesLeaveOutTheIgnoredNodeOnly)
{
	const char* queryNames[] = {"all", "box", "line"};
	for (int query = EQ_ALL; query <= EQ_LINE; ++query)
	{
		// The second 0 follows B, so it shows that passing null lifts an ignore set before.
		scene::ISceneNode* ignores[] = {0, A, B, 0};
		for (scene::ISceneNode* ignore : ignores)
		{
			SCOPED_TRACE(std::string(queryNames[query]) + (ignore == A ? " ignoring A" : ignore == B ? " ignoring B"
				: " ignoring none"));
			World->setNodeToIgnore(ignore);
			// The total still includes the ignored node: it stays 24 while the queries below drop
			// to 12.
			EXPECT_EQ(24, World->getTriangleCount());

			// 64 leaves room for all 24 triangles, so the array size cuts no result short here.
			// With count starting at -1, a query that does not write it ends in an empty set and
			// fails.
			std::vector<core::triangle3df> triangles(64);
			s32 count = -1;
			if (query == EQ_ALL)
				World->getTriangles(triangles.data(), 64, count);
			else if (query == EQ_BOX)
				World->getTriangles(triangles.data(), 64, count,
					core::aabbox3df(-100, -100, -100, 100, 100, 100));
			else
				World->getTriangles(triangles.data(), 64, count,
					core::line3df(-100, 0, 0, 100, 0, 0));

			std::set<scene::ISceneNode*> seen;
			for (s32 i = 0; i < count; ++i)
				seen.insert(cubeOf(triangles[i]));
			std::set<scene::ISceneNode*> expected;
			if (ignore != A)
				expected.insert(A);
			if (ignore != B)
				expected.insert(B);
			EXPECT_EQ(expected, seen);
			// The box encloses both cubes whole, so it must give the same numbers as the plain
			// query. For the line only the cubes met are compared, not how many of their triangles
			// come back.
			if (query != EQ_LINE)
				EXPECT_EQ(ignore ? 12 : 24, count);
		}
	}
}

TEST_P(WorldSelectorTest, QueriesStopAtTheArraySize)
{
	// 20 falls inside the second cube: 12 triangles of one child and 8 of the next. The call with
	// size 0 must overwrite the 20 left in count.
	std::vector<core::triangle3df> triangles(20);
	s32 count = -1;
	World->getTriangles(triangles.data(), 20, count);
	EXPECT_EQ(20, count);
	World->getTriangles(triangles.data(), 0, count, core::aabbox3df(-100, -100, -100, 100, 100, 100));
	EXPECT_EQ(0, count);
}

TEST_P(WorldSelectorTest, SceneNodeForTriangleNamesTheOwningChild)
{
	// Indices run through the children in the order they were added, so 11 and 12 lie on either
	// side of the border, and 24, one past the last triangle, gives null.
	const struct
	{
		u32 Index;
		scene::ISceneNode* Expected;
	} cases[] = {{0, A}, {11, A}, {12, B}, {23, B}, {24, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(c.Expected, World->getSceneNodeForTriangle(c.Index)) << "triangle " << c.Index;
}

TEST_P(WorldSelectorTest, CollisionPointNamesTheNodeActuallyHit)
{
	// The points follow from the half size of 5: a ray from x = 100 towards -x meets B at 50 + 5 =
	// 55 and, with B ignored, goes on to A at 5. The last segment stops at y = 50, above A's top
	// at 5.
	const struct
	{
		const char* Label;
		core::line3df Ray;
		scene::ISceneNode* Ignore;
		// Null means that no hit is expected; ExpectedPoint is then not read.
		scene::ISceneNode* ExpectedNode;
		core::vector3df ExpectedPoint;
	} cases[] = {
		{"second cube alone", core::line3df(50, 0, -100, 50, 0, 100), 0, B, core::vector3df(50, 0, -5)},
		{"nearest of two from -x", core::line3df(-100, 0, 0, 100, 0, 0), 0, A, core::vector3df(-5, 0, 0)},
		{"nearest of two from +x", core::line3df(100, 0, 0, -100, 0, 0), 0, B, core::vector3df(55, 0, 0)},
		{"nearer cube ignored", core::line3df(100, 0, 0, -100, 0, 0), B, A, core::vector3df(5, 0, 0)},
		{"only cube on the ray ignored", core::line3df(50, 0, -100, 50, 0, 100), B, 0, core::vector3df()},
		{"segment ends short of the cube", core::line3df(0, 100, 0, 0, 50, 0), 0, 0, core::vector3df()},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Label);
		World->setNodeToIgnore(c.Ignore);
		core::vector3df point;
		core::triangle3df triangle;
		scene::ISceneNode* node = 0;
		const bool hit = World->getCollisionPoint(c.Ray, point, triangle, node);
		ASSERT_EQ(c.ExpectedNode != 0, hit);
		if (!hit)
			continue;
		EXPECT_EQ(c.ExpectedNode, node);
		EXPECT_TRUE(point.equals(c.ExpectedPoint, 0.001f)) << point.X << " " << point.Y << " " << point.Z;
		EXPECT_EQ(c.ExpectedNode, cubeOf(triangle));
	}
}

TEST_P(WorldSelectorTest, RemovingANodeTakesOutItsDescendantsToo)
{
	// The child has a selector of its own in the world and is tied to A only as its scene node
	// child. Removing A must therefore take two of the three selectors and leave B's.
	scene::IMeshSceneNode* child = addCube(A, core::vector3df(0, 20, 0));
	addToWorld(child);
	World->setNodeToIgnore(child);
	ASSERT_EQ(3u, World->getSelectorCount());

	EXPECT_EQ(2u, World->removeSelectorsOfNode(A));
	ASSERT_EQ(1u, World->getSelectorCount());
	EXPECT_EQ(B, World->getSelectorNode(0));
	EXPECT_EQ(12, World->getTriangleCount());
	EXPECT_EQ(0, World->getNodeToIgnore()) << "an ignored node that left the world is forgotten";
	EXPECT_EQ(0u, World->removeSelectorsOfNode(A));

	// Gone from every query at once, not only from the count.
	std::vector<core::triangle3df> triangles(64);
	s32 count = -1;
	World->getTriangles(triangles.data(), 64, count, core::aabbox3df(-100, -100, -100, 100, 100, 100));
	EXPECT_EQ(12, count);
	for (s32 i = 0; i < count; ++i)
		EXPECT_EQ(B, cubeOf(triangles[i]));
	// This line runs up the axis where A and its child stood. B begins at x = 45, so nothing may
	// be left on it.
	World->getTriangles(triangles.data(), 64, count, core::line3df(0, -100, 0, 0, 100, 0));
	EXPECT_EQ(0, count);
	core::vector3df point;
	core::triangle3df triangle;
	scene::ISceneNode* hitNode = 0;
	EXPECT_FALSE(World->getCollisionPoint(core::line3df(0, -100, 0, 0, 100, 0), point, triangle, hitNode));
}

TEST_P(WorldSelectorTest, AMovedNodeCollidesWhereItStandsNow)
{
	// Moved by 30 along z, A spans z from 25 to 35: the line at z = 0 then misses it, and the one
	// at z = 30 meets its underside at y = -5.
	core::line3df oldPlace(0, -100, 0, 0, 100, 0);
	core::line3df newPlace(0, -100, 30, 0, 100, 30);
	core::vector3df point;
	core::triangle3df triangle;
	scene::ISceneNode* node = 0;
	ASSERT_TRUE(World->getCollisionPoint(oldPlace, point, triangle, node));
	EXPECT_EQ(0u, World->refreshMovedNodes()) << "nothing moved yet";

	A->setPosition(core::vector3df(0, 0, 30));
	A->updateAbsolutePosition();
	// Only baked triangles have to be moved out of the static tree, and that is what is counted. A
	// cube with its own selector follows its node without it, hence 0.
	EXPECT_EQ(GetParam() ? 1u : 0u, World->refreshMovedNodes());
	EXPECT_FALSE(World->getCollisionPoint(oldPlace, point, triangle, node));
	ASSERT_TRUE(World->getCollisionPoint(newPlace, point, triangle, node));
	EXPECT_EQ(A, node);
	EXPECT_TRUE(point.equals(core::vector3df(0, -5, 30), 0.001f));
	EXPECT_EQ(24, World->getTriangleCount());
	// Moving out must not change the order of the children: A still owns triangle 0.
	EXPECT_EQ(A, World->getSceneNodeForTriangle(0));
	EXPECT_EQ(0u, World->refreshMovedNodes()) << "a node moves out once";
}

TEST_P(WorldSelectorTest, PlainAddTakesTheSelectorsOwnNode)
{
	CWorldTriangleSelector* other = new CWorldTriangleSelector();
	scene::ITriangleSelector* selector = SceneManager->createTriangleSelector(B->getMesh(), B);
	other->addTriangleSelector(selector);
	other->addTriangleSelector(other);
	EXPECT_EQ(1u, other->getSelectorCount()) << "the world is not its own child";
	EXPECT_EQ(B, other->getSelectorNode(0));
	EXPECT_EQ(B, other->getSceneNodeForTriangle(5));

	EXPECT_TRUE(other->removeTriangleSelector(selector));
	EXPECT_FALSE(other->removeTriangleSelector(selector));
	// The reference left is the test's own: the world gave its reference back on removal, and the
	// second, failed removal dropped nothing more.
	EXPECT_EQ(1, selector->getReferenceCount());
	selector->drop();
	other->drop();
}

// Bool() runs each parameterized test with false (own selectors) and with true (static tree).
INSTANTIATE_TEST_SUITE_P(OwnOrStatic, WorldSelectorTest, ::testing::Bool());

// A script changes a static node's mesh through the buffer natives, which mark the buffer changed: the
// world collides with the mesh as it is from the next refresh on, and counts its triangles anew.
TEST(StaticWorldChangeTest, AChangedStaticMeshCollidesAsItIsAfterTheRefresh)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::IMeshSceneNode* cube = device->getSceneManager()->addCubeSceneNode(10.f);
	cube->updateAbsolutePosition();
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	ASSERT_TRUE(world->addStaticNode(cube, cube->getMesh()));
	// The steps below append to Vertices and Indices directly, which needs the concrete buffer
	// type.
	scene::SMeshBuffer* buffer = dynamic_cast<scene::SMeshBuffer*>(cube->getMesh()->getMeshBuffer(0));
	ASSERT_TRUE(buffer);
	const core::line3df down(1, 100, 1, 1, -100, 1);
	// At x = 100 the triangle appended below, with corners at x = 95 and 105, reaches from z =
	// -2.5 to 2.5, so a line at z = 1 goes through it.
	const core::line3df farOff(100, 100, 1, 100, -100, 1);
	// The changes add up, since the steps share one buffer: the last one expects the top still at
	// 5 + 20 = 25 besides the thirteenth triangle.
	const struct
	{
		const char* Label;
		void (*Change)(scene::SMeshBuffer* buffer);
		s32 Triangles;
		f32 TopY;
		bool HitFarOff;
	} steps[] = {
		{"as added", [](scene::SMeshBuffer*) {}, 12, 5, false},
		{"lifted by 20",
			[](scene::SMeshBuffer* b) {
				for (u32 i = 0; i < b->getVertexCount(); ++i)
					b->getPosition(i) += core::vector3df(0, 20, 0);
				b->setDirty(scene::EBT_VERTEX);
			},
			12, 25, false},
		{"a triangle appended far off",
			[](scene::SMeshBuffer* b) {
				const core::vector3df corners[] = {core::vector3df(95, 0, -5), core::vector3df(95, 0, 5),
					core::vector3df(105, 0, 0)};
				for (const core::vector3df& corner : corners)
				{
					b->Vertices.push_back(video::S3DVertex(corner, core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF),
						core::vector2df(0, 0)));
					// The index is taken after the push, so it names the vertex just added.
					b->Indices.push_back(static_cast<u16>(b->Vertices.size() - 1));
				}
				b->setDirty(scene::EBT_VERTEX_AND_INDEX);
			},
			13, 25, true},
	};
	for (const auto& step : steps)
	{
		SCOPED_TRACE(step.Label);
		step.Change(buffer);
		// The return value counts moved nodes only, yet this call also brings the changed mesh in,
		// so it must come before the count and the collision queries.
		EXPECT_EQ(0u, world->refreshMovedNodes()) << "a changed mesh is no move";
		EXPECT_EQ(step.Triangles, world->getTriangleCount());
		core::vector3df point;
		core::triangle3df triangle;
		scene::ISceneNode* node = 0;
		ASSERT_TRUE(world->getCollisionPoint(down, point, triangle, node));
		EXPECT_EQ(cube, node);
		EXPECT_NEAR(step.TopY, point.Y, 1e-4f);
		EXPECT_EQ(step.HitFarOff, world->getCollisionPoint(farOff, point, triangle, node));
	}
	world->drop();
	device->drop();
}

// A static node that moves gets an Irrlicht selector of its own, made from its mesh as the script left it:
// a triangle whose indices point past the vertices (scripts append indices first) is left out of it, and
// only that triangle.
TEST(StaticWorldChangeTest, AMovedNodeLeavesOutTrianglesPastItsVertices)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::IMeshSceneNode* cube = device->getSceneManager()->addCubeSceneNode(10.f);
	cube->updateAbsolutePosition();
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	ASSERT_TRUE(world->addStaticNode(cube, cube->getMesh()));
	scene::SMeshBuffer* buffer = dynamic_cast<scene::SMeshBuffer*>(cube->getMesh()->getMeshBuffer(0));
	ASSERT_TRUE(buffer);
	// These values fit a u16 but lie far past the cube's vertices. By index count they make one
	// more triangle, which must not turn the 12 below into 13.
	for (u16 index : { 60000, 60001, 60002 })
		buffer->Indices.push_back(index);
	buffer->setDirty(scene::EBT_INDEX);
	EXPECT_EQ(0u, world->refreshMovedNodes());

	cube->setPosition(core::vector3df(0, 20, 0));
	cube->updateAbsolutePosition();
	EXPECT_EQ(1u, world->refreshMovedNodes());
	EXPECT_EQ(12, world->getTriangleCount());
	core::vector3df point;
	core::triangle3df triangle;
	scene::ISceneNode* node = 0;
	ASSERT_TRUE(world->getCollisionPoint(core::line3df(1, 100, 1, 1, -100, 1), point, triangle, node));
	// The cube's top went from 5 to 25 with the move, so its own triangles are still there to be
	// hit.
	EXPECT_NEAR(25.0f, point.Y, 1e-4f);
	world->drop();
	device->drop();
}

//! The count the solver asks for at every step follows every change of which children the static world
//! answers for: static nodes, a node's own selector, a static node that moved out, removals.
TEST(WorldTriangleCountTest, FollowsEveryChangeOfTheChildren)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneManager* manager = device->getSceneManager();
	scene::IMeshSceneNode* a = manager->addCubeSceneNode(10.f);
	scene::IMeshSceneNode* b = manager->addCubeSceneNode(10.f, 0, -1, core::vector3df(50, 0, 0));
	scene::IMeshSceneNode* c = manager->addCubeSceneNode(10.f, 0, -1, core::vector3df(100, 0, 0));
	for (scene::ISceneNode* node : {a, b, c})
		node->updateAbsolutePosition();
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	EXPECT_EQ(0, world->getTriangleCount());
	world->addStaticNode(a, a->getMesh());
	EXPECT_EQ(12, world->getTriangleCount());
	world->addStaticNode(b, b->getMesh());
	EXPECT_EQ(24, world->getTriangleCount());
	scene::ITriangleSelector* own = manager->createTriangleSelector(c->getMesh(), c);
	world->addTriangleSelector(own, c);
	own->drop();
	EXPECT_EQ(36, world->getTriangleCount());
	// A static node that moves gets a selector of its own: the same triangles, counted once.
	b->setPosition(core::vector3df(60, 0, 0));
	b->updateAbsolutePosition();
	// Only b counts: a has not moved, and c came in with a selector of its own.
	EXPECT_EQ(1u, world->refreshMovedNodes());
	EXPECT_EQ(36, world->getTriangleCount());
	EXPECT_EQ(1u, world->removeSelectorsOfNode(b));
	EXPECT_EQ(24, world->getTriangleCount());
	// With b gone two children are left, so index 1 is the last. Each has 12 triangles, so the
	// count does not tell which one went.
	EXPECT_TRUE(world->removeTriangleSelector(world->getSelector(1)));
	EXPECT_EQ(12, world->getTriangleCount());
	world->removeAllTriangleSelectors();
	EXPECT_EQ(0, world->getTriangleCount());
	world->drop();
	device->drop();
}

} // namespace
