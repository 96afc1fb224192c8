#ifndef PRISMORA_C_IMAGE_HEADER_CHECK_H
#define PRISMORA_C_IMAGE_HEADER_CHECK_H

#include "engine/SImageBytes.h"

#include <irrlicht.h>

namespace prismora
{

//! Decides whether the bytes of an image file may be handed to Irrlicht 1.8.5's image loaders.
/** The 1.8.5 loaders trust their headers: sizes from the file size allocations and loops unchecked, and
their run-length decoders write and read past their buffers. The check walks the same decisions as
IVideoDriver::createImageFromFile: first every loader whose extension matches the name, then every
loader whose content probe matches the bytes, in the driver's order (BMP, JPEG, PNG, TGA, PCX, PSD,
SGI, PPM, LMP, WAL, WAL2; this build has no DDS loader). Each loader that would be handed the bytes
either turns them down harmlessly in the same way as its own early tests, finds them sound, or finds them
unsafe; one unsafe verdict refuses the file. A loader that finds them sound ends the walk, except for PNG
and JPEG, whose libraries may still fail on the data and let later loaders run.

Sound means: width and height of 1 to MAX_SIDE and at most MAX_PIXELS pixels, a bit depth and layout the
loader converts correctly, colour tables inside the file and big enough for every index used, and all
pixel data the loader reads inside the file. Run-length data (BMP RLE8, TGA type 10, PCX, PSD, SGI) is
decoded without output to prove that every run stays inside the image and the bytes last until it is
complete; PNG and JPEG streams are walked chunk by chunk or marker by marker up to their end markers, and
their compressed data must be able to hold the declared image. JPEG table segments are held to libjpeg's
own tests, and a sequential JPEG whose first scan holds every component may have no further scan: libjpeg
reads those while the engine reads rows, and an error there leaks the rows the engine allocated.

Bytes that no loader's content probe recognises are refused, except under the extensions of loaders that
take files without any signature (".tga" without the footer, ".wal", ".wal2", ".lmp"): those are checked
as that format. Formats the loaders get wrong in ways that overrun buffers are refused whatever their
header says: 4-bit RLE BMP, 1- and 4-bit PCX, planar 16-colour PCX and PBM bitmaps. */
class CImageHeaderCheck
{
public:
	//! Longest side of an image, in pixels.
	static const irr::u32 MAX_SIDE = 16384;
	//! Most pixels of an image (64 M: a 256 MB image at 32 bits).
	static const irr::u32 MAX_PIXELS = 64u << 20;
	//! Largest file handed to a loader.
	static const irr::u32 MAX_FILE_SIZE = 512u << 20;
	//! Smallest file handed to a loader: the TGA content probe seeks 26 bytes before the end, and
	//! Irrlicht's memory read file accepts the negative position and then reads before its buffer.
	static const irr::u32 MIN_FILE_SIZE = 26;

	//! True when the loaders may read size bytes of data in a file called name (the name picks loaders
	//! by extension, as Irrlicht does). Otherwise false, with a one-line reason naming the format.
	static bool check(const irr::u8* data, irr::u32 size, const irr::io::path& name, irr::core::stringc& reason);

private:
	//! What one loader would do with the bytes.
	enum E_VERDICT
	{
		//! The loader turns the bytes down before it allocates or reads anything that could hurt.
		EV_NOT_MINE,
		//! The loader reads them within bounds and makes an image.
		EV_SOUND,
		//! The loader would overrun a buffer, allocate without bound or loop on missing data.
		EV_UNSAFE
	};

	// One check per loader: the verdict, and for EV_UNSAFE the reason (without the format name).
	static E_VERDICT checkBmp(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkJpeg(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkPng(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkTga(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkPcx(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkPsd(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkSgi(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkPpm(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkLmp(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkWal(const SImageBytes& bytes, irr::core::stringc& reason);
	static E_VERDICT checkWal2(const SImageBytes& bytes, irr::core::stringc& reason);

	//! EV_SOUND for a width and height inside the limits; otherwise EV_UNSAFE with the reason.
	static E_VERDICT checkDimensions(irr::s64 width, irr::s64 height, irr::core::stringc& reason);
	//! Sets reason to text and returns EV_UNSAFE.
	static E_VERDICT unsafe(irr::core::stringc& reason, const irr::core::stringc& text);
	//! A number as decimal text.
	static irr::core::stringc number(irr::u64 value);
	//! "W x H pixels".
	static irr::core::stringc pixels(irr::u64 width, irr::u64 height);
};

} // namespace prismora

#endif
