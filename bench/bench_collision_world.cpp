// Collision world benchmarks: 100 walkers with a collision response on a 100,000-triangle world, ours
// (the static world, each node's tree built at the first query reaching it) against Irrlicht's own collision
// response animator on octree selectors, in the same run; and, run per case in a fresh process, the time and
// memory of building the world of a 1,000,000-triangle document and of its first and later query frames.
//
//   bench_collision_world [benchmark flags]            the frame benchmarks
//   bench_collision_world --write-document FILE        writes the 1 M-triangle document
//   bench_collision_world --build-world FILE tree|tree-all|octrees|none
//                                                      loads FILE, builds its world (tree-all: every chunk's
//                                                      tree too), walks 100 walkers on it for 11 frames, prints
//                                                      times and peak RSS
//   bench_collision_world --compare-orders             walks the walkers on the tree and on octrees side by side,
//                                                      checks every octree answer against Irrlicht's plain
//                                                      selectors and prints where the walks part
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CStaticTriangleWorld.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "player/CPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

const u32 WALKERS = 100;
const u32 FRAME_MS = 16;
const u32 TILES_PER_SIDE = 10;
const core::vector3df RADIUS(2, 4, 2);

IrrlichtDevice* createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

//! Moves its node by a step that turns a little every frame, so a walker walks a circle of radius 30.
class CCircleWalkAnimator : public scene::ISceneNodeAnimator
{
public:
	explicit CCircleWalkAnimator(f32 angle) : Angle(angle) {}
	void animateNode(scene::ISceneNode* node, u32) override
	{
		Angle += 0.01f;
		node->setPosition(node->getPosition() + core::vector3df(std::cos(Angle), 0, std::sin(Angle)) * 0.3f);
	}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }

private:
	f32 Angle;
};

//! Irrlicht's octrees, each box query checked against Irrlicht's plain selectors over the same nodes: whether
//! the two give the same triangles (as a multiset, compared to the bit) and in the same order.
class CCheckedOctreeSelector : public scene::ITriangleSelector
{
public:
	CCheckedOctreeSelector(scene::IMetaTriangleSelector* octrees, scene::IMetaTriangleSelector* plain)
		: Octrees(octrees), Plain(plain)
	{
		Octrees->grab();
		Plain->grab();
	}
	~CCheckedOctreeSelector() override
	{
		Octrees->drop();
		Plain->drop();
	}
	s32 getTriangleCount() const override { return Octrees->getTriangleCount(); }
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::matrix4* transform = 0) const override
	{
		Octrees->getTriangles(triangles, arraySize, outTriangleCount, transform);
	}
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3d<f32>& box, const core::matrix4* transform = 0) const override
	{
		Octrees->getTriangles(triangles, arraySize, outTriangleCount, box, transform);
		Other.resize(static_cast<size_t>(arraySize));
		s32 otherCount = 0;
		Plain->getTriangles(Other.data(), arraySize, otherCount, box, transform);
		++Queries;
		std::vector<std::vector<f32>> a = asRecords(triangles, outTriangleCount);
		std::vector<std::vector<f32>> b = asRecords(Other.data(), otherCount);
		if (a != b)
			++OtherOrder;
		std::sort(a.begin(), a.end());
		std::sort(b.begin(), b.end());
		if (a != b)
			++OtherTriangles;
		Duplicates += static_cast<u64>(a.end() - std::unique(a.begin(), a.end()));
	}
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::line3d<f32>& line, const core::matrix4* transform = 0) const override
	{
		Octrees->getTriangles(triangles, arraySize, outTriangleCount, line, transform);
	}
	scene::ISceneNode* getSceneNodeForTriangle(u32 triangleIndex) const override
	{
		return Octrees->getSceneNodeForTriangle(triangleIndex);
	}
	u32 getSelectorCount() const override { return 1; }
	scene::ITriangleSelector* getSelector(u32 index) override { return index ? 0 : this; }
	const scene::ITriangleSelector* getSelector(u32 index) const override { return index ? 0 : this; }

	mutable u64 Queries = 0;
	//! Answers whose triangles are the plain selectors' in another order.
	mutable u64 OtherOrder = 0;
	//! Answers with other triangles (one missing, added or twice).
	mutable u64 OtherTriangles = 0;
	mutable u64 Duplicates = 0;

private:
	static std::vector<std::vector<f32>> asRecords(const core::triangle3df* triangles, s32 count)
	{
		std::vector<std::vector<f32>> records;
		for (s32 i = 0; i < count; ++i)
		{
			const core::triangle3df& t = triangles[i];
			records.push_back({t.pointA.X, t.pointA.Y, t.pointA.Z, t.pointB.X, t.pointB.Y, t.pointB.Z, t.pointC.X,
				t.pointC.Y, t.pointC.Z});
		}
		return records;
	}

	scene::IMetaTriangleSelector* Octrees;
	scene::IMetaTriangleSelector* Plain;
	mutable std::vector<core::triangle3df> Other;
};

enum EWorld
{
	//! Our collision response; static world in one tree (what the player builds).
	EW_OURS_TREE,
	//! Our collision response; one octree per mesh node (what the player built before).
	EW_OURS_OCTREES,
	//! Our collision response; one plain Irrlicht selector per mesh node, which gives the triangles in the
	//! order the tree does (octrees give them in cell order).
	EW_OURS_PLAIN,
	//! Irrlicht's collision response animator on a meta selector of octrees.
	EW_STOCK,
	//! Our collision response on octrees checked against plain selectors (CCheckedOctreeSelector).
	EW_OURS_CHECKED_OCTREES
};

//! 100 hill tiles of 1,000 triangles (100,000 in all) and 20 walls, 100 walkers in a 10 × 10 grid above.
struct SWalkerScene
{
	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
	CSceneManagerExtension* Extension = 0;
	std::vector<scene::ISceneNode*> Walkers;
	u32 Now = 1000;
	u32 Triangles = 0;
	//! Time making the world took (the lazy static world builds its trees in the first frames instead).
	f64 BuildSeconds = 0;
	CCheckedOctreeSelector* Checked = 0;

	explicit SWalkerScene(EWorld kind)
	{
		Device = createDevice();
		Device->getTimer()->stop();
		Device->getTimer()->setTime(Now);
		Manager = Device->getSceneManager()->createNewSceneManager(false);
		Extension = CSceneManagerExtension::get(Manager);
		Extension->setTimer(Device->getTimer());
		scene::IMesh* tile = Manager->getGeometryCreator()->createHillPlaneMesh(core::dimension2df(2, 2),
			core::dimension2du(25, 20), 0, 2.0f, core::dimension2df(3, 3), core::dimension2df(1, 1));
		scene::IMesh* wall = Manager->getGeometryCreator()->createCubeMesh(core::vector3df(2, 8, 30));
		std::vector<CVexelMeshSceneNode*> ground;
		for (u32 i = 0; i < TILES_PER_SIDE * TILES_PER_SIDE; ++i)
			ground.push_back(new CVexelMeshSceneNode(tile, Manager->getRootSceneNode(), Manager, -1,
				core::vector3df(static_cast<f32>(i % TILES_PER_SIDE) * 50, 0, static_cast<f32>(i / TILES_PER_SIDE) * 40)));
		for (u32 i = 0; i < 20; ++i)
			ground.push_back(new CVexelMeshSceneNode(wall, Manager->getRootSceneNode(), Manager, -1,
				core::vector3df(static_cast<f32>(i % 5) * 100 + 10, 2, static_cast<f32>(i / 5) * 100 + 15),
				core::vector3df(0, static_cast<f32>(i) * 17, 0)));
		tile->drop();
		wall->drop();
		for (u32 i = 0; i < WALKERS; ++i)
		{
			scene::ISceneNode* walker = Manager->addEmptySceneNode(0, -1);
			walker->setPosition(core::vector3df(static_cast<f32>(i % 10) * 50 + 5, 10, static_cast<f32>(i / 10) * 40 + 3));
			Walkers.push_back(walker);
		}
		for (scene::ISceneNode* node : ground)
			node->updateAbsolutePosition();

		scene::ITriangleSelector* world = 0;
		const auto buildStart = std::chrono::steady_clock::now();
		if (kind == EW_OURS_TREE)
			world = CPlayer::buildWorldSelector(Manager);
		else if (kind == EW_OURS_CHECKED_OCTREES)
		{
			scene::IMetaTriangleSelector* octrees = Manager->createMetaTriangleSelector();
			scene::IMetaTriangleSelector* plain = Manager->createMetaTriangleSelector();
			for (CVexelMeshSceneNode* node : ground)
			{
				scene::ITriangleSelector* octree = Manager->createOctreeTriangleSelector(node->getMesh(), node, 32);
				octrees->addTriangleSelector(octree);
				octree->drop();
				scene::ITriangleSelector* selector = Manager->createTriangleSelector(node->getMesh(), node);
				plain->addTriangleSelector(selector);
				selector->drop();
			}
			world = Checked = new CCheckedOctreeSelector(octrees, plain);
			octrees->drop();
			plain->drop();
		}
		else
		{
			scene::IMetaTriangleSelector* meta =
				kind == EW_STOCK ? Manager->createMetaTriangleSelector() : new CWorldTriangleSelector();
			for (CVexelMeshSceneNode* node : ground)
			{
				scene::ITriangleSelector* octree = kind == EW_OURS_PLAIN
					? Manager->createTriangleSelector(node->getMesh(), node)
					: Manager->createOctreeTriangleSelector(node->getMesh(), node, 32);
				meta->addTriangleSelector(octree);
				octree->drop();
			}
			world = meta;
		}
		BuildSeconds = std::chrono::duration<f64>(std::chrono::steady_clock::now() - buildStart).count();
		Triangles = static_cast<u32>(world->getTriangleCount());
		for (CVexelMeshSceneNode* node : ground)
			node->drop();
		for (u32 i = 0; i < WALKERS; ++i)
		{
			CCircleWalkAnimator* walk = new CCircleWalkAnimator(static_cast<f32>(i) * 0.7f);
			Walkers[i]->addAnimator(walk);
			walk->drop();
			scene::ISceneNodeAnimator* response = kind == EW_STOCK
				? Manager->createCollisionResponseAnimator(world, Walkers[i], RADIUS, core::vector3df(0, -1, 0),
					core::vector3df(0, 0, 0))
				: new CVexelAnimatorCollisionResponse(Manager, world, RADIUS, core::vector3df(0, -1, 0),
					core::vector3df(0, 0, 0));
			Walkers[i]->addAnimator(response);
			response->drop();
		}
		if (Checked)
			Checked->grab();
		world->drop();
		Manager->addCameraSceneNode(0, core::vector3df(250, 300, -200), core::vector3df(250, 0, 200));
		Ours = kind != EW_STOCK;
	}
	~SWalkerScene()
	{
		if (Checked)
			Checked->drop();
		Manager->drop();
		Device->drop();
	}
	void frame()
	{
		Now += FRAME_MS;
		Device->getTimer()->setTime(Now);
		video::IVideoDriver* driver = Device->getVideoDriver();
		driver->beginScene(true, true, video::SColor(0xFF000000));
		if (Ours)
			Extension->drawScene();
		else
			Manager->drawAll();
		driver->endScene();
	}
	bool Ours = true;
};

u32 standingAfter(const SWalkerScene& scene)
{
	u32 standing = 0;
	for (scene::ISceneNode* walker : scene.Walkers)
		standing += walker->getPosition().Y > -1.0f && walker->getPosition().Y < 8.0f ? 1 : 0;
	return standing;
}

void walkers(benchmark::State& state, EWorld kind)
{
	SWalkerScene scene(kind);
	// The first three frames on their own, as they pay for the trees the lazy world builds (the collision
	// response's first frame only starts its clock, the second queries); every case skips them alike.
	for (u32 frame = 1; frame <= 3; ++frame)
	{
		const auto start = std::chrono::steady_clock::now();
		scene.frame();
		state.counters["frame" + std::to_string(frame) + "_ms"] =
			std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count() * 1000;
	}
	// The slowest frame shows where the lazy world built most of its trees (walkers reach the ground and new
	// tiles over many frames).
	f64 slowest = 0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		scene.frame();
		slowest = std::max(slowest, std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count());
	}
	state.counters["slowest_frame_ms"] = slowest * 1000;
	state.counters["build_ms"] = scene.BuildSeconds * 1000;
	// What the frames did: the walkers still stand on the ground (a few units up), they did not fall off.
	state.counters["triangles"] = scene.Triangles;
	state.counters["standing"] = standingAfter(scene);
}

void BM_Walkers100_OursTree(benchmark::State& state) { walkers(state, EW_OURS_TREE); }
void BM_Walkers100_OursOctrees(benchmark::State& state) { walkers(state, EW_OURS_OCTREES); }
void BM_Walkers100_StockIrrlicht(benchmark::State& state) { walkers(state, EW_STOCK); }
// 600 frames each, so every case times the same walks.
BENCHMARK(BM_Walkers100_OursTree)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Walkers100_OursOctrees)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Walkers100_StockIrrlicht)->Unit(benchmark::kMicrosecond)->Iterations(600);

//! 600 frames of each world; how far the walkers on the tree end from their counterparts on the others.
/** Irrlicht's solver is sensitive to the order of equally near triangles, and octrees give them in cell
order, so the same physics on octrees can part from the tree at a tie; plain selectors keep mesh order. */
void BM_WalkerPositionsAfter600Frames(benchmark::State& state)
{
	for (auto _ : state)
	{
		SWalkerScene tree(EW_OURS_TREE);
		SWalkerScene plain(EW_OURS_PLAIN);
		SWalkerScene octrees(EW_OURS_OCTREES);
		SWalkerScene stock(EW_STOCK);
		SWalkerScene* scenes[] = {&tree, &plain, &octrees, &stock};
		for (u32 frame = 0; frame < 600; ++frame)
			for (SWalkerScene* scene : scenes)
				scene->frame();
		const struct
		{
			const char* Name;
			const SWalkerScene& A;
			const SWalkerScene& B;
		} pairs[] = {{"tree_vs_plain", tree, plain}, {"tree_vs_octrees", tree, octrees},
			{"plain_vs_octrees", plain, octrees}, {"tree_vs_stock_animator", tree, stock}};
		for (const auto& pair : pairs)
		{
			f64 deviation = 0;
			u32 matching = 0;
			for (u32 i = 0; i < WALKERS; ++i)
			{
				const f64 d = pair.A.Walkers[i]->getPosition().getDistanceFrom(pair.B.Walkers[i]->getPosition());
				deviation = std::max(deviation, d);
				matching += d <= 1e-3 ? 1 : 0;
			}
			state.counters[std::string("max_dev_") + pair.Name] = deviation;
			state.counters[std::string("within_1e-3_") + pair.Name] = matching;
		}
		state.counters["standing_tree"] = standingAfter(tree);
		state.counters["standing_octrees"] = standingAfter(octrees);
		state.counters["standing_stock"] = standingAfter(stock);
	}
}
BENCHMARK(BM_WalkerPositionsAfter600Frames)->Unit(benchmark::kMillisecond)->Iterations(1);

//! A grid mesh of about the given number of triangles in one buffer (16-bit indices).
scene::IMesh* createGridMesh(u32 triangles)
{
	const u32 side = static_cast<u32>(core::squareroot(static_cast<f32>(triangles / 2))) + 1;
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (u32 y = 0; y <= side; ++y)
		for (u32 x = 0; x <= side; ++x)
			buffer->Vertices.push_back(video::S3DVertex(static_cast<f32>(x), std::sin(x * 0.3f) * std::cos(y * 0.2f),
				static_cast<f32>(y), 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
	for (u32 y = 0; y < side && buffer->Indices.size() / 3 < triangles; ++y)
		for (u32 x = 0; x < side && buffer->Indices.size() / 3 < triangles; ++x)
		{
			const u16 a = static_cast<u16>(y * (side + 1) + x);
			const u16 b = static_cast<u16>(a + 1);
			const u16 c = static_cast<u16>(a + side + 1);
			const u16 d = static_cast<u16>(c + 1);
			const u16 quad[] = {a, c, b, b, c, d};
			for (u16 i : quad)
				buffer->Indices.push_back(i);
		}
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

//! 100 mesh nodes of 10,000 triangles each, every node owning its mesh.
int writeDocument(const char* path)
{
	IrrlichtDevice* device = createDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene::IMesh* grid = createGridMesh(10000);
	for (u32 i = 0; i < 100; ++i)
	{
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1,
			core::vector3df(static_cast<f32>(i % 10) * 75, 0, static_cast<f32>(i / 10) * 75));
		node->setOwnMesh(grid);
		node->drop();
	}
	grid->drop();
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* memory = new CMemoryWriteFile();
	document->save(memory);
	const std::vector<u8>& bytes = memory->getData();
	FILE* out = fopen(path, "wb");
	const bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
	if (out)
		fclose(out);
	printf("%s: %zu bytes%s\n", path, bytes.size(), written ? "" : " NOT WRITTEN");
	memory->drop();
	document->drop();
	device->drop();
	return written ? 0 : 1;
}

f64 secondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
}

f64 peakResidentMiB()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_maxrss / 1024.0;
}

int buildWorld(const char* path, const char* kind)
{
	IrrlichtDevice* device = createDevice();
	const f64 before = peakResidentMiB();
	auto start = std::chrono::steady_clock::now();
	io::IReadFile* file = device->getFileSystem()->createAndOpenFile(path);
	CVexelDocument* document = new CVexelDocument(device, 0);
	const bool loaded = file && document->load(file) == VEXEL_LOAD_OK;
	if (file)
		file->drop();
	const f64 loadSeconds = secondsSince(start);
	const f64 afterLoad = peakResidentMiB();
	if (!loaded || !document->getScene(0))
	{
		fprintf(stderr, "cannot load %s\n", path);
		return 1;
	}
	scene::ISceneManager* manager = document->getScene(0)->getSceneManager();
	start = std::chrono::steady_clock::now();
	scene::ITriangleSelector* world = 0;
	f64 buildAllSeconds = 0;
	if (!strcmp(kind, "tree") || !strcmp(kind, "tree-all"))
		world = CPlayer::buildWorldSelector(manager);
	else if (!strcmp(kind, "octrees"))
	{
		CWorldTriangleSelector* meta = new CWorldTriangleSelector();
		core::array<scene::ISceneNode*> nodes;
		manager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'm', 's', 'h')), nodes);
		for (u32 i = 0; i < nodes.size(); ++i)
		{
			CVexelMeshSceneNode* node = static_cast<CVexelMeshSceneNode*>(nodes[i]);
			node->updateAbsolutePosition();
			scene::ITriangleSelector* octree = manager->createOctreeTriangleSelector(node->getMesh(), node, 32);
			meta->addTriangleSelector(octree, node);
			octree->drop();
		}
		world = meta;
	}
	const f64 buildSeconds = secondsSince(start);
	const CWorldTriangleSelector* ours = !strncmp(kind, "tree", 4) ? static_cast<CWorldTriangleSelector*>(world) : 0;
	if (ours && !strcmp(kind, "tree-all"))
	{
		// Every chunk's tree at once, as a query over the whole world would build them.
		start = std::chrono::steady_clock::now();
		ours->buildStaticWorld();
		buildAllSeconds = secondsSince(start);
	}
	const f64 afterBuild = peakResidentMiB();
	const size_t bytesAfterBuild = ours ? ours->getStaticWorldMemoryUse() : 0;
	// 100 walkers, one above the middle of each mesh node, each frame a collision response step with gravity:
	// the first frame reaches every node (the lazy world builds every tree in it), the next ten are steady.
	f64 firstFrameSeconds = 0;
	f64 laterFramesSeconds = 0;
	u32 standing = 0;
	u32 chunksAfterFirst = 0;
	if (world)
	{
		scene::ISceneCollisionManager* collision = manager->getSceneCollisionManager();
		std::vector<core::vector3df> positions;
		for (u32 i = 0; i < WALKERS; ++i)
			positions.push_back(core::vector3df(static_cast<f32>(i % 10) * 75 + 35, 6, static_cast<f32>(i / 10) * 75 + 35));
		for (u32 frame = 0; frame < 11; ++frame)
		{
			const auto frameStart = std::chrono::steady_clock::now();
			for (u32 i = 0; i < WALKERS; ++i)
			{
				core::triangle3df triangle;
				core::vector3df hit;
				bool falling = false;
				scene::ISceneNode* hitNode = 0;
				positions[i] = collision->getCollisionResultPosition(world, positions[i], RADIUS,
					core::vector3df(0.3f, 0, 0.2f), triangle, hit, falling, hitNode, 0.0005f, core::vector3df(0, -1, 0));
			}
			(frame ? laterFramesSeconds : firstFrameSeconds) += secondsSince(frameStart);
			if (!frame && ours)
				chunksAfterFirst = ours->getStaticWorld().getRegionBuildCount();
		}
		for (const core::vector3df& p : positions)
			standing += p.Y > -2.0f && p.Y < 8.0f ? 1 : 0;
	}
	printf("kind=%s triangles=%d load_ms=%.1f build_ms=%.1f build_all_ms=%.1f first_frame_ms=%.1f later_frame_us=%.0f standing=%u "
		   "chunk_trees_after_first=%u chunk_trees=%u peak_rss_before_mib=%.1f after_load_mib=%.1f after_build_mib=%.1f peak_rss_mib=%.1f "
		   "world_bytes_after_build=%zu world_bytes=%zu\n",
		kind, world ? world->getTriangleCount() : 0, loadSeconds * 1000, buildSeconds * 1000, buildAllSeconds * 1000,
		firstFrameSeconds * 1000,
		laterFramesSeconds / 10 * 1e6, standing, chunksAfterFirst, ours ? ours->getStaticWorld().getRegionBuildCount() : 0, before, afterLoad, afterBuild, peakResidentMiB(), bytesAfterBuild,
		ours ? ours->getStaticWorldMemoryUse() : 0);
	if (world)
		world->drop();
	document->drop();
	device->drop();
	return 0;
}

} // namespace

//! The tree's walks against the same physics on Irrlicht's octrees, every octree answer checked against
//! Irrlicht's plain selectors: prints each walker that parts, the first frame its position differs at all
//! and the first beyond 1e-3, and how the octrees' answers differed from the plain selectors'.
int compareOrders()
{
	SWalkerScene tree(EW_OURS_TREE);
	SWalkerScene octrees(EW_OURS_CHECKED_OCTREES);
	std::vector<s32> firstDiffering(WALKERS, -1);
	std::vector<s32> firstBeyond(WALKERS, -1);
	for (u32 frame = 1; frame <= 600; ++frame)
	{
		tree.frame();
		octrees.frame();
		for (u32 i = 0; i < WALKERS; ++i)
		{
			const f64 d = tree.Walkers[i]->getPosition().getDistanceFrom(octrees.Walkers[i]->getPosition());
			if (d > 0 && firstDiffering[i] < 0)
				firstDiffering[i] = static_cast<s32>(frame);
			if (d > 1e-3 && firstBeyond[i] < 0)
				firstBeyond[i] = static_cast<s32>(frame);
		}
	}
	u32 matching = 0;
	for (u32 i = 0; i < WALKERS; ++i)
	{
		const f64 d = tree.Walkers[i]->getPosition().getDistanceFrom(octrees.Walkers[i]->getPosition());
		matching += d <= 1e-3 ? 1 : 0;
		if (firstDiffering[i] >= 0)
			printf("walker %u: first differs at frame %d, beyond 1e-3 at frame %d, %.4f apart after 600\n", i,
				firstDiffering[i], firstBeyond[i], d);
	}
	const CCheckedOctreeSelector& checked = *octrees.Checked;
	printf("within 1e-3 after 600 frames: %u of %u\n", matching, WALKERS);
	printf("octree box queries %llu: in another order than the plain selectors %llu, other triangles %llu, "
		   "triangles given twice %llu\n",
		static_cast<unsigned long long>(checked.Queries), static_cast<unsigned long long>(checked.OtherOrder),
		static_cast<unsigned long long>(checked.OtherTriangles), static_cast<unsigned long long>(checked.Duplicates));
	return 0;
}

int main(int argc, char** argv)
{
	if (argc == 2 && !strcmp(argv[1], "--compare-orders"))
		return compareOrders();
	if (argc == 3 && !strcmp(argv[1], "--write-document"))
		return writeDocument(argv[2]);
	if (argc == 4 && !strcmp(argv[1], "--build-world"))
		return buildWorld(argv[2], argv[3]);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
