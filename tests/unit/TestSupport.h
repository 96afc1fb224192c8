#ifndef PRISMORA_TEST_SUPPORT_H
#define PRISMORA_TEST_SUPPORT_H

#include "document/CMemoryWriteFile.h"
#include "document/CVexelSerializer.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

namespace prismora
{
namespace test
{

//! A null device that logs nothing; one per test.
irr::IrrlichtDevice* createNullDevice();

//! Bytes written through a serializer callback.
std::vector<irr::u8> writeBytes(const std::function<void(CVexelSerializer&)>& body);

//! A read file over a copy of the bytes, named name. The caller drops it.
irr::io::IReadFile* createReadFile(irr::IrrlichtDevice* device, const std::vector<irr::u8>& bytes,
	const irr::io::path& name = "archive");

//! Writes a 32-bit little-endian value at an offset of a byte vector.
void patchU32(std::vector<irr::u8>& bytes, size_t offset, irr::u32 value);

} // namespace test
} // namespace prismora

#endif
