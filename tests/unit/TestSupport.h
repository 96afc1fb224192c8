#ifndef PRISMORA_TEST_SUPPORT_H
#define PRISMORA_TEST_SUPPORT_H

#include "document/CMemoryWriteFile.h"
#include "document/CVexelSerializer.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! A null device that logs nothing; one per test.
irr::IrrlichtDevice* createNullDevice();

//! Collects the lines a device logs at warning level and above, from construction to destruction.
class CLogRecorder : public irr::IEventReceiver
{
public:
	explicit CLogRecorder(irr::IrrlichtDevice* device);
	~CLogRecorder() override;
	bool OnEvent(const irr::SEvent& event) override;

	//! The lines that contain text.
	std::vector<std::string> linesWith(const std::string& text) const;

	std::vector<std::string> Lines;

private:
	irr::IrrlichtDevice* Device;
};

//! Bytes written through a serializer callback.
std::vector<irr::u8> writeBytes(const std::function<void(CVexelSerializer&)>& body);

//! A read file over a copy of the bytes, named name. The caller drops it.
irr::io::IReadFile* createReadFile(irr::IrrlichtDevice* device, const std::vector<irr::u8>& bytes,
	const irr::io::path& name = "archive");

//! Writes a 32-bit little-endian value at an offset of a byte vector.
void patchU32(std::vector<irr::u8>& bytes, size_t offset, irr::u32 value);

//! Appends a 16-bit or 32-bit little-endian value.
void appendU16(std::vector<irr::u8>& bytes, irr::u32 value);
void appendU32(std::vector<irr::u8>& bytes, irr::u32 value);

//! A 24-bit uncompressed BMP of the given size whose pixels are all (blue, 0, 0) in file order, so the
//! first pixel byte (offset 54) is blue.
std::vector<irr::u8> bmpBytes(irr::u32 width, irr::u32 height, irr::u8 blue);

} // namespace test
} // namespace prismora

#endif
