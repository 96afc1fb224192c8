// Scene benchmarks: loading big static meshes, and the per-frame cost of many mesh nodes against stock
// Irrlicht mesh nodes drawing the same meshes in the same run. Null driver: this measures our CPU work.
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Builds its workloads in memory and times them, each benchmark on a null-driver device of its own
// that is dropped last. The load benchmark saves one document of generated grid meshes before the
// timed loop, then reads those bytes back in every iteration and counts the triangles that
// arrived. The two frame benchmarks share one template and differ in the function that adds a node
// and the call that draws the scene.
IrrlichtDevice* createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

//! A grid mesh of about the given number of triangles in one buffer (16-bit indices: 32,768 at most).
scene::IMesh* createGridMesh(u32 triangles)
{
	// Each grid square gives two triangles, so the side is the square root of half the count, plus
	// one for the fraction the cast cuts off. For 10,000 triangles the root of 5,000 is 70.7, cut
	// to 70, so side is 71: 5,041 squares where 5,000 are needed.
	const u32 side = static_cast<u32>(core::squareroot(static_cast<f32>(triangles / 2))) + 1;
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (u32 y = 0; y <= side; ++y)
		for (u32 x = 0; x <= side; ++x)
			buffer->Vertices.push_back(video::S3DVertex(static_cast<f32>(x), 0, static_cast<f32>(y), 0, 1, 0,
				video::SColor(0xFFFFFFFF), x / static_cast<f32>(side), y / static_cast<f32>(side)));
	// Both loops also stop at the triangle count, so spare squares get no indices. Squares go in
	// whole, so an odd count comes out one higher.
	for (u32 y = 0; y < side && buffer->Indices.size() / 3 < triangles; ++y)
		for (u32 x = 0; x < side && buffer->Indices.size() / 3 < triangles; ++x)
		{
			// A row holds side + 1 vertices, so c is a's neighbour in the next row. With side 71,
			// the square at x 2, y 1 has corners 74, 75, 146 and 147.
			const u16 a = static_cast<u16>(y * (side + 1) + x);
			const u16 b = static_cast<u16>(a + 1);
			const u16 c = static_cast<u16>(a + side + 1);
			const u16 d = static_cast<u16>(c + 1);
			const u16 quad[] = { a, c, b, b, c, d };
			for (u16 i : quad)
				buffer->Indices.push_back(i);
		}
	// The buffer's box comes first, since the mesh's box is built from those of its buffers.
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

//! Bytes of a document whose scene holds nodes mesh nodes of trianglesPerNode triangles, owned each.
std::vector<u8> bigDocument(IrrlichtDevice* device, u32 nodes, u32 trianglesPerNode)
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene::IMesh* grid = createGridMesh(trianglesPerNode);
	for (u32 i = 0; i < nodes; ++i)
	{
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1,
			core::vector3df(static_cast<f32>(i), 0, 0));
		node->setOwnMesh(grid);
		node->drop();
	}
	grid->drop();
	// The scene still uses the manager when the document is saved, so it has to hold a reference
	// of its own.
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	document->save(file);
	std::vector<u8> bytes = file->getData();
	file->drop();
	document->drop();
	return bytes;
}

void BM_LoadMillionTriangles(benchmark::State& state)
{
	IrrlichtDevice* device = createDevice();
	const u32 nodes = 100;
	const std::vector<u8> bytes = bigDocument(device, nodes, 10000);
	double loadedTriangles = 0;
	for (auto _ : state)
	{
		// The read file deletes its buffer when dropped, so each iteration needs a fresh copy;
		// making it is part of the timed work.
		c8* copy = new c8[bytes.size()];
		memcpy(copy, bytes.data(), bytes.size());
		io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(bytes.size()),
			"archive", true);
		CVexelDocument* document = new CVexelDocument(device, 0);
		benchmark::DoNotOptimize(document->load(file));
		state.PauseTiming();
		// What was really read, so the figure cannot come from a load that stopped early.
		loadedTriangles = 0;
		core::array<scene::ISceneNode*> meshNodes;
		document->getScene(0)->getSceneManager()->getSceneNodesFromType(
			static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'm', 's', 'h')), meshNodes);
		// A complete load gives 100 nodes of 10,000 triangles, so 1,000,000 in all.
		for (u32 n = 0; n < meshNodes.size(); ++n)
			if (scene::IMesh* mesh = static_cast<CVexelMeshSceneNode*>(meshNodes[n])->getMesh())
				for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
					loadedTriangles += mesh->getMeshBuffer(b)->getIndexCount() / 3;
		state.ResumeTiming();
		// Timing is on again here, so tearing the document down counts in the figure.
		document->drop();
		file->drop();
	}
	state.counters["MB"] = bytes.size() / 1e6;
	state.counters["triangles"] = loadedTriangles;
	device->drop();
}
BENCHMARK(BM_LoadMillionTriangles)->Unit(benchmark::kMillisecond);

//! A scene of 1,000 mesh nodes in a 32 × 32 grid, all in view of one camera.
template <typename MakeNode> void drawManyMeshNodes(benchmark::State& state, MakeNode makeNode, bool ours)
{
	IrrlichtDevice* device = createDevice();
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh(core::vector3df(1, 1, 1));
	// Columns come from the remainder and rows from the quotient: the last node, 999, is in column
	// 7 of row 31, at (14, 62, 0).
	for (u32 i = 0; i < 1000; ++i)
		makeNode(manager, cube, core::vector3df(static_cast<f32>(i % 32) * 2.0f, static_cast<f32>(i / 32) * 2.0f, 0));
	cube->drop();
	manager->addCameraSceneNode(0, core::vector3df(32, 32, -80), core::vector3df(32, 32, 0));
	video::IVideoDriver* driver = device->getVideoDriver();
	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	for (auto _ : state)
	{
		driver->beginScene(true, true, video::SColor(0xFF000000));
		if (ours)
			extension->drawScene();
		else
			manager->drawAll();
		driver->endScene();
	}
	manager->drop();
	device->drop();
}

void BM_Frame1000MeshNodes_Prismora(benchmark::State& state)
{
	drawManyMeshNodes(state,
		[](scene::ISceneManager* manager, scene::IMesh* mesh, const core::vector3df& position) {
			CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, manager->getRootSceneNode(), manager, -1,
				position);
			node->drop();
		},
		true);
}
BENCHMARK(BM_Frame1000MeshNodes_Prismora)->Unit(benchmark::kMicrosecond);

void BM_Frame1000MeshNodes_StockIrrlicht(benchmark::State& state)
{
	drawManyMeshNodes(state,
		[](scene::ISceneManager* manager, scene::IMesh* mesh, const core::vector3df& position) {
			// The scene manager owns a node it adds itself, so there is nothing to drop, unlike a
			// node made with new.
			manager->addMeshSceneNode(mesh, 0, -1, position);
		},
		false);
}
BENCHMARK(BM_Frame1000MeshNodes_StockIrrlicht)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
