/*
 * Compares a world that builds its triangle trees lazily with one tree built over everything, and
 * checks that queries build no more than they reach. Each added mesh becomes an owner with its own
 * transform, its triangles split into chunks, and the tests count the builds and ask what is built
 * after a query. A changed mesh is picked up through refreshOwner. The helpers make meshes whose
 * triangles share no vertices, so a triangle's index gives its place in the vertex list.
 */
#include "TestSupport.h"

#include "engine/CStaticTriangleWorld.h"
#include "engine/CTriangleBvh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Gives each triangle three vertices of its own, so triangle i has vertices 3i to 3i+2; the mesh
// changes further down rely on that to move a single triangle. The indices are u16, which limits a
// buffer to 21845 triangles. The caller owns the returned buffer and drops it.
scene::SMeshBuffer* makeBuffer(const std::vector<core::triangle3df>& triangles)
{
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const core::triangle3df& t : triangles)
		for (const core::vector3df& p : {t.pointA, t.pointB, t.pointC})
		{
			buffer->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF),
				core::vector2df(0, 0)));
			buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size() - 1));
		}
	return buffer;
}

//! A mesh of one buffer per list of triangles.
scene::SMesh* makeMesh(const std::vector<std::vector<core::triangle3df>>& buffers)
{
	scene::SMesh* mesh = new scene::SMesh();
	for (const std::vector<core::triangle3df>& triangles : buffers)
	{
		scene::SMeshBuffer* buffer = makeBuffer(triangles);
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	return mesh;
}

// On each axis a corner lies within 4 of a centre that lies within spread of the origin, so no
// coordinate goes beyond spread + 4. The generator is taken by reference so that successive calls
// go on with its sequence. The compiler chooses the order in which one vector's arguments are
// drawn, so no test should count on particular coordinates.
std::vector<core::triangle3df> scattered(u32 count, f32 spread, std::mt19937& random)
{
	std::uniform_real_distribution<f32> place(-spread, spread);
	std::uniform_real_distribution<f32> offset(-4.0f, 4.0f);
	std::vector<core::triangle3df> triangles;
	for (u32 i = 0; i < count; ++i)
	{
		const core::vector3df centre(place(random), place(random), place(random));
		core::vector3df corners[3];
		for (core::vector3df& corner : corners)
			corner = centre + core::vector3df(offset(random), offset(random), offset(random));
		triangles.push_back(core::triangle3df(corners[0], corners[1], corners[2]));
	}
	return triangles;
}

//! Owner and index of each triangle a query reports, in the order reported.
typedef std::vector<std::pair<u32, u32>> TFound;

//! The triangles reached, in order, and each one as the world writes it.
struct SAnswer
{
	TFound Found;
	std::vector<core::triangle3df> Written;
};

// The lazy world must answer exactly as one tree over all its owners did (same triangles, same order, same
// arithmetic): that tree is checked against a brute-force scan in CStaticWorldTest.
TEST(StaticTriangleWorldTest, AnswersAsOneTreeOverTheWholeWorld)
{
	std::mt19937 random(17);
	const f32 nan = std::nanf("");
	std::vector<core::triangle3df> broken = scattered(50, 20, random);
	// Triangles 1 to 4 get a NaN in one coordinate, then an infinity, then NaN throughout. Both
	// structures must treat them alike.
	broken[1].pointA.X = nan;
	broken[2].pointB.Y = nan;
	broken[3].pointC.Z = HUGE_VALF;
	broken[4] = core::triangle3df(core::vector3df(nan, nan, nan), core::vector3df(nan, nan, nan),
		core::vector3df(nan, nan, nan));
	// Owners 0, 1 and 7 have several chunks, owner 1's second beginning inside its second buffer.
	std::vector<scene::SMesh*> meshes = {
		makeMesh({scattered(2500, 60, random)}),
		makeMesh({scattered(700, 30, random), scattered(900, 80, random)}),
		makeMesh({}),
		makeMesh({broken}),
		makeMesh({scattered(400, 100, random)}),
	};
	core::matrix4 moved;
	moved.setTranslation(core::vector3df(40, -5, 10));
	core::matrix4 turned;
	turned.setRotationDegrees(core::vector3df(10, 35, 0));
	turned.setTranslation(core::vector3df(-30, 0, 0));
	core::matrix4 scaled;
	scaled.setScale(core::vector3df(2, 0.5f, 1));
	const struct
	{
		scene::IMesh* Mesh;
		// The last entry binds this to a temporary identity matrix; brace initialization of an
		// aggregate extends its life to that of the array.
		const core::matrix4& Transform;
	} owners[] = {{meshes[0], moved}, {meshes[1], turned}, {meshes[2], moved}, {0, turned}, {meshes[3], moved},
		{meshes[3], turned}, {meshes[4], scaled}, {meshes[0], core::matrix4()}};

	CStaticTriangleWorld* world = new CStaticTriangleWorld();
	CTriangleBvh* tree = new CTriangleBvh();
	for (const auto& owner : owners)
	{
		world->addMesh(owner.Mesh, owner.Transform);
		tree->addMesh(owner.Mesh, owner.Transform);
	}
	// Enough owners for the grid over them: small ones spread out, and one so large it lies in every cell.
	for (u32 i = 0; i < 14; ++i)
	{
		core::matrix4 transform;
		transform.setTranslation(core::vector3df(static_cast<f32>(i % 4) * 70 - 100, static_cast<f32>(i % 3) * 20,
			static_cast<f32>(i / 4) * 70 - 100));
		if (i == 13)
			transform.setScale(core::vector3df(3, 3, 3));
		world->addMesh(meshes[i % 2 ? 3 : 4], transform);
		tree->addMesh(meshes[i % 2 ? 3 : 4], transform);
	}
	tree->build();
	ASSERT_EQ(22u, world->getOwnerCount());
	EXPECT_EQ(0u, world->getRegionBuildCount()) << "adding builds nothing";
	EXPECT_EQ(0u, world->getTriangleCount(3)) << "an owner without a mesh";
	EXPECT_EQ(1600u, world->getTriangleCount(1));
	EXPECT_EQ(2u, world->getChunkCount(1));
	// Where each owner's triangles begin in the one tree.
	std::vector<u32> starts(world->getOwnerCount() + 1, 0);
	// The tree numbers triangles across all owners, so an owner's last triangle i leaves i + 1,
	// the end of its range, as the next owner's start. Owner 0 has 2500 triangles and owner 1 has
	// 1600, so starts[1] is 2500 and starts[2] is 4100.
	for (u32 i = 0; i < tree->getTriangleCount(); ++i)
		starts[tree->getOwner(i) + 1] = i + 1;
	// Owners 2 and 3 have no triangles, so starts[3] and starts[4] are still 0. Carrying the
	// maximum forward makes both 4100.
	for (u32 owner = 1; owner < starts.size(); ++owner)
		starts[owner] = std::max(starts[owner], starts[owner - 1]);

	std::uniform_real_distribution<f32> place(-150.0f, 150.0f);
	std::uniform_real_distribution<f32> size(0.0f, 40.0f);
	struct SQuery
	{
		bool IsBox;
		core::aabbox3df Box;
		core::line3df Line;
	};
	// The fixed queries take the extremes: a box around everything, one that meets nothing, a long
	// line along x, a line of no length and a vertical one. The loop adds 300 random boxes and 300
	// random lines, 605 queries in all.
	std::vector<SQuery> queries = {
		{true, core::aabbox3df(-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f), core::line3df()},
		{true, core::aabbox3df(500, 500, 500, 510, 510, 510), core::line3df()},
		{false, core::aabbox3df(), core::line3df(-500, 0, 0, 500, 0, 0)},
		{false, core::aabbox3df(), core::line3df(1, 1, 1, 1, 1, 1)},
		{false, core::aabbox3df(), core::line3df(45, -500, 10, 45, 500, 10)},
	};
	for (u32 i = 0; i < 300; ++i)
	{
		const core::vector3df a(place(random), place(random), place(random));
		const core::vector3df extent(size(random), size(random), size(random));
		queries.push_back({true, core::aabbox3df(a, a + extent), core::line3df()});
		const core::vector3df b(place(random), place(random), place(random));
		queries.push_back({false, core::aabbox3df(), core::line3df(a, b)});
	}
	core::matrix4 caller;
	caller.setScale(core::vector3df(0.5f, 2, 1));
	u32 nonEmpty = 0;
	for (u32 q = 0; q < queries.size(); ++q)
	{
		SCOPED_TRACE("query #" + std::to_string(q));
		const SQuery& query = queries[q];
		// Owner 5 is left out, as an ignored node is.
		auto wanted = [](u32 owner) { return owner != 5; };
		SAnswer ours;
		// Handed to each writeTriangle call of one query, so each side starts every query with a
		// fresh one.
		CStaticTriangleWorld::SOutputMatrix ourMatrix;
		auto collect = [&](u32 owner, u32 index) {
			ours.Found.push_back(std::make_pair(owner, index));
			core::triangle3df written;
			s32 count = 0;
			world->writeTriangle(owner, index, &caller, ourMatrix, &written, 1, count);
			ours.Written.push_back(written);
		};
		SAnswer theirs;
		CTriangleBvh::SOutputMatrix theirMatrix;
		auto reference = [&](u32 index, u32 owner) {
			// Turns the tree's number for the triangle into one counted from the owner's first, as
			// the lazy world reports it. The two callbacks also take their arguments in opposite
			// order.
			theirs.Found.push_back(std::make_pair(owner, index - starts[owner]));
			core::triangle3df written;
			s32 count = 0;
			tree->writeTriangle(index, owner, &caller, theirMatrix, &written, 1, count);
			theirs.Written.push_back(written);
		};
		if (query.IsBox)
		{
			world->visitBox(query.Box, wanted, collect);
			tree->visitBox(query.Box, wanted, reference);
		}
		else
		{
			world->visitLine(query.Line, wanted, collect);
			tree->visitLine(query.Line, wanted, reference);
		}
		// Has to stop the test on a difference, since the loop below indexes both answers by the
		// size of one.
		ASSERT_EQ(theirs.Found, ours.Found);
		for (u32 i = 0; i < ours.Written.size(); ++i)
		{
			const core::triangle3df& a = ours.Written[i];
			const core::triangle3df& b = theirs.Written[i];
			// Comparing bytes lets a NaN equal itself and tells -0 from 0, where comparing floats
			// would do neither.
			EXPECT_TRUE(std::memcmp(&a, &b, sizeof(a)) == 0) << "triangle " << i << " written otherwise";
		}
		nonEmpty += ours.Found.empty() ? 0 : 1;
	}
	EXPECT_GT(nonEmpty, 200u) << "the random queries must mostly hit something to prove anything";
	EXPECT_FALSE(world->isRegionBuilt(5)) << "an owner no query wants is never built";
	EXPECT_FALSE(world->isRegionBuilt(3)) << "nor one without triangles";
	tree->drop();
	world->drop();
	for (scene::SMesh* mesh : meshes)
		mesh->drop();
}

//! Three small clusters of triangles 100 apart on x, one owner each.
class LazyRegionTest : public ::testing::Test
{
protected:
	// The corners stay within 14 of each cluster's centre at x 0, 100 and 200, so there are gaps
	// from 14 to 86 and from 114 to 186. A hundred triangles fit in one chunk, which makes a built
	// region and a built owner the same here.
	void SetUp() override
	{
		std::mt19937 random(3);
		World = new CStaticTriangleWorld();
		for (u32 i = 0; i < 3; ++i)
		{
			Meshes.push_back(makeMesh({scattered(100, 10, random)}));
			core::matrix4 transform;
			transform.setTranslation(core::vector3df(100.0f * i, 0, 0));
			World->addMesh(Meshes.back(), transform);
		}
	}
	void TearDown() override
	{
		World->drop();
		for (scene::SMesh* mesh : Meshes)
			mesh->drop();
	}
	std::vector<u32> builtOwners() const
	{
		std::vector<u32> built;
		for (u32 owner = 0; owner < World->getOwnerCount(); ++owner)
			if (World->isRegionBuilt(owner))
				built.push_back(owner);
		return built;
	}
	// The default ~0u stands for no filter. An owner the filter refuses must not be built, which
	// the steps below use.
	u32 countBox(const core::aabbox3df& box, u32 onlyOwner = ~0u) const
	{
		u32 found = 0;
		World->visitBox(box, [onlyOwner](u32 owner) { return onlyOwner == ~0u || owner == onlyOwner; },
			[&found](u32, u32) { ++found; });
		return found;
	}

	CStaticTriangleWorld* World = 0;
	std::vector<scene::SMesh*> Meshes;
};

// The steps share one world, so Built and Builds add up from step to step. The box around
// everything, limited to owner 0, adds only that owner to the second, giving {0, 1} and 2 builds.
// Lifting the limit adds owner 2, and repeating the query builds nothing more.
TEST_F(LazyRegionTest, RegionsAreBuiltOnceAtTheFirstQueryThatReachesThem)
{
	const core::aabbox3df nearSecond(95, -20, -20, 105, 20, 20);
	const core::aabbox3df everything(-1000, -1000, -1000, 1000, 1000, 1000);
	const struct
	{
		const char* Label;
		core::aabbox3df Box;
		u32 OnlyOwner;
		std::vector<u32> Built;
		u32 Builds;
	} steps[] = {
		{"far from everything", core::aabbox3df(500, 500, 500, 501, 501, 501), ~0u, {}, 0},
		{"between the clusters", core::aabbox3df(40, -1, -1, 60, 1, 1), ~0u, {}, 0},
		{"at the second", nearSecond, ~0u, {1}, 1},
		{"at the second again", nearSecond, ~0u, {1}, 1},
		{"everything for the first alone", everything, 0, {0, 1}, 2},
		{"everything", everything, ~0u, {0, 1, 2}, 3},
		{"everything again", everything, ~0u, {0, 1, 2}, 3},
	};
	for (const auto& step : steps)
	{
		SCOPED_TRACE(step.Label);
		const u32 found = countBox(step.Box, step.OnlyOwner);
		EXPECT_EQ(step.Built, builtOwners());
		EXPECT_EQ(step.Builds, World->getRegionBuildCount());
		if (step.Builds)
			EXPECT_GT(found, 0u);
	}
	EXPECT_EQ(300u, countBox(everything));
	World->buildAll();
	EXPECT_EQ(3u, World->getRegionBuildCount()) << "building all builds only what is missing";
}

// Each case changes the mesh of owner 1, then expects refreshOwner to report it once. Moved by 500
// in y, the triangle ends near (100, 500, 0) in the world, since owner 1 is only shifted by 100 in
// x; farAbove surrounds that place and nothing else.
TEST_F(LazyRegionTest, AChangedMeshBufferIsReadAgain)
{
	const core::aabbox3df everything(-1000, -1000, -1000, 1000, 1000, 1000);
	const core::aabbox3df farAbove(80, 470, -30, 120, 530, 30);
	const core::vector3df up(0, 500, 0);
	const struct
	{
		const char* Label;
		//! Whether a query built the region before the change.
		bool BuiltBefore;
		void (*Change)(scene::SMesh* mesh, const core::vector3df& up);
		u32 Triangles;
		u32 FarAbove;
	} cases[] = {
		{"a vertex moved up, after a query", true,
			[](scene::SMesh* mesh, const core::vector3df& up) {
				scene::SMeshBuffer* buffer = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
				for (u32 i = 0; i < 3; ++i)
					buffer->Vertices[i].Pos += up;
				// setDirty raises the buffer's change counter; writing to Vertices directly leaves
				// it as it was.
				buffer->setDirty(scene::EBT_VERTEX);
			},
			100, 1},
		{"a vertex moved up, before any query", false,
			[](scene::SMesh* mesh, const core::vector3df& up) {
				scene::SMeshBuffer* buffer = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
				for (u32 i = 0; i < 3; ++i)
					buffer->Vertices[i].Pos += up;
				buffer->setDirty(scene::EBT_VERTEX);
			},
			100, 1},
		{"a triangle appended", true,
			[](scene::SMesh* mesh, const core::vector3df& up) {
				scene::SMeshBuffer* buffer = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
				for (u32 i = 0; i < 3; ++i)
				{
					// The three corners lie on one line, yet a triangle without area must still be
					// found by a box.
					buffer->Vertices.push_back(video::S3DVertex(up + core::vector3df(static_cast<f32>(i), 0, 1),
						core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
					buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size() - 1));
				}
				buffer->setDirty(scene::EBT_VERTEX_AND_INDEX);
			},
			101, 1},
		{"a buffer added", true,
			[](scene::SMesh* mesh, const core::vector3df& up) {
				scene::SMeshBuffer* buffer = makeBuffer({core::triangle3df(up, up + core::vector3df(1, 0, 0),
					up + core::vector3df(0, 0, 1))});
				// The first buffer is not marked dirty here, so the change has to be noticed from
				// the mesh's set of buffers.
				mesh->addMeshBuffer(buffer);
				buffer->drop();
			},
			101, 1},
		{"the buffer removed", true,
			[](scene::SMesh* mesh, const core::vector3df&) {
				// The mesh holds a reference to each buffer, and erasing from the public array
				// does not drop it.
				mesh->MeshBuffers[0]->drop();
				mesh->MeshBuffers.erase(0);
			},
			0, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Label);
		// gtest has already run SetUp once, and SetUp appends to Meshes. The list must be emptied
		// after TearDown, or the dropped meshes would be dropped again.
		TearDown();
		Meshes.clear();
		SetUp();
		if (c.BuiltBefore)
			EXPECT_EQ(300u, countBox(everything));
		EXPECT_FALSE(World->refreshOwner(1)) << "nothing changed yet";
		c.Change(Meshes[1], up);
		EXPECT_TRUE(World->refreshOwner(1));
		EXPECT_FALSE(World->refreshOwner(1)) << "a change is seen once";
		EXPECT_FALSE(World->refreshOwner(0));
		EXPECT_EQ(c.Triangles, World->getTriangleCount(1));
		EXPECT_EQ(c.FarAbove, countBox(farAbove, 1));
		EXPECT_EQ(200u + c.Triangles, countBox(everything));
	}
}

// A long strip of triangles in mesh order along x, as meshes usually keep neighbours near in their order: a
// query at one place builds the chunk there alone.
TEST(StaticTriangleWorldTest, AQueryBuildsOnlyTheChunksItReaches)
{
	const u32 chunk = CStaticTriangleWorld::CHUNK_TRIANGLES;
	std::vector<core::triangle3df> strip;
	// Four full chunks and one of 10 triangles make the 5 expected. Triangle i covers x from i to
	// i + 1, so a place on x names the triangle and its chunk.
	for (u32 i = 0; i < 4 * chunk + 10; ++i)
	{
		const f32 x = static_cast<f32>(i);
		strip.push_back(core::triangle3df(core::vector3df(x, 0, 0), core::vector3df(x + 1, 0, 0), core::vector3df(x, 0, 1)));
	}
	scene::SMesh* mesh = makeMesh({strip});
	CStaticTriangleWorld* world = new CStaticTriangleWorld();
	core::matrix4 moved;
	moved.setTranslation(core::vector3df(0, 5, 0));
	world->addMesh(mesh, moved);
	ASSERT_EQ(5u, world->getChunkCount(0));
	auto any = [](u32) { return true; };
	const f32 second = static_cast<f32>(chunk) * 1.5f;
	const struct
	{
		const char* Label;
		core::aabbox3df Box;
		std::vector<u32> Found;
		// Adds up over the steps, so the second chunk stays built. The last box reaches half a
		// unit to either side of the border between the fourth and fifth chunks, meeting the last
		// triangle of one and the first of the other.
		std::vector<bool> Built;
	} steps[] = {
		{"above the strip", core::aabbox3df(second, 6, 0, second + 1, 7, 1), {}, {false, false, false, false, false}},
		{"in the second chunk", core::aabbox3df(second + 0.25f, 4, 0.25f, second + 0.5f, 6, 0.5f),
			{static_cast<u32>(second)}, {false, true, false, false, false}},
		{"across the end of the fourth", core::aabbox3df(4.0f * chunk - 0.5f, 4, 0.25f, 4.0f * chunk + 0.5f, 6, 0.5f),
			{4 * chunk - 1, 4 * chunk}, {false, true, false, true, true}},
	};
	for (const auto& step : steps)
	{
		SCOPED_TRACE(step.Label);
		std::vector<u32> found;
		world->visitBox(step.Box, any, [&](u32, u32 index) { found.push_back(index); });
		EXPECT_EQ(step.Found, found);
		for (u32 c = 0; c < 5; ++c)
			EXPECT_EQ(step.Built[c], world->isChunkBuilt(0, c)) << "chunk " << c;
	}
	u32 listed = 0;
	world->visitOwner(0, [&](u32 index) {
		const core::triangle3df& t = world->getTriangle(0, index);
		// getTriangle answers in the mesh's own coordinates: the strip is compared without the
		// shift of 5 in y.
		EXPECT_EQ(strip[listed].pointA, t.pointA) << "in mesh order";
		++listed;
	});
	EXPECT_EQ(strip.size(), listed);
	// Listing an owner whole leaves even the chunks that no query had reached built.
	EXPECT_EQ(5u, world->getRegionBuildCount());
	world->drop();
	mesh->drop();
}

TEST(StaticTriangleWorldTest, EmptyWorldsAnswerNothing)
{
	scene::SMesh* noBuffers = makeMesh({});
	// The inner braces make the difference: {} gives no buffers, {{}} one buffer without
	// triangles.
	scene::SMesh* emptyBuffer = makeMesh({{}});
	std::vector<core::triangle3df> unusable(4, core::triangle3df(core::vector3df(std::nanf(""), 0, 0),
		core::vector3df(std::nanf(""), 0, 0), core::vector3df(std::nanf(""), 0, 0)));
	scene::SMesh* allNan = makeMesh({unusable});
	const struct
	{
		const char* Label;
		std::vector<scene::IMesh*> Meshes;
		//! Triangles listed whole, which no box or line meets.
		u32 Listed;
	} worlds[] = {{"no owners", {}, 0}, {"null mesh", {0}, 0}, {"mesh without buffers", {noBuffers}, 0},
		{"empty buffer", {emptyBuffer}, 0}, {"only NaN corners", {allNan}, 4}};
	for (const auto& w : worlds)
	{
		SCOPED_TRACE(w.Label);
		CStaticTriangleWorld* world = new CStaticTriangleWorld();
		for (scene::IMesh* mesh : w.Meshes)
			world->addMesh(mesh, core::matrix4());
		u32 found = 0;
		auto any = [](u32) { return true; };
		auto count = [&found](u32, u32) { ++found; };
		world->visitBox(core::aabbox3df(-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f), any, count);
		world->visitLine(core::line3df(-1e30f, 0, 0, 1e30f, 0, 0), any, count);
		world->visitLine(core::line3df(-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f), any, count);
		EXPECT_EQ(0u, world->getRegionBuildCount()) << "nothing to build for a world without usable corners";
		// Forcing the builds must not make unusable triangles turn up in a query.
		world->buildAll();
		world->visitBox(core::aabbox3df(-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f), any, count);
		EXPECT_EQ(0u, found);
		u32 listed = 0;
		for (u32 owner = 0; owner < world->getOwnerCount(); ++owner)
		{
			// Unlike a query, this lists triangles with NaN corners too, hence 4 for that mesh.
			world->visitOwner(owner, [&listed](u32) { ++listed; });
			EXPECT_FALSE(world->refreshOwner(owner));
		}
		EXPECT_EQ(w.Listed, listed);
		world->drop();
	}
	noBuffers->drop();
	emptyBuffer->drop();
	allNan->drop();
}

} // namespace
