/*
 * Stores bytes in Irrlicht attributes by building their hex text in one pass and assigning it as a
 * string.
 */
#include "engine/CBinaryAttribute.h"

#include <string>

using namespace irr;

namespace prismora
{

core::stringc CBinaryAttribute::toHex(const void* data, u32 size)
{
	static const c8 DIGITS[] = "0123456789abcdef";
	// Sized up front so the loop just overwrites digits, high half first: 0xAF becomes "af".
	std::string text(static_cast<size_t>(size) * 2, '0');
	const u8* bytes = static_cast<const u8*>(data);
	for (u32 i = 0; i < size; ++i)
	{
		text[2 * i] = DIGITS[bytes[i] >> 4];
		text[2 * i + 1] = DIGITS[bytes[i] & 0x0f];
	}
	return core::stringc(text.c_str());
}

void CBinaryAttribute::add(io::IAttributes* attributes, const c8* name, const void* data, u32 size)
{
	if (!attributes)
		return;
	u8 none = 0;
	// Creates the entry empty so that it has the binary type; assigning text to an unknown name
	// would create a string attribute.
	attributes->addBinary(name, &none, 0);
	// The text set in one assignment is what addBinary would have built byte by byte.
	attributes->setAttribute(name, toHex(data, size).c_str());
}

void CBinaryAttribute::set(io::IAttributes* attributes, s32 index, const void* data, u32 size)
{
	if (!attributes || index < 0 || static_cast<u32>(index) >= attributes->getAttributeCount())
		return;
	attributes->setAttribute(index, toHex(data, size).c_str());
}

} // namespace prismora
