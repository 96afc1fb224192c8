#ifndef PRISMORA_C_BINARY_ATTRIBUTE_H
#define PRISMORA_C_BINARY_ATTRIBUTE_H

#include <irrlicht.h>

namespace prismora
{

//! Binary attributes in time linear in their size. Irrlicht 1.8 builds a binary attribute's hex text one
//! byte at a time, growing the string by two characters per byte: a mesh record of a megabyte took minutes.
class CBinaryAttribute
{
public:
	//! Adds a binary attribute holding the bytes, as IAttributes::addBinary does.
	static void add(irr::io::IAttributes* attributes, const irr::c8* name, const void* data, irr::u32 size);
	//! Sets an existing binary attribute to the bytes, as IAttributes::setAttribute(index, data, size) does.
	static void set(irr::io::IAttributes* attributes, irr::s32 index, const void* data, irr::u32 size);

private:
	//! The hex text Irrlicht keeps for the bytes: two lower-case digits a byte.
	static irr::core::stringc toHex(const void* data, irr::u32 size);
};

} // namespace prismora

#endif
