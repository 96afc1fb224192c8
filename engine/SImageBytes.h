#ifndef PRISMORA_S_IMAGE_BYTES_H
#define PRISMORA_S_IMAGE_BYTES_H

#include <irrlicht.h>

namespace prismora
{

//! A read-only view of an image file's bytes with bounds-checked range tests and fixed-endian reads.
/** Offsets are 64-bit so that sums of values read from the file cannot wrap. The readers do not check
their offset: test it with has() first. */
struct SImageBytes
{
	const irr::u8* Data;
	irr::u32 Size;

	//! True when count bytes from offset lie inside the file.
	bool has(irr::u64 offset, irr::u64 count) const { return offset <= Size && count <= Size - offset; }

	irr::u8 at(irr::u64 offset) const { return Data[offset]; }
	irr::u16 le16(irr::u64 offset) const { return static_cast<irr::u16>(Data[offset] | Data[offset + 1] << 8); }
	irr::u32 le32(irr::u64 offset) const
	{
		return static_cast<irr::u32>(le16(offset)) | static_cast<irr::u32>(le16(offset + 2)) << 16;
	}
	irr::u16 be16(irr::u64 offset) const { return static_cast<irr::u16>(Data[offset] << 8 | Data[offset + 1]); }
	irr::u32 be32(irr::u64 offset) const
	{
		return static_cast<irr::u32>(be16(offset)) << 16 | static_cast<irr::u32>(be16(offset + 2));
	}
};

} // namespace prismora

#endif
