/*
 * Turns a semicolon-separated font description into a bitmap font for the GUI environment. getFont
 * drives the work: it looks for a font under the normalised description, then under the sheet
 * name, and only when both miss does it render a sheet, convert that to a texture image and build
 * the font. The new font is registered under both names, so either look-up finds it next time. The
 * rendering, naming and parsing steps are static and share no state, passing their results on
 * through the description and sheet structures.
 */
#include "nodes/CVexelFontManager.h"

#include "engine/CBitmapFont.h"
#include "engine/CFontLookup.h"
#include "engine/CNumberText.h"
#include "platform/CFontRasterizer.h"
#include "platform/CFontResolver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
const u32 SHEET_WIDTH = 1024;
const u32 SHEET_MAX_HEIGHT = 1024;
const u32 FIRST_CODE = 32;
const u32 LAST_CODE = 1511;
//! Larger sizes cannot fit one row of glyphs into the sheet anyway.
const s32 MAX_POINTS = 1000;

const u32 BACKGROUND = 0xFF000000;
const u32 YELLOW = 0xFFFFFF00;
const u32 RED = 0xFFFF0000;

bool equalsNoCase(const core::stringc& a, const c8* b)
{
	return a.equals_ignore_case(core::stringc(b));
}
} // namespace

CVexelFontManager::CVexelFontManager(video::IVideoDriver* driver, gui::IGUIEnvironment* environment)
	: Driver(driver), Environment(environment)
{
	if (Driver)
		Driver->grab();
	if (Environment)
		Environment->grab();
}

CVexelFontManager::~CVexelFontManager()
{
	if (Environment)
		Environment->drop();
	if (Driver)
		Driver->drop();
}

core::stringc CVexelFontManager::makeKey(const c8* description)
{
	core::stringc key(description ? description : "");
	key.trim();
	key.make_lower();
	return key;
}

bool CVexelFontManager::parseDescription(const c8* description, SVexelFontDescription& out)
{
	if (!description)
		return false;
	core::stringc text(description);
	text.trim();
	if (text.size() >= 5 && text.subString(0, 5).equals_ignore_case(core::stringc("#fnt_")))
		text = text.subString(5, text.size() - 5);
	// Empty fields count: "10;;Arial;..." has an empty display name.
	core::array<core::stringc> fields;
	s32 start = 0;
	for (;;)
	{
		// A trailing ';' yields one last empty field, so "10;a;b;c;d;" still counts as six fields
		// and simply is not underlined. Fields after the sixth are ignored.
		const s32 end = text.findNext(';', static_cast<u32>(start));
		if (end < 0)
		{
			fields.push_back(text.subString(static_cast<u32>(start), text.size() - start));
			break;
		}
		fields.push_back(text.subString(static_cast<u32>(start), end - start));
		start = end + 1;
	}
	if (fields.size() < 6)
		return false;
	const f64 points = CNumberText::parse(fields[0].c_str(), 0);
	// Checked before the cast, since converting a non-finite or out-of-range value to an integer
	// is undefined. Fractions are cut off: 10.7 becomes 10, while 0.5 is rejected here rather than
	// becoming 0.
	if (!std::isfinite(points) || points < 1.0 || points > MAX_POINTS)
		return false;
	out.Points = static_cast<s32>(points);
	out.DisplayName = fields[1];
	out.FaceName = fields[2];
	out.Italic = equalsNoCase(fields[3], "italic");
	out.Bold = equalsNoCase(fields[4], "bold");
	core::stringc underline = fields[5];
	underline.trim();
	out.Underline = equalsNoCase(underline, "true");
	return true;
}

core::stringc CVexelFontManager::sanitizeFaceName(const core::stringc& faceName)
{
	core::stringc safe;
	bool replaced = false;
	// 32-bit FNV-1a over the original bytes, not the replaced ones. "A/B" and "A:B" both turn into
	// "A_B", and only the hash suffix keeps their sheet names apart.
	u32 hash = 2166136261u;
	for (u32 i = 0; i < faceName.size(); ++i)
	{
		const c8 c = faceName[i];
		hash = (hash ^ static_cast<u8>(c)) * 16777619u;
		const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
			c == ' ' || c == '_' || c == '-';
		safe.append(allowed ? c : '_');
		replaced = replaced || !allowed;
	}
	if (replaced)
	{
		c8 suffix[16];
		snprintf(suffix, sizeof(suffix), "_%08x", hash);
		safe.append(suffix);
	}
	return safe;
}

core::stringc CVexelFontManager::makeSheetName(const SVexelFontDescription& font)
{
	core::stringc name("prismora_");
	name += sanitizeFaceName(font.FaceName);
	name += "_";
	name += core::stringc(font.Points);
	// Bold comes before italic here, the reverse of the description's field order: Arial, 12
	// points, bold gives "prismora_Arial_12_t_f.bmp". Underline is left out, so descriptions that
	// differ only in it share one font.
	name += font.Bold ? "_t" : "_f";
	name += font.Italic ? "_t" : "_f";
	name += ".bmp";
	return name;
}

bool CVexelFontManager::renderSheet(const SVexelFontDescription& font, SVexelFontSheet& out)
{
	out = SVexelFontSheet();
	CFontResolver* resolver = new CFontResolver();
	CFontResolver::SMatch match;
	const bool resolved = resolver->resolve(font.FaceName.c_str(), font.Bold, font.Italic, match);
	resolver->drop();
	if (!resolved)
		return false;
	CFontRasterizer* rasterizer = new CFontRasterizer();
	if (!rasterizer->open(match.File.c_str(), match.Index, CFontRasterizer::pixelHeightFromPoints(font.Points)))
	{
		rasterizer->drop();
		return false;
	}

	// Layout: each cell is the character's width plus one spacing column, rows one line plus one apart.
	// Each character is rendered once, for its width and its image.
	const s32 height = rasterizer->getLineHeight();
	std::vector<CFontRasterizer::SGlyph> rendered;
	std::vector<s32> widths;
	s32 x = 0;
	s32 y = 0;
	for (u32 code = FIRST_CODE; code <= LAST_CODE; ++code)
	{
		CFontRasterizer::SGlyph glyph;
		rasterizer->renderGlyph(code, glyph);
		const s32 width = core::max_(glyph.Advance, 1);
		const s32 cell = width + 1;
		// With glyphs 10 wide a cell takes 11 columns: 93 cells end at column 1023, and the 94th
		// would reach 1034, so it starts a new row.
		if (x + cell > static_cast<s32>(SHEET_WIDTH))
		{
			y += height + 1;
			x = 0;
		}
		// Stops at the first glyph that does not fit instead of skipping it, because a glyph's
		// index must stay its code minus FIRST_CODE. The extra 1 reserves the row below the glyph,
		// where its red marker goes.
		if (y + height + 1 > static_cast<s32>(SHEET_MAX_HEIGHT) || cell > static_cast<s32>(SHEET_WIDTH))
			break;
		out.Glyphs.push_back(core::rect<s32>(x, y, x + width, y + height));
		widths.push_back(cell);
		rendered.push_back(std::move(glyph));
		x += cell;
	}
	if (out.Glyphs.empty())
	{
		rasterizer->drop();
		return false;
	}
	// Height is rounded up to a power of two. With a line height of 20 and the last row at y = 63,
	// 84 rows are needed and the sheet gets 128. The layout check keeps needed within
	// SHEET_MAX_HEIGHT, so the result cannot exceed it either.
	const u32 needed = static_cast<u32>(out.Glyphs.back().UpperLeftCorner.Y + height + 1);
	u32 sheetHeight = 1;
	while (sheetHeight < needed)
		sheetHeight <<= 1;

	std::vector<u8> coverage(static_cast<size_t>(SHEET_WIDTH) * sheetHeight, 0);
	for (u32 i = 0; i < out.Glyphs.size(); ++i)
	{
		const core::rect<s32>& glyph = out.Glyphs[i];
		rasterizer->drawRenderedGlyph(rendered[i], coverage, SHEET_WIDTH, sheetHeight, glyph.UpperLeftCorner.X,
			glyph.UpperLeftCorner.Y, glyph.getWidth(), height);
	}
	rasterizer->drop();

	out.Width = SHEET_WIDTH;
	out.Height = sheetHeight;
	out.GlyphCount = static_cast<u32>(out.Glyphs.size());
	out.LineHeight = height;
	out.Pixels.resize(coverage.size());
	for (size_t i = 0; i < coverage.size(); ++i)
	{
		// White ink whose alpha is the coverage: edges blend instead of showing dark fringes.
		const u32 c = coverage[i];
		// Ink always has its low 24 bits set, for example 0x80FFFFFF for coverage 0x80, so it can
		// never equal a marker colour or the background. createTextureImage relies on that to tell
		// them apart.
		out.Pixels[i] = c ? ((c << 24) | 0x00FFFFFF) : BACKGROUND;
	}
	// Irrlicht's bitmap font markers: top-left of each glyph yellow, the pixel past its lower right red.
	for (u32 i = 0; i < out.Glyphs.size(); ++i)
	{
		const core::rect<s32>& glyph = out.Glyphs[i];
		const s32 gx = glyph.UpperLeftCorner.X;
		const s32 gy = glyph.UpperLeftCorner.Y;
		out.Pixels[static_cast<size_t>(gy) * SHEET_WIDTH + gx] = YELLOW;
		// widths[i] includes the spacing column, so this lands at gx + glyph width, in the spacing
		// column and the spacing row, outside the glyph's own rectangle. Markers must be written
		// after the ink loop, which fills every pixel.
		out.Pixels[static_cast<size_t>(gy + height) * SHEET_WIDTH + gx + widths[i] - 1] = RED;
	}
	// The first three pixels tell a bitmap font reader which colours mean top-left marker,
	// lower-right marker and background. They are written last because they lie in the first row
	// of the sheet, where glyph cells begin.
	out.Pixels[0] = YELLOW;
	out.Pixels[1] = RED;
	out.Pixels[2] = BACKGROUND;
	return true;
}

video::IImage* CVexelFontManager::createTextureImage(video::IVideoDriver* driver, const SVexelFontSheet& sheet)
{
	// The size check also guards the copy below, which indexes Pixels by Width and Height without
	// further tests.
	if (!driver || sheet.Width == 0 || sheet.Pixels.size() != static_cast<size_t>(sheet.Width) * sheet.Height)
		return 0;
	video::IImage* image =
		driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(sheet.Width, sheet.Height));
	u32* pixels = image ? static_cast<u32*>(image->lock()) : 0;
	if (!pixels)
	{
		if (image)
			image->drop();
		return 0;
	}
	// Rows are stepped by the image's own pitch, converted from bytes to 32-bit pixels, since it
	// need not equal the sheet's width.
	const u32 pitch = image->getPitch() / 4;
	for (u32 y = 0; y < sheet.Height; ++y)
		for (u32 x = 0; x < sheet.Width; ++x)
		{
			// The markers and the background become transparent, as a bitmap font reader leaves them.
			const u32 p = sheet.Pixels[static_cast<size_t>(y) * sheet.Width + x];
			pixels[y * pitch + x] = p == YELLOW || p == RED || p == BACKGROUND ? 0 : p;
		}
	image->unlock();
	return image;
}

gui::IGUIFont* CVexelFontManager::getFont(const c8* description)
{
	if (!Environment || !description)
		return 0;
	const core::stringc key = makeKey(description);
	if (gui::IGUIFont* known = CFontLookup::find(Environment, key))
		return known;
	SVexelFontDescription font;
	if (!parseDescription(key.c_str(), font))
		return 0;
	// The original case of the face name, for fontconfig and the sheet name.
	parseDescription(description, font);
	// The key keeps an optional "#fnt_" prefix and the display name, whereas the sheet name holds
	// only face, size, bold and italic. The same font asked for with and without the prefix
	// therefore has two keys but meets here.
	const core::stringc sheetName = makeSheetName(font);
	// Another description of the same sheet (a different display name, say) shares its font.
	if (gui::IGUIFont* shared = CFontLookup::find(Environment, sheetName))
	{
		CFontLookup::add(Environment, key, shared);
		return shared;
	}
	SVexelFontSheet sheet;
	if (!renderSheet(font, sheet))
		return 0;
	video::IImage* image = createTextureImage(Driver ? Driver : Environment->getVideoDriver(), sheet);
	if (!image)
		return 0;
	core::array<core::rect<s32> > glyphs(static_cast<u32>(sheet.Glyphs.size()));
	for (const core::rect<s32>& glyph : sheet.Glyphs)
		glyphs.push_back(glyph);
	// The texture and the sprite bank are named by the key, the name scripts and documents know.
	CBitmapFont* made = CBitmapFont::create(Environment, io::path(key), image, glyphs, FIRST_CODE);
	image->drop();
	if (!made)
		return 0;
	CFontLookup::add(Environment, sheetName, made);
	CFontLookup::add(Environment, key, made);
	made->drop(); // the look-up holds it
	return made;
}

} // namespace prismora
