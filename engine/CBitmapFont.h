#ifndef PRISMORA_C_BITMAP_FONT_H
#define PRISMORA_C_BITMAP_FONT_H

#include <irrlicht.h>

namespace prismora
{

//! A bitmap font made from an image in memory and the cells of its glyphs, without any file.
/** Measures and draws exactly as Irrlicht's own bitmap font does with a sheet of the same cells: each
glyph advances by its cell's width, lines by the tallest cell, characters without a glyph are drawn as
the first one (the space), spaces are not drawn. The glyphs go into a sprite bank of the GUI environment
named like the texture. */
class CBitmapFont : public irr::gui::IGUIFontBitmap
{
public:
	//! A font whose glyph i is character firstCode + i, cut from image (A8R8G8B8; its texture is added to
	//! the driver under name). 0 when there is no glyph, no driver or the texture cannot be made. The
	//! sprite bank takes the name, numbered when an earlier bank has it. The caller drops the font.
	static CBitmapFont* create(irr::gui::IGUIEnvironment* environment, const irr::io::path& name,
		irr::video::IImage* image, const irr::core::array<irr::core::rect<irr::s32> >& glyphs, irr::u32 firstCode);
	~CBitmapFont() override;

	//! The texture the glyphs are drawn from.
	irr::video::ITexture* getTexture() const { return Texture; }

	// IGUIFont
	void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
		bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = 0) override;
	irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override;
	irr::s32 getCharacterFromPos(const wchar_t* text, irr::s32 pixel_x) const override;
	void setKerningWidth(irr::s32 kerning) override { KerningWidth = kerning; }
	void setKerningHeight(irr::s32 kerning) override { KerningHeight = kerning; }
	//! The kerning width alone: glyphs have no over- or underhang.
	irr::s32 getKerningWidth(const wchar_t* thisLetter = 0, const wchar_t* previousLetter = 0) const override;
	irr::s32 getKerningHeight() const override { return KerningHeight; }
	void setInvisibleCharacters(const wchar_t* s) override { Invisible = s ? s : L""; }

	// IGUIFontBitmap
	irr::gui::IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
	irr::u32 getSpriteNoFromChar(const wchar_t* c) const override;

private:
	CBitmapFont(irr::video::IVideoDriver* driver, irr::gui::IGUISpriteBank* bank, irr::video::ITexture* texture,
		irr::u32 firstCode);

	//! The glyph of a character: its own, or the first for one the font lacks.
	irr::u32 glyphOf(wchar_t c) const;
	//! How far a glyph moves the pen.
	irr::s32 advanceOf(wchar_t c) const { return Widths[glyphOf(c)] + KerningWidth; }

	irr::video::IVideoDriver* Driver;
	irr::gui::IGUISpriteBank* SpriteBank;
	irr::video::ITexture* Texture;
	irr::u32 FirstCode;
	//! Cell width of each glyph.
	irr::core::array<irr::s32> Widths;
	//! Height of the tallest cell: the height of a line.
	irr::s32 LineHeight;
	irr::s32 KerningWidth;
	irr::s32 KerningHeight;
	irr::core::stringw Invisible;
};

} // namespace prismora

#endif
