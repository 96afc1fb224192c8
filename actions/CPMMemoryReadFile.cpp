/*
 * Serves reads and seeks from a byte vector it owns, keeping the position between 0 and the size.
 */
#include "actions/CPMMemoryReadFile.h"

#include <cstring>
#include <utility>

using namespace irr;

namespace prismora
{

CPMMemoryReadFile::CPMMemoryReadFile(std::vector<u8> bytes, const io::path& name)
	: Bytes(std::move(bytes)), Name(name), Pos(0)
{
}

s32 CPMMemoryReadFile::read(void* buffer, u32 sizeToRead)
{
	const size_t left = Bytes.size() - static_cast<size_t>(Pos);
	// A short read is normal: with 10 bytes and Pos 8, asking for 5 returns 2, then 0.
	const size_t n = sizeToRead < left ? sizeToRead : left;
	if (n > 0)
		memcpy(buffer, Bytes.data() + Pos, n);
	Pos += static_cast<long>(n);
	return static_cast<s32>(n);
}

bool CPMMemoryReadFile::seek(long finalPos, bool relativeMovement)
{
	const long target = relativeMovement ? Pos + finalPos : finalPos;
	if (target < 0 || static_cast<size_t>(target) > Bytes.size())
		return false;
	Pos = target;
	return true;
}

} // namespace prismora
