// libFuzzer target: any bytes as an image file, under a name whose extension the last byte picks. What
// the image check lets through goes to Irrlicht's loaders and must come back as nothing or an image
// inside the limits: no crash, no allocation failure, no hang, no read or write outside the buffers
// (that the sanitizers see: the loaders' memcpy and memset calls, and everything of our own).
#include "engine/CImageHeaderCheck.h"
#include "support/CFuzzDevice.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace irr;
using namespace prismora;

namespace
{
IrrlichtDevice* device()
{
	return CFuzzDevice::getShared();
}

const c8* const NAMES[] = { "texture", "t.bmp", "t.jpg", "t.jpeg", "t.png", "t.tga", "t.pcx", "t.psd", "t.rgb",
	"t.sgi", "t.ppm", "t.pgm", "t.pbm", "t.lmp", "t.wal", "t.wal2", "t." };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	const c8* name = NAMES[data[size - 1] % (sizeof(NAMES) / sizeof(NAMES[0]))];
	const u32 length = static_cast<u32>(size - 1);
	core::stringc reason;
	if (!CImageHeaderCheck::check(data, length, name, reason))
		return 0;
	c8* copy = new c8[length ? length : 1];
	memcpy(copy, data, length);
	io::IReadFile* file = device()->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(length), name, true);
	video::IImage* image = device()->getVideoDriver()->createImageFromFile(file);
	file->drop();
	if (image)
	{
		const core::dimension2d<u32> dimension = image->getDimension();
		if (dimension.Width == 0 || dimension.Height == 0 || dimension.Width > CImageHeaderCheck::MAX_SIDE
			|| dimension.Height > CImageHeaderCheck::MAX_SIDE)
			abort();
		image->drop();
	}
	return 0;
}
