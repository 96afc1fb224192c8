#ifndef PRISMORA_C_FONT_RASTERIZER_H
#define PRISMORA_C_FONT_RASTERIZER_H

#include <irrlicht.h>

#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace prismora
{

//! One font face at one pixel size, through FreeType: glyph measures and 8-bit coverage.
class CFontRasterizer : public virtual irr::IReferenceCounted
{
public:
	//! A character loaded and rendered once: what laying it out and drawing it need.
	struct SGlyph
	{
		SGlyph() : Advance(0), Left(0), Top(0), Width(0), Rows(0) {}

		//! As getAdvance gives it.
		irr::s32 Advance;
		//! Offset of the coverage from the origin: columns right, rows up to its top row.
		irr::s32 Left;
		irr::s32 Top;
		irr::u32 Width;
		irr::u32 Rows;
		//! 8-bit coverage, Width per row; empty when the glyph has no image in a form drawn here.
		std::vector<irr::u8> Coverage;
	};

	CFontRasterizer();
	~CFontRasterizer() override;

	//! Windows' character height for a point size at 96 dpi: MulDiv(points, 96, 72), rounded.
	static irr::s32 pixelHeightFromPoints(irr::s32 points);

	//! Opens the face of a file and sets its em size in pixels; false on any failure.
	bool open(const irr::c8* file, irr::s32 faceIndex, irr::s32 pixelHeight);
	bool isOpen() const { return Face != 0; }

	//! Ascender and descender (positive, below the baseline) in whole pixels.
	irr::s32 getAscent() const { return Ascent; }
	irr::s32 getDescent() const { return Descent; }
	//! Line height of every character: ascent + descent.
	irr::s32 getLineHeight() const { return Ascent + Descent; }
	//! Advance width of a character in pixels (what a single-character text extent measures).
	irr::s32 getAdvance(irr::u32 code) const;
	//! True when the face has a glyph of its own for the code.
	bool hasGlyph(irr::u32 code) const;

	//! Renders the character with its baseline at y + ascent, its origin at x, into an 8-bit coverage
	//! buffer of the given width and height (row-major), clipped to the cell (x, y, width, height).
	void drawGlyph(irr::u32 code, std::vector<irr::u8>& buffer, irr::s32 bufferWidth, irr::s32 bufferHeight,
		irr::s32 x, irr::s32 y, irr::s32 cellWidth, irr::s32 cellHeight) const;
	//! Loads and renders the character once (hinting it is most of a font's cost); the advance is
	//! there even when the image is not.
	void renderGlyph(irr::u32 code, SGlyph& out) const;
	//! Draws a rendered glyph as drawGlyph draws its character.
	void drawRenderedGlyph(const SGlyph& glyph, std::vector<irr::u8>& buffer, irr::s32 bufferWidth,
		irr::s32 bufferHeight, irr::s32 x, irr::s32 y, irr::s32 cellWidth, irr::s32 cellHeight) const;

private:
	void close();

	FT_LibraryRec_* Library;
	FT_FaceRec_* Face;
	irr::s32 Ascent;
	irr::s32 Descent;
};

} // namespace prismora

#endif
