/*
 * Turns painter and synth callbacks into complete files held in memory, so no asset is read from
 * or written to disk. A texture goes pixel by pixel into an image, through the driver's writer
 * into a memory file, and also into the driver itself. A sound is assembled byte by byte as a WAV
 * and needs no driver.
 */
#include "examples/demo/CDemoAssets.h"

#include "document/CMemoryWriteFile.h"
#include "document/VexelTags.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{

void putLittleEndian(std::vector<u8>& bytes, u32 value, u32 size)
{
	for (u32 i = 0; i < size; ++i)
		bytes.push_back(static_cast<u8>(value >> (8 * i)));
}

void putTag(std::vector<u8>& bytes, const char* tag)
{
	bytes.insert(bytes.end(), tag, tag + 4);
}

} // namespace

// Without a driver Good starts false, and addTexture then returns before touching the image code.
CDemoAssets::CDemoAssets(video::IVideoDriver* driver) : Driver(driver), Good(driver != 0)
{
}

video::ITexture* CDemoAssets::addTexture(const char* name, u32 size, const TPainter& paint)
{
	if (!Driver)
		return 0;
	video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(size, size));
	if (!image)
	{
		Good = false;
		return 0;
	}
	for (u32 y = 0; y < size; ++y)
		for (u32 x = 0; x < size; ++x)
			image->setPixel(x, y, paint(x, y, size));
	// The writer is chosen by the file name's extension.
	CMemoryWriteFile* file = new CMemoryWriteFile(name);
	const bool written = Driver->writeImageToFile(image, file);
	video::ITexture* texture = written ? Driver->addTexture(name, image) : 0;
	if (texture)
		Files.push_back({ VEXEL_EMBEDDED_TEXTURE, name, file->getData() });
	else
		Good = false;
	file->drop();
	image->drop();
	return texture;
}

void CDemoAssets::addSound(const char* name, u32 milliseconds, const TSynth& synth)
{
	// 100 ms gives 22050 * 100 / 1000 = 2205 samples, so 4410 data bytes.
	const u32 count = SAMPLE_RATE * milliseconds / 1000;
	std::vector<u8> bytes;
	putTag(bytes, "RIFF");
	// The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
	// data header, then the samples.
	putLittleEndian(bytes, 36 + count * 2, 4);
	putTag(bytes, "WAVE");
	putTag(bytes, "fmt ");
	putLittleEndian(bytes, 16, 4);
	putLittleEndian(bytes, 1, 2); // PCM
	putLittleEndian(bytes, 1, 2); // mono
	putLittleEndian(bytes, SAMPLE_RATE, 4);
	putLittleEndian(bytes, SAMPLE_RATE * 2, 4);
	putLittleEndian(bytes, 2, 2);
	putLittleEndian(bytes, 16, 2);
	putTag(bytes, "data");
	putLittleEndian(bytes, count * 2, 4);
	for (u32 i = 0; i < count; ++i)
	{
		const f32 sample = core::clamp(synth(i, count, SAMPLE_RATE), -1.0f, 1.0f);
		// The clamp keeps the product within 16 bits; -1 becomes -32767, stored as 0x8001, low
		// byte first.
		putLittleEndian(bytes, static_cast<u32>(static_cast<s32>(std::lround(sample * 32767.0f))) & 0xFFFF, 2);
	}
	Files.push_back({ VEXEL_EMBEDDED_SOUND, name, bytes });
}

} // namespace prismora
