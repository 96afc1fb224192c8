#include "TestSupport.h"

#include <cstring>

using namespace irr;

namespace prismora
{
namespace test
{

IrrlichtDevice* createNullDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

std::vector<u8> writeBytes(const std::function<void(CVexelSerializer&)>& body)
{
	CMemoryWriteFile* file = new CMemoryWriteFile();
	CVexelSerializer* writer = new CVexelSerializer(file);
	body(*writer);
	std::vector<u8> bytes = file->getData();
	writer->drop();
	file->drop();
	return bytes;
}

io::IReadFile* createReadFile(IrrlichtDevice* device, const std::vector<u8>& bytes, const io::path& name)
{
	c8* copy = new c8[bytes.empty() ? 1 : bytes.size()];
	if (!bytes.empty())
		memcpy(copy, bytes.data(), bytes.size());
	return device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
}

void patchU32(std::vector<u8>& bytes, size_t offset, u32 value)
{
	for (int i = 0; i < 4; ++i)
		bytes[offset + i] = static_cast<u8>(value >> (8 * i));
}

} // namespace test
} // namespace prismora
