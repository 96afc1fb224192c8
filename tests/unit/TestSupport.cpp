/*
 * Builds fixtures for tests: a silent null device, a recorder for its log lines, and byte vectors
 * holding serialized data or images. The device starts with logging off; a CLogRecorder raises the
 * level and receives lines as events until it is destroyed, so the device must outlive it. The
 * byte helpers build on each other, and createReadFile turns a vector into a file the engine can
 * read.
 */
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
	IrrlichtDevice* device = createDeviceEx(parameters);
	// Irrlicht's timers share one process-wide virtual clock, which an earlier test may have left stopped
	// (stops nest): each test's device starts with it running at normal speed.
	if (device)
	{
		ITimer* timer = device->getTimer();
		while (timer->isStopped())
			timer->start();
		timer->setSpeed(1.0f);
	}
	return device;
}

CLogRecorder::CLogRecorder(IrrlichtDevice* device) : Device(device)
{
	Device->getLogger()->setLogLevel(ELL_WARNING);
	Device->setEventReceiver(this);
}

CLogRecorder::~CLogRecorder()
{
	// The device holds a plain pointer to its receiver, so it is cleared before this object goes
	// away.
	Device->setEventReceiver(0);
	Device->getLogger()->setLogLevel(ELL_NONE);
}

bool CLogRecorder::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_LOG_TEXT_EVENT)
		return false;
	Lines.push_back(event.LogEvent.Text);
	return true;
}

std::vector<std::string> CLogRecorder::linesWith(const std::string& text) const
{
	std::vector<std::string> found;
	for (const std::string& line : Lines)
		if (line.find(text) != std::string::npos)
			found.push_back(line);
	return found;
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
	// Empty input still allocates one byte. The final true below hands the array to the read file,
	// which frees it when dropped.
	c8* copy = new c8[bytes.empty() ? 1 : bytes.size()];
	if (!bytes.empty())
		memcpy(copy, bytes.data(), bytes.size());
	return device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
}

void patchU32(std::vector<u8>& bytes, size_t offset, u32 value)
{
	// Overwrites in place, so offset + 4 must not exceed the vector's size; 0x01020304 becomes 04
	// 03 02 01.
	for (int i = 0; i < 4; ++i)
		bytes[offset + i] = static_cast<u8>(value >> (8 * i));
}

void appendU16(std::vector<u8>& bytes, u32 value)
{
	bytes.push_back(static_cast<u8>(value));
	bytes.push_back(static_cast<u8>(value >> 8));
}

void appendU32(std::vector<u8>& bytes, u32 value)
{
	appendU16(bytes, value & 0xFFFF);
	appendU16(bytes, value >> 16);
}

std::vector<u8> bmpBytes(u32 width, u32 height, u8 blue)
{
	// Rows are padded to a multiple of four bytes: width 1 gives (3 + 3) / 4 * 4 = 4, width 2
	// gives 8. A 1 by 1 image is thus 54 + 4 = 58 bytes.
	const u32 row = (width * 3 + 3) / 4 * 4;
	std::vector<u8> bytes = { 'B', 'M' };
	appendU32(bytes, 54 + row * height);
	appendU32(bytes, 0);
	appendU32(bytes, 54);
	appendU32(bytes, 40);
	appendU32(bytes, width);
	appendU32(bytes, height);
	appendU16(bytes, 1);
	appendU16(bytes, 24);
	appendU32(bytes, 0);
	appendU32(bytes, row * height);
	for (int i = 0; i < 4; ++i)
		appendU32(bytes, 0);
	for (u32 y = 0; y < height; ++y)
		for (u32 x = 0; x < row; ++x)
			bytes.push_back(x < width * 3 && x % 3 == 0 ? blue : 0);
	return bytes;
}

} // namespace test
} // namespace prismora
