/*
 * Collects written bytes in a growing buffer and hands them out as an independent in-memory read
 * file.
 */
#include "document/CMemoryWriteFile.h"

#include <cstring>

using namespace irr;

namespace prismora
{

s32 CMemoryWriteFile::write(const void* buffer, u32 sizeToWrite)
{
	if (sizeToWrite == 0)
		return 0;
	// With 10 bytes held and Pos at 8, writing 4 ends at 12: two bytes are replaced, two appended.
	const size_t end = static_cast<size_t>(Pos) + sizeToWrite;
	if (end > Data.size())
		Data.resize(end);
	memcpy(Data.data() + Pos, buffer, sizeToWrite);
	Pos = static_cast<long>(end);
	return static_cast<s32>(sizeToWrite);
}

bool CMemoryWriteFile::seek(long finalPos, bool relativeMovement)
{
	const long target = relativeMovement ? Pos + finalPos : finalPos;
	if (target < 0)
		return false;
	if (static_cast<size_t>(target) > Data.size())
		Data.resize(static_cast<size_t>(target));
	Pos = target;
	return true;
}

io::IReadFile* CMemoryWriteFile::createReadFile(io::IFileSystem* fileSystem, const io::path& name) const
{
	if (!fileSystem)
		return 0;
	// The read file deletes this copy when dropped; one byte is allocated even without data.
	c8* copy = new c8[Data.empty() ? 1 : Data.size()];
	if (!Data.empty())
		memcpy(copy, Data.data(), Data.size());
	return fileSystem->createMemoryReadFile(copy, static_cast<s32>(Data.size()), name, true);
}

} // namespace prismora
