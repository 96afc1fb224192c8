#ifndef PRISMORA_TEST_IMAGE_FIXTURES_H
#define PRISMORA_TEST_IMAGE_FIXTURES_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

typedef std::vector<irr::u8> ImageBytes;

//! An image file made by hand for the image check: its name (which picks loaders by extension), its
//! bytes, and for a hostile one a part of the reason it must be refused with (empty: it must pass).
struct SImageCase
{
	std::string What;
	std::string Name;
	ImageBytes Bytes;
	std::string Refusal;
};

//! Files that the 1.8.5 loaders crash on, overrun a buffer with, hang on or allocate without bound for,
//! one or more for each format, each with the reason it must be refused with.
std::vector<SImageCase> hostileImages();

//! Sound files in the layouts that neither Irrlicht's writers nor the ImageMagick fixtures cover
//! (short colour tables, run-length BMP, the signature-less palette formats).
std::vector<SImageCase> handMadeImages();

// Builders, little-endian unless named otherwise.
void put16(ImageBytes& bytes, irr::u32 value);
void put32(ImageBytes& bytes, irr::u32 value);
void putBE16(ImageBytes& bytes, irr::u32 value);
void putBE32(ImageBytes& bytes, irr::u32 value);

//! A BMP with a 40-byte info header, a colour table of paletteEntries entries and the given pixel data.
ImageBytes bmp(irr::s32 width, irr::s32 height, irr::u16 bits, irr::u32 compression, irr::u32 paletteEntries,
	const ImageBytes& data, irr::u32 declaredDataSize = 0);
//! A TGA with an optional colour map of 24-bit entries and the footer when asked for.
ImageBytes tga(irr::u8 type, irr::u16 width, irr::u16 height, irr::u8 depth, irr::u16 mapEntries,
	const ImageBytes& data, bool footer);
//! A PCX with the given pixel data (already run-length coded), and the 256-colour palette when asked for.
ImageBytes pcx(irr::u8 bits, irr::u8 planes, irr::u16 width, irr::u16 height, irr::u16 bytesPerLine,
	const ImageBytes& data, bool palette);

} // namespace test
} // namespace prismora

#endif
