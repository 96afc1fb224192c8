// The stock Irrlicht programs the player is measured against, linked with Irrlicht alone:
//   bench-stock start              the smallest program drawing one frame on the null driver; prints
//                                  "first_frame_ms M" (since PRISMORA_BENCH_T0_NS, set by bench-process)
//   bench-stock play FILE FRAMES   plays the mesh of FILE (a .b3d) for FRAMES frames on the null driver
//   bench-stock load FILE          loads the mesh of FILE; prints "load_ms M triangles T"
#include <irrlicht.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace irr;

namespace
{

IrrlichtDevice* createNullDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

void drawFrame(IrrlichtDevice* device)
{
	device->run();
	device->getVideoDriver()->beginScene(true, true, video::SColor(0xFF000000));
	device->getSceneManager()->drawAll();
	device->getVideoDriver()->endScene();
}

u32 triangles(scene::IMesh* mesh)
{
	u32 count = 0;
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
		count += mesh->getMeshBuffer(b)->getIndexCount() / 3;
	return count;
}

int start()
{
	IrrlichtDevice* device = createNullDevice();
	if (!device)
		return 1;
	drawFrame(device);
	if (const char* t0 = getenv("PRISMORA_BENCH_T0_NS"))
	{
		timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
		printf("first_frame_ms %.3f\n", (ns - atoll(t0)) / 1e6);
	}
	device->drop();
	return 0;
}

int play(const char* path, u32 frames)
{
	IrrlichtDevice* device = createNullDevice();
	if (!device)
		return 1;
	scene::ISceneManager* manager = device->getSceneManager();
	scene::IAnimatedMesh* mesh = manager->getMesh(path);
	if (!mesh)
	{
		fprintf(stderr, "cannot load %s\n", path);
		device->drop();
		return 1;
	}
	manager->addAnimatedMeshSceneNode(mesh);
	const core::aabbox3df box = mesh->getBoundingBox();
	manager->addCameraSceneNode(0, box.getCenter() + core::vector3df(0, box.getExtent().getLength(), -1),
		box.getCenter());
	for (u32 i = 0; i < frames; ++i)
		drawFrame(device);
	printf("triangles %u drawn %u\n", triangles(mesh), device->getVideoDriver()->getPrimitiveCountDrawn());
	device->drop();
	return 0;
}

int load(const char* path)
{
	IrrlichtDevice* device = createNullDevice();
	if (!device)
		return 1;
	const auto begin = std::chrono::steady_clock::now();
	scene::IAnimatedMesh* mesh = device->getSceneManager()->getMesh(path);
	const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
	if (!mesh)
	{
		fprintf(stderr, "cannot load %s\n", path);
		device->drop();
		return 1;
	}
	printf("load_ms %.3f triangles %u\n", ms, triangles(mesh));
	device->drop();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc == 2 && !strcmp(argv[1], "start"))
		return start();
	if (argc == 4 && !strcmp(argv[1], "play"))
		return play(argv[2], static_cast<u32>(strtoul(argv[3], 0, 10)));
	if (argc == 3 && !strcmp(argv[1], "load"))
		return load(argv[2]);
	fprintf(stderr, "usage: bench-stock start | play FILE FRAMES | load FILE\n");
	return 2;
}
