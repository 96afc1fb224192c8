/*
 * Checks the triangle tree and the world selector by comparing their answers with a simpler source
 * of truth. The tree tests fill a CTriangleBvh through addMesh, call build, then query it and hold
 * the result against a linear scan. The StaticWorldCollisionTest fixture sets up a scene on a null
 * device and compares CWorldTriangleSelector with Irrlicht's stock selectors, both by walking
 * ellipsoids through the world and by asking the view of a single node. Meshes, buffers, trees and
 * selectors are reference counted, so the mesh helpers return one reference that the caller must
 * give up.
 */
#include "TestSupport.h"

#include "engine/CTriangleBvh.h"
#include "engine/CWorldTriangleSelector.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! A mesh of count random small triangles scattered in a cube of side 200 around the origin.
scene::SMesh* makeScatteredMesh(u32 count, std::mt19937& random)
{
	std::uniform_real_distribution<f32> place(-100.0f, 100.0f);
	std::uniform_real_distribution<f32> offset(-4.0f, 4.0f);
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (u32 i = 0; i < count; ++i)
	{
		const core::vector3df centre(place(random), place(random), place(random));
		for (u32 k = 0; k < 3; ++k)
		{
			buffer->Vertices.push_back(video::S3DVertex(centre + core::vector3df(offset(random), offset(random),
				offset(random)), core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
			// No vertex is shared and the index is 16 bits wide: 3000 triangles use indices 0 to
			// 8999, while more than 21845 triangles would wrap around.
			buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size() - 1));
		}
	}
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

// Collects the indices that pass the tree's own per-triangle test, without walking the tree, so a
// mismatch points at the build or the traversal rather than at the geometry test. A non-null box
// decides the query; otherwise line is dereferenced and must not be null.
std::set<u32> bruteForce(const CTriangleBvh& bvh, const core::aabbox3df* box, const core::line3df* line)
{
	std::set<u32> found;
	for (u32 i = 0; i < bvh.getTriangleCount(); ++i)
	{
		if (box ? bvh.triangleMeetsBox(i, *box) : bvh.triangleMeetsLine(i, *line))
			found.insert(i);
	}
	return found;
}

TEST(TriangleBvhTest, AnswersTheSameTrianglesAsABruteForceScan)
{
	std::mt19937 random(9);
	scene::SMesh* mesh = makeScatteredMesh(3000, random);
	CTriangleBvh* bvh = new CTriangleBvh();
	core::matrix4 transform;
	transform.setTranslation(core::vector3df(10, 0, -5));
	// Irrlicht's setRotationDegrees writes only the rotation part of the matrix, so the
	// translation set before it stays.
	transform.setRotationDegrees(core::vector3df(0, 30, 0));
	// A null mesh adds no triangles but still uses up owner number 0, which is why the next two
	// meshes get 1 and 2.
	EXPECT_EQ(0u, bvh->addMesh(0, core::matrix4())) << "an owner without triangles";
	ASSERT_EQ(1u, bvh->addMesh(mesh, transform));
	EXPECT_EQ(2u, bvh->addMesh(mesh, core::matrix4()));
	bvh->build();
	EXPECT_EQ(~0u, bvh->addMesh(mesh, transform)) << "nothing joins a built tree";
	ASSERT_EQ(6000u, bvh->getTriangleCount());
	// Triangle indices follow the order of adding even after build: the first 3000 belong to owner
	// 1 and the next 3000 to owner 2, so 2999 and 3000 sit on either side of the boundary.
	const struct
	{
		u32 Triangle;
		u32 Owner;
	} owners[] = {{0, 1}, {2999, 1}, {3000, 2}, {5999, 2}};
	for (const auto& c : owners)
		EXPECT_EQ(c.Owner, bvh->getOwner(c.Triangle)) << "triangle " << c.Triangle;

	std::uniform_real_distribution<f32> place(-120.0f, 120.0f);
	std::uniform_real_distribution<f32> size(0.0f, 30.0f);
	struct SQuery
	{
		const char* Label;
		bool IsBox;
		core::aabbox3df Box;
		core::line3df Line;
	};
	std::vector<SQuery> queries = {
		{"box around everything", true, core::aabbox3df(-500, -500, -500, 500, 500, 500), core::line3df()},
		{"box outside", true, core::aabbox3df(300, 300, 300, 310, 310, 310), core::line3df()},
		{"point box", true, core::aabbox3df(core::vector3df(1, 2, 3)), core::line3df()},
		{"line through everything", false, core::aabbox3df(), core::line3df(-500, 0, 0, 500, 0, 0)},
		{"point line", false, core::aabbox3df(), core::line3df(0, 0, 0, 0, 0, 0)},
		{"vertical line", false, core::aabbox3df(), core::line3df(3, -500, 3, 3, 500, 3)},
		{"line outside", false, core::aabbox3df(), core::line3df(300, 300, 300, 400, 300, 300)},
	};
	for (u32 i = 0; i < 300; ++i)
	{
		const core::vector3df a(place(random), place(random), place(random));
		const core::vector3df extent(size(random), size(random), size(random));
		queries.push_back({"random box", true, core::aabbox3df(a, a + extent), core::line3df()});
		const core::vector3df b(place(random), place(random), place(random));
		queries.push_back({"random line", false, core::aabbox3df(), core::line3df(a, b)});
	}
	u32 nonEmpty = 0;
	for (u32 q = 0; q < queries.size(); ++q)
	{
		const SQuery& query = queries[q];
		SCOPED_TRACE(std::string(query.Label) + " #" + std::to_string(q));
		std::set<u32> found;
		// The set swallows repeats, so the calls are counted as well: one triangle reported from
		// two places would leave found.size() at 1 and visits at 2.
		u32 visits = 0;
		auto collect = [&](u32 index, u32 owner) {
			found.insert(index);
			++visits;
			EXPECT_EQ(bvh->getOwner(index), owner);
		};
		auto any = [](u32) { return true; };
		if (query.IsBox)
			bvh->visitBox(query.Box, any, collect);
		else
			bvh->visitLine(query.Line, any, collect);
		EXPECT_EQ(bruteForce(*bvh, query.IsBox ? &query.Box : 0, query.IsBox ? 0 : &query.Line), found);
		EXPECT_EQ(found.size(), visits) << "each triangle is reported once";
		nonEmpty += found.empty() ? 0 : 1;
	}
	// There are 607 queries, 7 fixed and 600 random; if most came back empty, matching empty sets
	// would say little about the traversal.
	EXPECT_GT(nonEmpty, 300u) << "the random queries must mostly hit something to prove anything";
	bvh->drop();
	mesh->drop();
}

//! A bumpy floor of 40 × 40 quads in 4 tiles, a wall and a ramp: the world walkers collide with.
class StaticWorldCollisionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		// A tile has 20 by 20 quads of 5 units, so it is 100 wide and holds 800 triangles; centred
		// at ±50, the four tiles cover -100 to 100 in X and Z.
		scene::IMesh* tile = Manager->getGeometryCreator()->createHillPlaneMesh(core::dimension2df(5, 5),
			core::dimension2du(20, 20), 0, 3.0f, core::dimension2df(2, 2), core::dimension2df(1, 1));
		const core::vector3df places[] = {
			core::vector3df(-50, 0, -50), core::vector3df(50, 0, -50), core::vector3df(-50, 0, 50),
			core::vector3df(50, 0, 50)};
		for (const core::vector3df& place : places)
			Nodes.push_back(Manager->addMeshSceneNode(tile, 0, -1, place));
		tile->drop();
		scene::IMesh* cube = Manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 40, 60));
		// The wall becomes Nodes[4] and the ramp Nodes[5]; NodeViewAnswersForItsNodeOnly picks the
		// wall by that index, so the order of adding matters.
		Nodes.push_back(Manager->addMeshSceneNode(cube, 0, -1, core::vector3df(30, 10, 0),
			core::vector3df(0, 25, 0)));
		Nodes.push_back(Manager->addMeshSceneNode(cube, 0, -1, core::vector3df(-30, -15, 10),
			core::vector3df(0, 0, 35)));
		cube->drop();
		// No frame is drawn in these tests, so the absolute transforms are brought up to date by
		// hand before any selector is made from the nodes.
		for (scene::IMeshSceneNode* node : Nodes)
			node->updateAbsolutePosition();
	}
	void TearDown() override { Device->drop(); }

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
	std::vector<scene::IMeshSceneNode*> Nodes;
};

TEST_F(StaticWorldCollisionTest, CollisionResponseMatchesStockOctrees)
{
	CWorldTriangleSelector* ours = new CWorldTriangleSelector();
	scene::IMetaTriangleSelector* stock = Manager->createMetaTriangleSelector();
	for (scene::IMeshSceneNode* node : Nodes)
	{
		ASSERT_TRUE(ours->addStaticNode(node, node->getMesh()));
		scene::ITriangleSelector* octree = Manager->createOctreeTriangleSelector(node->getMesh(), node, 32);
		stock->addTriangleSelector(octree);
		octree->drop();
	}
	// The tree is built once, after the last node has joined; the equal counts then show that both
	// sides hold the same amount of world before any walking starts.
	ours->buildStaticWorld();
	ASSERT_EQ(stock->getTriangleCount(), ours->getTriangleCount());

	const struct
	{
		const char* Label;
		core::vector3df Start;
		// The movement asked for in one frame. The last walker starts at 90 and moves 0.5 a frame,
		// so unhindered it reaches the floor's edge at 100 in 20 frames.
		core::vector3df Step;
	} walkers[] = {
		{"across the floor", core::vector3df(-80, 10, -80), core::vector3df(0.7f, 0, 0.6f)},
		{"into the wall", core::vector3df(0, 10, 0), core::vector3df(0.8f, 0, 0.1f)},
		{"up the ramp", core::vector3df(-70, 10, 10), core::vector3df(0.6f, 0, 0)},
		{"standing still", core::vector3df(40, 20, 60), core::vector3df(0, 0, 0)},
		{"falling off the edge", core::vector3df(90, 10, 90), core::vector3df(0.5f, 0, 0.5f)},
	};
	scene::ISceneCollisionManager* collision = Manager->getSceneCollisionManager();
	const core::vector3df radius(2, 4, 2);
	const core::vector3df gravity(0, -0.5f, 0);
	for (const auto& walker : walkers)
	{
		SCOPED_TRACE(walker.Label);
		// Slot 0 walks in our world and slot 1 among the stock octrees. A frame starts from the
		// slot's own last position, so a small difference in one response can grow over the 300
		// frames.
		core::vector3df positions[2] = {walker.Start, walker.Start};
		bool fell[2] = {false, false};
		for (u32 frame = 0; frame < 300; ++frame)
			for (u32 side = 0; side < 2; ++side)
			{
				core::triangle3df triangle;
				core::vector3df hit;
				scene::ISceneNode* hitNode = 0;
				positions[side] = collision->getCollisionResultPosition(side ? stock : ours, positions[side], radius,
					walker.Step, triangle, hit, fell[side], hitNode, 0.0005f, gravity);
			}
		EXPECT_TRUE(positions[0].equals(positions[1], 1e-3f))
			<< positions[0].X << " " << positions[0].Y << " " << positions[0].Z << " against stock "
			<< positions[1].X << " " << positions[1].Y << " " << positions[1].Z;
		EXPECT_EQ(fell[1], fell[0]);
	}
	// A triangle3df is nine floats, 36 bytes, so the limit is 48 bytes a triangle: the 3224
	// triangles here (4 × 800 and 2 × 12) must take less than 154752 bytes.
	EXPECT_LT(ours->getStaticWorldMemoryUse(),
		static_cast<size_t>(ours->getTriangleCount()) * (sizeof(core::triangle3df) + 12))
		<< "triangles plus a few bytes each";
	stock->drop();
	ours->drop();
}

} // namespace

namespace
{

//! The selector a static node gets answers for that node alone, moved by the caller's transform.
TEST_F(StaticWorldCollisionTest, NodeViewAnswersForItsNodeOnly)
{
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	// Borrowed from the world: the test never drops the views and uses none once the world has
	// gone.
	std::vector<scene::ITriangleSelector*> views;
	for (scene::IMeshSceneNode* node : Nodes)
		views.push_back(world->addStaticNode(node, node->getMesh()));
	world->buildStaticWorld();
	scene::ITriangleSelector* wall = views[4];
	scene::ITriangleSelector* stock = Manager->createTriangleSelector(Nodes[4]->getMesh(), Nodes[4]);
	core::matrix4 scale;
	scale.setScale(core::vector3df(0.5f, 0.25f, 0.5f));
	const core::aabbox3df everything(-1000, -1000, -1000, 1000, 1000, 1000);
	const core::line3df throughWall(0, 10, 0, 100, 10, 0);
	enum EQuery
	{
		EQ_ALL,
		EQ_BOX,
		EQ_LINE
	};
	const struct
	{
		const char* Label;
		EQuery Query;
		const core::matrix4* Transform;
	} cases[] = {{"all", EQ_ALL, 0}, {"all scaled", EQ_ALL, &scale}, {"box", EQ_BOX, 0},
		{"box scaled", EQ_BOX, &scale}, {"line", EQ_LINE, 0}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Label);
		core::triangle3df ours[64];
		core::triangle3df theirs[64];
		s32 ourCount = -1;
		s32 theirCount = -1;
		if (c.Query == EQ_ALL)
		{
			wall->getTriangles(ours, 64, ourCount, c.Transform);
			stock->getTriangles(theirs, 64, theirCount, c.Transform);
		}
		else if (c.Query == EQ_BOX)
		{
			wall->getTriangles(ours, 64, ourCount, everything, c.Transform);
			stock->getTriangles(theirs, 64, theirCount, everything, c.Transform);
		}
		else
		{
			wall->getTriangles(ours, 64, ourCount, throughWall, c.Transform);
			// Only the triangles the segment's box meets; the stock plain selector may give more.
			stock->getTriangles(theirs, 64, theirCount, c.Transform);
		}
		ASSERT_EQ(12, wall->getTriangleCount());
		if (c.Query != EQ_LINE)
			ASSERT_EQ(theirCount, ourCount);
		EXPECT_GT(ourCount, 0);
		// The two selectors may list triangles in a different order, so ours are looked up one by
		// one among theirs. For the line query this is a subset check only, as the counts are not
		// compared.
		for (s32 i = 0; i < ourCount; ++i)
		{
			bool same = false;
			for (s32 k = 0; k < theirCount && !same; ++k)
				same = ours[i] == theirs[k];
			EXPECT_TRUE(same) << "triangle " << i << " is not one of the node's";
		}
	}
	EXPECT_EQ(Nodes[4], wall->getSceneNodeForTriangle(3));
	stock->drop();
	world->drop();
}

} // namespace

namespace
{

//! A mesh of the given triangles, one buffer.
scene::SMesh* makeMesh(const std::vector<core::triangle3df>& triangles)
{
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const core::triangle3df& t : triangles)
		for (const core::vector3df& p : {t.pointA, t.pointB, t.pointC})
		{
			buffer->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF),
				core::vector2df(0, 0)));
			buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size() - 1));
		}
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	return mesh;
}

// Layouts the spatial sort handles badly: all triangles in one grid cell (the splits fall back to halving),
// coordinates far apart (a cell wider than most of the world), unusable coordinates among good ones.
TEST(TriangleBvhTest, OddLayoutsStillAnswerAsABruteForceScan)
{
	const f32 nan = std::nanf("");
	const f32 inf = HUGE_VALF;
	// 200 copies of a triangle shrunk to the point (1, 1, 1), with no extent and so nothing to
	// sort by.
	std::vector<core::triangle3df> pile(200, core::triangle3df(core::vector3df(1, 1, 1), core::vector3df(1, 1, 1),
		core::vector3df(1, 1, 1)));
	std::vector<core::triangle3df> spread;
	for (u32 i = 0; i < 100; ++i)
	{
		// Even triangles stand at x = 0 to 98, odd ones at 1e30, where a float cannot resolve a
		// step of 1: x + 1 equals x and those triangles are flat in X.
		const f32 x = i % 2 ? 1e30f : static_cast<f32>(i);
		spread.push_back(core::triangle3df(core::vector3df(x, 0, 0), core::vector3df(x + 1, 0, 0), core::vector3df(x, 1, 0)));
	}
	std::vector<core::triangle3df> broken = spread;
	// Triangles 3, 4 and 5 have one spoilt corner each, while 6 has no usable coordinate at all; 4
	// and 6 come from the near group, 3 and 5 from the far one.
	broken[3].pointA.X = nan;
	broken[4].pointB.Y = nan;
	broken[5].pointC.Z = inf;
	broken[6] = core::triangle3df(core::vector3df(nan, nan, nan), core::vector3df(nan, nan, nan),
		core::vector3df(nan, nan, nan));
	const struct
	{
		const char* Label;
		const std::vector<core::triangle3df>& Triangles;
	} layouts[] = {{"one point", pile}, {"far apart", spread}, {"NaN and infinite corners", broken}};
	const core::aabbox3df boxes[] = {core::aabbox3df(0, 0, 0, 2, 2, 2), core::aabbox3df(-1, -1, -1, 50, 1, 1),
		core::aabbox3df(-1e31f, -1, -1, 1e31f, 1, 1), core::aabbox3df(4.5f, 0.5f, -1, 6.5f, 2, 1)};
	const core::line3df lines[] = {core::line3df(0, 0.5f, -5, 0, 0.5f, 5), core::line3df(-10, 0.2f, 0, 1e31f, 0.2f, 0),
		core::line3df(1, 1, 1, 1, 1, 1)};
	for (const auto& layout : layouts)
	{
		SCOPED_TRACE(layout.Label);
		scene::SMesh* mesh = makeMesh(layout.Triangles);
		CTriangleBvh* bvh = new CTriangleBvh();
		core::matrix4 moved;
		// Half a unit shifts the near triangles, yet 1e30 + 0.5 is still 1e30, so the far ones of
		// both copies coincide.
		moved.setTranslation(core::vector3df(0.5f, 0, 0));
		bvh->addMesh(mesh, core::matrix4());
		bvh->addMesh(mesh, moved);
		bvh->build();
		// Triangles with NaN or infinite corners are kept, not left out: the pile gives 400 and
		// the other two layouts 200 each.
		ASSERT_EQ(2 * layout.Triangles.size(), bvh->getTriangleCount());
		auto any = [](u32) { return true; };
		u32 found = 0;
		for (const core::aabbox3df& box : boxes)
		{
			std::set<u32> seen;
			bvh->visitBox(box, any, [&](u32 index, u32) { seen.insert(index); });
			EXPECT_EQ(bruteForce(*bvh, &box, 0), seen);
			found += static_cast<u32>(seen.size());
		}
		for (const core::line3df& line : lines)
		{
			std::set<u32> seen;
			bvh->visitLine(line, any, [&](u32 index, u32) { seen.insert(index); });
			EXPECT_EQ(bruteForce(*bvh, 0, &line), seen);
			found += static_cast<u32>(seen.size());
		}
		EXPECT_GT(found, 0u) << "the queries must hit something to prove anything";
		bvh->drop();
		mesh->drop();
	}
}

} // namespace

namespace
{

//! Two triangles and one with an index past the vertices, in a buffer of that type.
template <typename Buffer, typename Vertex>
scene::IMeshBuffer* makeTypedBuffer(const core::vector3df& shift)
{
	Buffer* buffer = new Buffer();
	for (u32 i = 0; i < 4; ++i)
	{
		Vertex vertex;
		// Gives (0,0,0), (1,1,-1), (2,4,-2) and (3,9,-3) plus the shift. The corners differ on
		// each axis, so reading them with the wrong vertex stride yields other positions.
		vertex.Pos = shift + core::vector3df(static_cast<f32>(i), static_cast<f32>(i * i), -static_cast<f32>(i));
		buffer->Vertices.push_back(vertex);
	}
	for (u16 index : {0, 1, 2, 3, 2, 1, 0, 9, 1})
		buffer->Indices.push_back(index);
	return buffer;
}

TEST(TriangleBvhTest, ReadsThePositionsOfEveryVertexTypeAndIndexWidth)
{
	scene::CDynamicMeshBuffer* wide = new scene::CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_32BIT);
	// These four positions lie on one line, so the triangles have no area and must be kept all the
	// same.
	for (u32 i = 0; i < 4; ++i)
		wide->getVertexBuffer().push_back(video::S3DVertex(core::vector3df(100.0f + i, 2.0f * i, 0), core::vector3df(0, 1, 0),
			video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
	// 70000 does not fit in 16 bits. The bad triangle stands in the middle here, so the reader has
	// to carry on after it to find 2 1 0.
	for (u32 index : {3u, 2u, 1u, 0u, 70000u, 1u, 2u, 1u, 0u})
		wide->getIndexBuffer().push_back(index);
	scene::IMeshBuffer* buffers[] = {
		makeTypedBuffer<scene::SMeshBuffer, video::S3DVertex>(core::vector3df(0, 0, 0)),
		makeTypedBuffer<scene::SMeshBufferLightMap, video::S3DVertex2TCoords>(core::vector3df(10, 0, 0)),
		makeTypedBuffer<scene::SMeshBufferTangents, video::S3DVertexTangents>(core::vector3df(20, 0, 0)),
		wide,
	};
	scene::SMesh* mesh = new scene::SMesh();
	std::vector<core::triangle3df> expected;
	for (scene::IMeshBuffer* buffer : buffers)
	{
		mesh->addMeshBuffer(buffer);
		buffer->drop();
		for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3)
		{
			u32 index[3];
			for (u32 k = 0; k < 3; ++k)
				index[k] = buffer->getIndexType() == video::EIT_16BIT ? buffer->getIndices()[i + k]
					: reinterpret_cast<const u32*>(buffer->getIndices())[i + k];
			if (index[0] < buffer->getVertexCount() && index[1] < buffer->getVertexCount() &&
				index[2] < buffer->getVertexCount())
				expected.push_back(core::triangle3df(buffer->getPosition(index[0]), buffer->getPosition(index[1]),
					buffer->getPosition(index[2])));
		}
	}
	ASSERT_EQ(8u, expected.size()) << "two good triangles a buffer; the corrupt ones are left out";
	CTriangleBvh* bvh = new CTriangleBvh();
	bvh->addMesh(mesh, core::matrix4());
	bvh->build();
	ASSERT_EQ(expected.size(), bvh->getTriangleCount());
	// Compared index by index, so good triangles must close up over the ones left out: the first
	// buffer supplies 0 and 1, the second 2 and 3.
	for (u32 i = 0; i < expected.size(); ++i)
	{
		const core::triangle3df& t = bvh->getTriangle(i);
		EXPECT_TRUE(t.pointA == expected[i].pointA && t.pointB == expected[i].pointB && t.pointC == expected[i].pointC)
			<< "triangle " << i;
	}
	bvh->drop();
	mesh->drop();
}

} // namespace
