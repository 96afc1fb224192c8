/*
 * Translates between the fixed-size record at the end of a file and plain fields, then turns those
 * fields into values a device can use. readFrom fetches the last bytes and hands them to parse;
 * toBytes is the reverse and must use the same offsets. parse checks the magic but stores the
 * numbers as they come, so range handling lies in documentLiesWithin, getDriverType and
 * getWindowSize.
 */
#include "document/SPlayerSettings.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Builds the value low byte first, whatever the host's byte order or the alignment of p: 76 98 34
// 12 in hex gives 0x12349876. The casts come before the shifts so that a high top byte does not
// reach the sign bit of an int.
u32 readU32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
		(static_cast<u32>(p[3]) << 24);
}

void writeU32(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
	p[2] = static_cast<u8>(v >> 16);
	p[3] = static_cast<u8>(v >> 24);
}
} // namespace

SPlayerSettings::SPlayerSettings()
	: Valid(false), DocumentOffset(0), DocumentLength(0), Width(640), Height(480), Fullscreen(false),
	  DriverType(4), Stencil(false), VSync(false), ZBufferBits(16), ColorBits(16), AntiAlias(false),
	  LoadingColor(0)
{
}

bool SPlayerSettings::parse(const u8 bytes[RECORD_SIZE])
{
	*this = SPlayerSettings();
	// The reset has already happened, so a wrong magic leaves the defaults with Valid false, not
	// values from an earlier record.
	if (readU32(bytes) != MAGIC)
		return false;
	Valid = true;
	DocumentOffset = readU32(bytes + 4);
	DocumentLength = readU32(bytes + 8);
	Width = static_cast<s32>(readU32(bytes + 12));
	Height = static_cast<s32>(readU32(bytes + 16));
	Fullscreen = bytes[24] != 0;
	DriverType = bytes[25];
	Stencil = bytes[26] != 0;
	VSync = bytes[27] != 0;
	ZBufferBits = bytes[28];
	ColorBits = bytes[29];
	AntiAlias = bytes[30] != 0;
	LoadingColor = video::SColor(readU32(bytes + 32));
	// The text ends at its zero, or at the end of the field when a writer left none.
	const c8* text = reinterpret_cast<const c8*>(bytes + 36);
	// The search is bounded by the field, as the bytes may hold no zero.
	const void* zero = memchr(text, 0, LOADING_TEXT_SIZE);
	const u32 length = zero ? static_cast<u32>(static_cast<const c8*>(zero) - text) : LOADING_TEXT_SIZE;
	LoadingText = core::stringc(text, length);
	return true;
}

void SPlayerSettings::toBytes(u8 out[RECORD_SIZE]) const
{
	// Clearing first gives the bytes not set below a fixed value and supplies the zero that ends
	// the text.
	memset(out, 0, RECORD_SIZE);
	writeU32(out, MAGIC);
	writeU32(out + 4, DocumentOffset);
	writeU32(out + 8, DocumentLength);
	writeU32(out + 12, static_cast<u32>(Width));
	writeU32(out + 16, static_cast<u32>(Height));
	out[24] = Fullscreen ? 1 : 0;
	out[25] = DriverType;
	out[26] = Stencil ? 1 : 0;
	out[27] = VSync ? 1 : 0;
	out[28] = ZBufferBits;
	out[29] = ColorBits;
	out[30] = AntiAlias ? 1 : 0;
	out[31] = 255;
	writeU32(out + 32, LoadingColor.color);
	// At most 254 bytes are copied, so a 300-byte text is cut and the field's last byte stays
	// zero.
	const u32 length = LoadingText.size() < LOADING_TEXT_SIZE - 1 ? LoadingText.size() : LOADING_TEXT_SIZE - 1;
	memcpy(out + 36, LoadingText.c_str(), length);
}

bool SPlayerSettings::readFrom(io::IReadFile* file)
{
	*this = SPlayerSettings();
	if (!file || file->getSize() < static_cast<long>(RECORD_SIZE))
		return false;
	u8 bytes[RECORD_SIZE];
	// The size test above keeps this position from going negative; in a 1000-byte file the record
	// starts at 693.
	if (!file->seek(file->getSize() - RECORD_SIZE) || file->read(bytes, RECORD_SIZE) != static_cast<s32>(RECORD_SIZE))
		return false;
	return parse(bytes);
}

bool SPlayerSettings::documentLiesWithin(u64 fileSize) const
{
	// The first test keeps the subtraction from wrapping. The sum is made in 64 bits, since
	// 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass.
	return fileSize >= RECORD_SIZE && static_cast<u64>(DocumentOffset) + DocumentLength <= fileSize - RECORD_SIZE;
}

video::E_DRIVER_TYPE SPlayerSettings::getDriverType() const
{
	switch (DriverType)
	{
	case 0:
		return video::EDT_NULL;
	case 1:
		return video::EDT_SOFTWARE;
	case 2:
		return video::EDT_BURNINGSVIDEO;
	default:
		// Direct3D 8 and 9 (and values past the known ones, which mean Direct3D 9) draw with OpenGL here.
		return video::EDT_OPENGL;
	}
}

core::dimension2d<u32> SPlayerSettings::getWindowSize(const core::dimension2d<u32>& desktop) const
{
	// Values below 1 are caught before the cast, which would turn -1 into a huge side. Asking for
	// 20000 gives 1920 on a 1920-wide desktop, and 16384 when the desktop side is 0.
	const auto clampSide = [](s32 asked, u32 screen) {
		const u32 limit = screen > 0 ? core::min_(screen, MAX_WINDOW_SIDE) : MAX_WINDOW_SIDE;
		return asked < 1 ? 1u : core::min_(static_cast<u32>(asked), limit);
	};
	return core::dimension2d<u32>(clampSide(Width, desktop.Width), clampSide(Height, desktop.Height));
}

} // namespace prismora
