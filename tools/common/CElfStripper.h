#ifndef PRISMORA_C_ELF_STRIPPER_H
#define PRISMORA_C_ELF_STRIPPER_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Removes debug information and the symbol table from a 64-bit little-endian ELF executable held in
//! memory, as "strip" does, so that a published game carries only what runs.
/** Only sections that no segment loads are dropped or moved; what the loader maps stays byte for byte
where it was, so the program runs as before. The section headers stay valid (tools still read them). */
class CElfStripper
{
public:
	//! Writes the stripped image to out.
	/** \return false, with why in reason and out untouched, when image is not an ELF file of the kind this
	understands (32-bit, big-endian, inconsistent headers): the caller then keeps the image as it is. */
	static bool strip(const std::vector<irr::u8>& image, std::vector<irr::u8>& out, std::string& reason);

	//! True when a section of this name and type is debug information or the symbol table.
	static bool isStrippable(const std::string& name, irr::u32 type);
};

} // namespace prismora

#endif
