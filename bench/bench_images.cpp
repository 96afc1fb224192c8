// Image check benchmarks: loading a document whose embedded images are all hostile (each of them once
// crashed, hung or overran Irrlicht's loaders), and what the check costs next to the decoding it guards,
// for large sound images. Null driver: textures are not uploaded, so this is the CPU work of the load.
#include "ImageFixtures.h"

#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "engine/CImageHeaderCheck.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

IrrlichtDevice* createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

io::IReadFile* readFile(IrrlichtDevice* device, const std::vector<u8>& bytes, const c8* name)
{
	c8* copy = new c8[bytes.size()];
	memcpy(copy, bytes.data(), bytes.size());
	return device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
}

//! A document of one scene embedding every hostile image and two sound ones.
std::vector<u8> hostileDocument(IrrlichtDevice* device)
{
	std::vector<SVexelEmbeddedFile> embedded = { { VEXEL_EMBEDDED_TEXTURE, "before.bmp",
		test::bmp(4, 4, 24, 0, 0, std::vector<u8>(48, 1)) } };
	for (const test::SImageCase& c : test::hostileImages())
		embedded.push_back({ VEXEL_EMBEDDED_TEXTURE, ("hostile/" + c.Name).c_str(), c.Bytes });
	embedded.push_back({ VEXEL_EMBEDDED_TEXTURE, "after.bmp", test::bmp(4, 4, 24, 0, 0, std::vector<u8>(48, 2)) });
	CVexelDocument* document = new CVexelDocument(device, 0);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexelScene* scene = new CVexel3DScene(manager);
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	document->save(file, embedded);
	std::vector<u8> bytes = file->getData();
	file->drop();
	document->drop();
	return bytes;
}

void BM_LoadDocumentOfHostileImages(benchmark::State& state)
{
	IrrlichtDevice* device = createDevice();
	const std::vector<u8> bytes = hostileDocument(device);
	u32 textures = 0;
	for (auto _ : state)
	{
		io::IReadFile* file = readFile(device, bytes, "archive");
		CVexelDocument* document = new CVexelDocument(device, 0);
		document->load(file);
		textures = device->getVideoDriver()->getTextureCount();
		document->drop();
		file->drop();
		device->getVideoDriver()->removeAllTextures();
	}
	state.counters["hostile_images"] = static_cast<double>(test::hostileImages().size());
	state.counters["textures_kept"] = textures;
	state.counters["document_bytes"] = static_cast<double>(bytes.size());
	device->drop();
}
BENCHMARK(BM_LoadDocumentOfHostileImages)->Unit(benchmark::kMillisecond);

//! A 2048 x 2048 image with some texture to it, written by Irrlicht in the format named by extension.
std::vector<u8> largeImage(IrrlichtDevice* device, const c8* name)
{
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_R8G8B8, core::dimension2d<u32>(2048, 2048));
	for (u32 y = 0; y < 2048; ++y)
		for (u32 x = 0; x < 2048; ++x)
			image->setPixel(x, y, video::SColor(255, (x / 16) & 255, (y / 16) & 255, ((x ^ y) / 64) & 255));
	CMemoryWriteFile* file = new CMemoryWriteFile(name);
	driver->writeImageToFile(image, file);
	std::vector<u8> bytes = file->getData();
	file->drop();
	image->drop();
	return bytes;
}

//! Irrlicht writes no run-length TGA: one of 2048 x 2048 in packets of 128 repeated pixels, by hand.
std::vector<u8> largeRunLengthTga()
{
	std::vector<u8> packets;
	for (u32 i = 0; i < 2048 * 2048 / 128; ++i)
		packets.insert(packets.end(), { 0xFF, static_cast<u8>(i), static_cast<u8>(i >> 8), 0x40 });
	return test::tga(10, 2048, 2048, 24, 0, packets, false);
}

const c8* const LARGE_IMAGES[] = { "large.png", "large.jpg", "large.tga", "large.bmp", "large.pcx", "large-rle.tga" };

std::vector<u8> largeImageBytes(IrrlichtDevice* device, const c8* name)
{
	return strcmp(name, "large-rle.tga") == 0 ? largeRunLengthTga() : largeImage(device, name);
}

void BM_CheckLargeImage(benchmark::State& state)
{
	IrrlichtDevice* device = createDevice();
	const c8* name = LARGE_IMAGES[state.range(0)];
	const std::vector<u8> bytes = largeImageBytes(device, name);
	core::stringc reason;
	bool passed = false;
	for (auto _ : state)
		benchmark::DoNotOptimize(passed = CImageHeaderCheck::check(bytes.data(), static_cast<u32>(bytes.size()), name,
			reason));
	state.SetLabel(name);
	state.counters["passed"] = passed;
	state.counters["file_bytes"] = static_cast<double>(bytes.size());
	device->drop();
}
BENCHMARK(BM_CheckLargeImage)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_DecodeLargeImage(benchmark::State& state)
{
	IrrlichtDevice* device = createDevice();
	const c8* name = LARGE_IMAGES[state.range(0)];
	const std::vector<u8> bytes = largeImageBytes(device, name);
	for (auto _ : state)
	{
		io::IReadFile* file = readFile(device, bytes, name);
		video::IImage* image = device->getVideoDriver()->createImageFromFile(file);
		file->drop();
		if (image)
			image->drop();
	}
	state.SetLabel(name);
	device->drop();
}
BENCHMARK(BM_DecodeLargeImage)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
