#ifndef PRISMORA_S_PLAYER_SETTINGS_H
#define PRISMORA_S_PLAYER_SETTINGS_H

#include <irrlicht.h>

namespace prismora
{

//! The settings record at the very end of a published executable.
struct SPlayerSettings
{
	static const irr::u32 RECORD_SIZE = 307;
	static const irr::u32 MAGIC = 0x12349876;
	static const irr::u32 LOADING_TEXT_SIZE = 255;

	//! The defaults of an executable without a valid record.
	SPlayerSettings();

	//! Fills the fields from a record's bytes; defaults (and false) when the magic is wrong.
	bool parse(const irr::u8 bytes[RECORD_SIZE]);
	//! The record's bytes, magic included.
	void toBytes(irr::u8 out[RECORD_SIZE]) const;
	//! Reads the record from the last bytes of an open file; defaults (and false) when absent.
	bool readFrom(irr::io::IReadFile* file);
	//! True when the document the record names ends at or before the record in a file of that size.
	bool documentLiesWithin(irr::u64 fileSize) const;

	//! The Irrlicht driver this record asks for on this platform (Direct3D types map to OpenGL).
	irr::video::E_DRIVER_TYPE getDriverType() const;
	//! The sample count the device is asked for: the record stores only whether to smooth edges.
	irr::u8 getAntiAliasSamples() const { return AntiAlias ? 4 : 0; }
	//! The window size to ask the driver for: the record's, kept within the screen and the drivers' limit.
	/** Each side is at least 1 and at most MAX_WINDOW_SIDE, and at most the desktop's side when desktop is
	known (not 0): a record may ask for any size, and a software driver allocates its frame buffers for it. */
	irr::core::dimension2d<irr::u32> getWindowSize(const irr::core::dimension2d<irr::u32>& desktop) const;

	//! The longest window side any driver is asked for (OpenGL's usual viewport limit).
	static constexpr irr::u32 MAX_WINDOW_SIDE = 16384;

	bool Valid;
	irr::u32 DocumentOffset;
	irr::u32 DocumentLength;
	irr::s32 Width;
	irr::s32 Height;
	bool Fullscreen;
	irr::u8 DriverType;
	bool Stencil;
	bool VSync;
	irr::u8 ZBufferBits;
	irr::u8 ColorBits;
	bool AntiAlias;
	irr::video::SColor LoadingColor;
	//! UTF-8, at most 254 bytes so that the field keeps its terminator.
	irr::core::stringc LoadingText;
};

} // namespace prismora

#endif
