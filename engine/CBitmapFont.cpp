/*
 * Builds a GUI font from an image and a list of glyph cells, then measures and draws text with it.
 * The creation step fills the sprite bank and the width table in the same order, so one glyph
 * index serves for both. Measuring, hit testing and drawing all map a character to its glyph and
 * move the pen by the same advance, which keeps layout and drawing in agreement. A font holds its
 * own references to driver, bank and texture until it is destroyed.
 */
#include "engine/CBitmapFont.h"

using namespace irr;

namespace prismora
{

CBitmapFont* CBitmapFont::create(gui::IGUIEnvironment* environment, const io::path& name, video::IImage* image,
	const core::array<core::rect<s32> >& glyphs, u32 firstCode)
{
	video::IVideoDriver* driver = environment ? environment->getVideoDriver() : 0;
	// At least one glyph is required because characters the font lacks fall back to glyph 0, which
	// must exist.
	if (!driver || !image || glyphs.empty() || image->getColorFormat() != video::ECF_A8R8G8B8)
		return 0;
	gui::IGUISpriteBank* bank = environment->addEmptySpriteBank(name);
	// Banks outlive the environment's elements: one of an earlier font of the name may still be there
	// (and in use), so this one is numbered.
	for (u32 n = 2; !bank && n <= 1000; ++n)
		bank = environment->addEmptySpriteBank(name + "#" + io::path(n));
	if (!bank)
		return 0;
	// A font sheet is as wide as it needs and is never minified.
	const bool anySize = driver->getTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2);
	// These flags belong to the driver and affect every texture made later, so the old values are
	// saved here and put back before the result is checked; a failed texture then leaves them
	// restored too.
	const bool mipMaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
	driver->setTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2, true);
	driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
	video::ITexture* texture = driver->addTexture(name, image);
	driver->setTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2, anySize);
	driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
	if (!texture)
		return 0;

	CBitmapFont* font = new CBitmapFont(driver, bank, texture, firstCode);
	bank->addTexture(texture);
	// Rectangle, sprite and width of a glyph are all added at index i. Skipping an entry in one
	// list would shift the glyphs that follow. Each sprite has a single frame, so nothing
	// animates.
	for (u32 i = 0; i < glyphs.size(); ++i)
	{
		bank->getPositions().push_back(glyphs[i]);
		gui::SGUISpriteFrame frame;
		frame.rectNumber = i;
		frame.textureNumber = 0;
		gui::SGUISprite sprite;
		sprite.Frames.push_back(frame);
		sprite.frameTime = 0;
		bank->getSprites().push_back(sprite);
		font->Widths.push_back(glyphs[i].getWidth());
		font->LineHeight = core::max_(font->LineHeight, glyphs[i].getHeight());
	}
	return font;
}

CBitmapFont::CBitmapFont(video::IVideoDriver* driver, gui::IGUISpriteBank* bank, video::ITexture* texture,
	u32 firstCode)
	: Driver(driver), SpriteBank(bank), Texture(texture), FirstCode(firstCode), LineHeight(0), KerningWidth(0),
	  KerningHeight(0), Invisible(L" ")
{
	Driver->grab();
	SpriteBank->grab();
	Texture->grab();
}

CBitmapFont::~CBitmapFont()
{
	Texture->drop();
	SpriteBank->drop();
	Driver->drop();
}

u32 CBitmapFont::glyphOf(wchar_t c) const
{
	// With a first code of 32 and 96 glyphs, 'A' (65) gives glyph 33, while code 200 would give
	// 168, beyond the table, and falls back to 0. Testing against FirstCode first keeps the
	// unsigned subtraction from wrapping.
	const u32 code = static_cast<u32>(c);
	return code >= FirstCode && code - FirstCode < Widths.size() ? code - FirstCode : 0;
}

s32 CBitmapFont::getKerningWidth(const wchar_t*, const wchar_t*) const
{
	return KerningWidth;
}

u32 CBitmapFont::getSpriteNoFromChar(const wchar_t* c) const
{
	return c ? glyphOf(*c) : 0;
}

core::dimension2d<u32> CBitmapFont::getDimension(const wchar_t* text) const
{
	core::dimension2d<u32> size(0, 0);
	if (!text)
		return size;
	u32 line = 0;
	for (const wchar_t* p = text; *p; ++p)
	{
		// "\r\n", "\r" and "\n" each end a line.
		if (*p == L'\r' || *p == L'\n')
		{
			if (*p == L'\r' && p[1] == L'\n')
				++p;
			size.Height += LineHeight;
			size.Width = core::max_(size.Width, line);
			line = 0;
			continue;
		}
		line += advanceOf(*p);
	}
	// The last line has no break to count it, so it is added here. An empty text is therefore one
	// line high, and a text ending in a break gets one more line; only a null text measures 0 by
	// 0.
	size.Height += LineHeight;
	size.Width = core::max_(size.Width, line);
	return size;
}

s32 CBitmapFont::getCharacterFromPos(const wchar_t* text, s32 pixel_x) const
{
	s32 x = 0;
	for (s32 i = 0; text && text[i]; ++i)
	{
		// The first character whose right edge reaches pixel_x wins: with advances 10 and 12,
		// pixel 10 gives 0, pixel 11 gives 1 and pixel 23 gives −1.
		x += advanceOf(text[i]);
		if (x >= pixel_x)
			return i;
	}
	return -1;
}

void CBitmapFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
	bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
	// Signed: a text wider than the box starts left of it when centred.
	core::dimension2d<s32> size(0, 0);
	if (hcenter || vcenter || clip)
	{
		const core::dimension2d<u32> measured = getDimension(text.c_str());
		size.set(static_cast<s32>(measured.Width), static_cast<s32>(measured.Height));
	}
	// The text is centred as one block, and each line starts at the same x. A text 130 wide in a
	// box 100 wide starts at (100 − 130) >> 1 = −15 from the box's left edge.
	const s32 lineStart = position.UpperLeftCorner.X + (hcenter ? (position.getWidth() - size.Width) >> 1 : 0);
	core::position2d<s32> pen(lineStart,
		position.UpperLeftCorner.Y + (vcenter ? (position.getHeight() - size.Height) >> 1 : 0));
	if (clip)
	{
		core::rect<s32> drawn(pen, size);
		drawn.clipAgainst(*clip);
		if (!drawn.isValid())
			return;
	}

	core::array<u32> sprites(text.size());
	core::array<core::position2di> places(text.size());
	for (u32 i = 0; i < text.size(); ++i)
	{
		wchar_t c = text[i];
		if (c == L'\r' || c == L'\n')
		{
			// When the break is the last character, i + 1 reads the string's terminator, so the
			// look-ahead stays inside the string.
			if (c == L'\r' && text[i + 1] == L'\n')
				++i;
			pen.Y += LineHeight;
			pen.X = lineStart;
			continue;
		}
		// Invisible characters add no sprite but still move the pen below, so drawn text keeps its
		// measured width. Sprites and places grow together because the batch pairs them by index.
		if (Invisible.findFirst(c) < 0)
		{
			sprites.push_back(glyphOf(c));
			places.push_back(pen);
		}
		pen.X += advanceOf(c);
	}
	SpriteBank->draw2DSpriteBatch(sprites, places, clip, color);
}

} // namespace prismora
