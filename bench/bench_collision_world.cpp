// Collision world benchmarks: 100 walkers with a collision response on a 100,000-triangle world, ours
// (the static world in one tree) against Irrlicht's own collision response animator on octree selectors,
// in the same run; and, run per case in a fresh process, the time and memory of building the world of a
// 1,000,000-triangle document.
//
//   bench_collision_world [benchmark flags]            the frame benchmarks
//   bench_collision_world --write-document FILE        writes the 1 M-triangle document
//   bench_collision_world --build-world FILE tree|octrees|none
//                                                      loads FILE, builds its world, prints times and peak RSS
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "player/CPlayer.h"

#include <benchmark/benchmark.h>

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
	EW_STOCK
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
		if (kind == EW_OURS_TREE)
			world = CPlayer::buildWorldSelector(Manager);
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
		world->drop();
		Manager->addCameraSceneNode(0, core::vector3df(250, 300, -200), core::vector3df(250, 0, 200));
		Ours = kind != EW_STOCK;
	}
	~SWalkerScene()
	{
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
	for (auto _ : state)
		scene.frame();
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
	if (!strcmp(kind, "tree"))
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
	printf("kind=%s triangles=%d load_ms=%.1f build_ms=%.1f peak_rss_before_mib=%.1f after_load_mib=%.1f "
		   "peak_rss_mib=%.1f\n",
		kind, world ? world->getTriangleCount() : 0, loadSeconds * 1000, buildSeconds * 1000, before, afterLoad,
		peakResidentMiB());
	if (world)
		world->drop();
	document->drop();
	device->drop();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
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
