/*
 * Loads one font face through FreeType at a fixed pixel size, measures its characters and renders
 * them to 8-bit coverage. open has to succeed first; without a face, advances are 0 and glyphs are
 * empty. renderGlyph copies FreeType's bitmap into an SGlyph, because the face's glyph slot is
 * overwritten by the next load, and drawRenderedGlyph places that copy in a caller's buffer.
 */
#include "platform/CFontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace irr;

namespace prismora
{

CFontRasterizer::CFontRasterizer()
	: Library(0), Face(0), Ascent(0), Descent(0)
{
	FT_Library library = 0;
	if (FT_Init_FreeType(&library) == 0)
		Library = library;
}

CFontRasterizer::~CFontRasterizer()
{
	// The face goes first: FT_Done_FreeType also frees the library's faces, so closing one
	// afterwards would touch freed memory.
	close();
	if (Library)
		FT_Done_FreeType(Library);
}

s32 CFontRasterizer::pixelHeightFromPoints(s32 points)
{
	// MulDiv rounds half away from zero.
	const s64 scaled = static_cast<s64>(points) * 96;
	// Adding half the divisor rounds to nearest: 11 points give (1056 + 36) / 72 = 15. Negative
	// values are mirrored, so -11 gives -15.
	const s64 rounded = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
	return static_cast<s32>(rounded);
}

void CFontRasterizer::close()
{
	if (Face)
		FT_Done_Face(Face);
	Face = 0;
	Ascent = Descent = 0;
}

bool CFontRasterizer::open(const c8* file, s32 faceIndex, s32 pixelHeight)
{
	close();
	if (!Library || !file || pixelHeight <= 0)
		return false;
	FT_Face face = 0;
	if (FT_New_Face(Library, file, faceIndex, &face) != 0)
		return false;
	// Em height in pixels, as a negative Windows height asks for.
	if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
	{
		FT_Done_Face(face);
		return false;
	}
	Face = face;
	// FreeType measures in 1/64 pixel; adding 63 rounds up, so 833 (just over 13) becomes 14. The
	// descender is negative below the baseline and is negated first.
	Ascent = static_cast<s32>((face->size->metrics.ascender + 63) >> 6);
	Descent = static_cast<s32>((-face->size->metrics.descender + 63) >> 6);
	if (Descent < 0)
		Descent = 0;
	if (Ascent < 1)
		Ascent = pixelHeight;
	return true;
}

s32 CFontRasterizer::getAdvance(u32 code) const
{
	if (!Face || FT_Load_Char(Face, code, FT_LOAD_DEFAULT) != 0)
		return 0;
	// Adding 32 rounds to the nearest pixel: 480 (7.5) becomes 8.
	return static_cast<s32>((Face->glyph->advance.x + 32) >> 6);
}

bool CFontRasterizer::hasGlyph(u32 code) const
{
	return Face && FT_Get_Char_Index(Face, code) != 0;
}

void CFontRasterizer::drawGlyph(u32 code, std::vector<u8>& buffer, s32 bufferWidth, s32 bufferHeight, s32 x,
	s32 y, s32 cellWidth, s32 cellHeight) const
{
	SGlyph glyph;
	renderGlyph(code, glyph);
	drawRenderedGlyph(glyph, buffer, bufferWidth, bufferHeight, x, y, cellWidth, cellHeight);
}

void CFontRasterizer::renderGlyph(u32 code, SGlyph& out) const
{
	out = SGlyph();
	if (!Face)
		return;
	if (FT_Load_Char(Face, code, FT_LOAD_RENDER) != 0)
	{
		// Loading again without rendering can still give the advance when only the rendering
		// failed.
		out.Advance = getAdvance(code);
		return;
	}
	const FT_GlyphSlot slot = Face->glyph;
	// Rendering leaves the advance as loading alone gives it.
	out.Advance = static_cast<s32>((slot->advance.x + 32) >> 6);
	const FT_Bitmap& bitmap = slot->bitmap;
	if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
		return;
	out.Left = slot->bitmap_left;
	out.Top = slot->bitmap_top;
	out.Width = bitmap.width;
	out.Rows = bitmap.rows;
	out.Coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
	for (u32 row = 0; row < bitmap.rows; ++row)
	{
		// Rows in FreeType's bitmap are pitch bytes apart, which may be more than the width; the
		// copy packs them tightly.
		const u8* source = bitmap.buffer + static_cast<s64>(row) * bitmap.pitch;
		u8* target = out.Coverage.data() + static_cast<size_t>(row) * bitmap.width;
		// Monochrome rows hold eight pixels per byte, highest bit first: column 10 is bit 0x20 of
		// byte 1.
		for (u32 column = 0; column < bitmap.width; ++column)
			target[column] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
				? ((source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0)
				: source[column];
	}
}

void CFontRasterizer::drawRenderedGlyph(const SGlyph& glyph, std::vector<u8>& buffer, s32 bufferWidth,
	s32 bufferHeight, s32 x, s32 y, s32 cellWidth, s32 cellHeight) const
{
	if (glyph.Coverage.empty() || static_cast<size_t>(bufferWidth) * static_cast<size_t>(bufferHeight) > buffer.size())
		return;
	const s32 left = x + glyph.Left;
	// The baseline lies at y + Ascent and Top counts upwards from it: with Ascent 14 and Top 10,
	// the image starts at y + 4.
	const s32 top = y + Ascent - glyph.Top;
	const s32 x1 = core::min_(x + cellWidth, bufferWidth);
	const s32 y1 = core::min_(y + cellHeight, bufferHeight);
	for (u32 row = 0; row < glyph.Rows; ++row)
	{
		const s32 py = top + static_cast<s32>(row);
		if (py < y || py < 0 || py >= y1)
			continue;
		const u8* source = glyph.Coverage.data() + static_cast<size_t>(row) * glyph.Width;
		for (u32 column = 0; column < glyph.Width; ++column)
		{
			const s32 px = left + static_cast<s32>(column);
			if (px < x || px < 0 || px >= x1)
				continue;
			u8& target = buffer[static_cast<size_t>(py) * bufferWidth + px];
			// Keeping the larger value stops a glyph's empty pixels from erasing a neighbour it
			// overlaps.
			if (source[column] > target)
				target = source[column];
		}
	}
}

} // namespace prismora
