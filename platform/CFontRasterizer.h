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

private:
	void close();

	FT_LibraryRec_* Library;
	FT_FaceRec_* Face;
	irr::s32 Ascent;
	irr::s32 Descent;
};

} // namespace prismora

#endif
