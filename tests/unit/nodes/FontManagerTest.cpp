/*
 * Tests the way from a font description to a usable GUI font: a family name is resolved to a font
 * file, the file is rasterized glyph by glyph, the glyphs are laid out on a sheet with marker
 * pixels, and the sheet becomes a texture and a bitmap font. The early tests take each stage
 * alone, and the fixture at the end goes through the manager as a whole. Expected sizes and names
 * hold for particular font files, so pinFonts has to run before a resolver is made.
 */
#include "CCommaLocale.h"
#include "FontTestSupport.h"
#include "TestSupport.h"

#include "engine/CFontLookup.h"
#include "nodes/CVexelFontManager.h"
#include "platform/CFontRasterizer.h"
#include "platform/CFontResolver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace irr;

namespace prismora
{
namespace
{

// A request to the resolver, with the family and style names of the face that must answer it.
struct SFamilyCase
{
	const c8* Family;
	bool Bold;
	bool Italic;
	const c8* ExpectedFamily;
	const c8* ExpectedStyle;
};

// Style names are the font's own, so the same request can be answered in different words: a plain
// Arial gives Regular, while a plain Verdana gives Book, and an italic Tahoma gives Oblique.
TEST(FontResolverTest, WindowsFamiliesResolveToMetricCompatibleFonts)
{
	test::pinFonts();
	const SFamilyCase cases[] = {
		{ "Arial", false, false, "Liberation Sans", "Regular" },
		{ "Arial", true, false, "Liberation Sans", "Bold" },
		{ "Arial", false, true, "Liberation Sans", "Italic" },
		{ "Arial", true, true, "Liberation Sans", "Bold Italic" },
		{ "Times New Roman", false, false, "Liberation Serif", "Regular" },
		{ "Courier New", true, false, "Liberation Mono", "Bold" },
		{ "Verdana", false, false, "DejaVu Sans", "Book" },
		{ "Tahoma", false, true, "DejaVu Sans", "Oblique" },
		{ "Georgia", false, false, "DejaVu Serif", "Book" },
	};
	CFontResolver* resolver = new CFontResolver();
	ASSERT_TRUE(resolver->isValid());
	for (const SFamilyCase& c : cases)
	{
		CFontResolver::SMatch match;
		ASSERT_TRUE(resolver->resolve(c.Family, c.Bold, c.Italic, match)) << c.Family;
		EXPECT_STREQ(c.ExpectedFamily, match.Family.c_str()) << c.Family << " bold " << c.Bold << " italic " << c.Italic;
		EXPECT_STREQ(c.ExpectedStyle, match.Style.c_str()) << c.Family << " bold " << c.Bold << " italic " << c.Italic;
		EXPECT_GT(match.File.size(), 0u);
	}
	resolver->drop();
}

TEST(FontRasterizerTest, PointSizesBecomeWindowsCharacterHeights)
{
	// The pairs follow points * 96 / 72, rounded to the nearest whole pixel: 8 pt is 10.67 and
	// gives 11, 10 pt is 13.33 and gives 13, and 1 pt is 1.33 and gives 1.
	const s32 cases[][2] = { { 8, 11 }, { 10, 13 }, { 12, 16 }, { 24, 32 }, { 1, 1 } };
	for (const auto& c : cases)
		EXPECT_EQ(c[1], CFontRasterizer::pixelHeightFromPoints(c[0])) << c[0] << " pt";
}

TEST(FontRasterizerTest, OpensAFaceAtItsEmHeight)
{
	test::pinFonts();
	CFontResolver* resolver = new CFontResolver();
	CFontResolver::SMatch match;
	ASSERT_TRUE(resolver->resolve("Arial", false, false, match));
	// The match is read after the resolver is gone, so it has to own its file path rather than
	// point into the resolver.
	resolver->drop();
	CFontRasterizer* rasterizer = new CFontRasterizer();
	ASSERT_TRUE(rasterizer->open(match.File.c_str(), match.Index, 13));
	// Liberation Sans at 13 px (hinted): ascender 12, descender 3; 'A' advances 9.
	EXPECT_EQ(12, rasterizer->getAscent());
	EXPECT_EQ(3, rasterizer->getDescent());
	EXPECT_EQ(9, rasterizer->getAdvance('A'));
	EXPECT_TRUE(rasterizer->hasGlyph('A'));
	EXPECT_FALSE(rasterizer->hasGlyph(0x5D0)); // no Hebrew in Liberation Sans
	// Opening can fail for a missing file and also for a good file at a height of zero pixels;
	// both must be reported through the return value.
	EXPECT_FALSE(rasterizer->open("/nonexistent/font.ttf", 0, 13));
	EXPECT_FALSE(rasterizer->open(match.File.c_str(), 0, 0));
	rasterizer->drop();
}

// A sheet lays characters out by the advances of glyphs it renders: they must be the advances measured
// without rendering, or the cells (and every text's width) would change.
TEST(FontRasterizerTest, RenderedGlyphsAdvanceAsMeasured)
{
	test::pinFonts();
	const struct
	{
		const c8* Family;
		bool Bold;
		bool Italic;
		s32 Pixels;
	} faces[] = { { "Arial", false, false, 13 }, { "Arial", true, false, 32 }, { "Times New Roman", false, true, 12 },
		{ "Courier New", false, false, 1 }, { "Verdana", true, true, 50 } };
	for (const auto& face : faces)
	{
		SCOPED_TRACE(face.Family);
		CFontResolver* resolver = new CFontResolver();
		CFontResolver::SMatch match;
		ASSERT_TRUE(resolver->resolve(face.Family, face.Bold, face.Italic, match));
		resolver->drop();
		CFontRasterizer* rasterizer = new CFontRasterizer();
		ASSERT_TRUE(rasterizer->open(match.File.c_str(), match.Index, face.Pixels));
		u32 inked = 0;
		// The range holds 1511 - 32 + 1 = 1480 codes, the glyph count of a full sheet.
		for (u32 code = 32; code <= 1511; ++code)
		{
			CFontRasterizer::SGlyph glyph;
			rasterizer->renderGlyph(code, glyph);
			ASSERT_EQ(rasterizer->getAdvance(code), glyph.Advance) << "code " << code << " at " << face.Pixels << " px";
			// Coverage has one entry per pixel of the glyph's box, so a glyph without ink, such as
			// the space, has an empty one.
			ASSERT_EQ(static_cast<size_t>(glyph.Width) * glyph.Rows, glyph.Coverage.size()) << "code " << code;
			inked += !glyph.Coverage.empty();
		}
		// ASCII has 94 visible characters, codes 33 to 126, so the bound asks for nearly all of
		// them even at a height of one pixel.
		EXPECT_GT(inked, 90u);
		rasterizer->drop();
	}
}

struct SDescriptionCase
{
	const c8* Text;
	bool Valid;
	s32 Points;
	const c8* Face;
	bool Italic;
	bool Bold;
	bool Underline;
};

TEST(FontDescriptionTest, ParsesTheSixFields)
{
	// The valid rows show that the #fnt_ prefix may be missing, a fraction is cut off (12.9 gives
	// 12), case does not matter and a blank may follow the last field. The invalid ones have five
	// fields instead of six, or a size that is zero, negative, no number or, like 1e30, too large
	// for an s32.
	const SDescriptionCase cases[] = {
		{ "#fnt_10;Default;Arial;Normal;Normal;False", true, 10, "Arial", false, false, false },
		{ "12.9;x;Times New Roman;ITALIC;bold;TRUE", true, 12, "Times New Roman", true, true, true },
		{ "#fnt_8;;Verdana;Italic;Normal;false ", true, 8, "Verdana", true, false, false },
		{ "#fnt_10;Default;Arial;Normal;Normal", false, 0, "", false, false, false },
		{ "#fnt_0;Default;Arial;Normal;Normal;False", false, 0, "", false, false, false },
		{ "#fnt_abc;Default;Arial;Normal;Normal;False", false, 0, "", false, false, false },
		{ "#fnt_-4;Default;Arial;Normal;Normal;False", false, 0, "", false, false, false },
		{ "#fnt_1e30;Default;Arial;Normal;Normal;False", false, 0, "", false, false, false },
		{ "", false, 0, "", false, false, false },
	};
	for (const SDescriptionCase& c : cases)
	{
		SVexelFontDescription font;
		ASSERT_EQ(c.Valid, CVexelFontManager::parseDescription(c.Text, font)) << c.Text;
		// A rejected description promises nothing about the output fields, so they are not
		// compared.
		if (!c.Valid)
			continue;
		EXPECT_EQ(c.Points, font.Points) << c.Text;
		EXPECT_STREQ(c.Face, font.FaceName.c_str()) << c.Text;
		EXPECT_EQ(c.Italic, font.Italic) << c.Text;
		EXPECT_EQ(c.Bold, font.Bold) << c.Text;
		EXPECT_EQ(c.Underline, font.Underline) << c.Text;
	}
	SVexelFontDescription unused;
	EXPECT_FALSE(CVexelFontManager::parseDescription(0, unused));
	// The key is the description trimmed and in lower case, which lets different spellings of one
	// request share a font.
	EXPECT_STREQ("#fnt_10;default;arial;normal;normal;false",
		CVexelFontManager::makeKey("  #fnt_10;Default;Arial;Normal;Normal;False\t\n").c_str());
}

// A size written with a point and an exponent reads the same on a machine whose locale has a decimal comma.
TEST(FontDescriptionTest, SizeReadsTheSameUnderACommaLocale)
{
	test::CCommaLocale comma;
	// Without a comma locale in force the parse below would succeed without proving anything, so
	// failing to set one fails the test.
	ASSERT_EQ(comma.getError(), "");
	SVexelFontDescription font;
	// 1.5e1 is 15. A reader that followed the locale would stop at the point and give 1.
	ASSERT_TRUE(CVexelFontManager::parseDescription("#fnt_1.5e1;x;Arial;Normal;Normal;False", font));
	EXPECT_EQ(15, font.Points);
}

TEST(FontDescriptionTest, SheetNamesKeepOnlySafeCharacters)
{
	SVexelFontDescription font;
	font.Points = 10;
	font.FaceName = "Times New Roman";
	// After the face and the size come two flags, bold first and then italic: bold alone turns f_f
	// into t_f, and both give t_t.
	EXPECT_STREQ("prismora_Times New Roman_10_f_f.bmp", CVexelFontManager::makeSheetName(font).c_str());
	font.Bold = true;
	EXPECT_STREQ("prismora_Times New Roman_10_t_f.bmp", CVexelFontManager::makeSheetName(font).c_str());
	font.Italic = true;
	font.FaceName = "My-Font_2";
	EXPECT_STREQ("prismora_My-Font_2_10_t_t.bmp", CVexelFontManager::makeSheetName(font).c_str());

	const c8* hostile[] = { "../../etc/passwd", "a/b", "x\\y", "na\xC3\xAFve", "a:b*c?", "dot.name" };
	for (const c8* face : hostile)
	{
		const core::stringc safe = CVexelFontManager::sanitizeFaceName(face);
		for (u32 i = 0; i < safe.size(); ++i)
		{
			const c8 c = safe[i];
			EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
				c == '_' || c == '-')
				<< face << " -> " << safe.c_str();
		}
	}
	// Faces that differ only in replaced characters keep different sheets.
	EXPECT_NE(CVexelFontManager::sanitizeFaceName("a/b"), CVexelFontManager::sanitizeFaceName("a:b"));
	// A name with nothing to replace comes back as it is, with no addition to tell it apart.
	EXPECT_STREQ("Arial", CVexelFontManager::sanitizeFaceName("Arial").c_str());
}

// Pixels are stored row by row as 32-bit ARGB values. Nothing is checked here, so x and y must lie
// inside the sheet.
u32 sheetPixel(const SVexelFontSheet& sheet, s32 x, s32 y)
{
	return sheet.Pixels[static_cast<size_t>(y) * sheet.Width + x];
}

TEST(FontSheetTest, LayoutAndMarkersFollowTheBitmapFontFormat)
{
	test::pinFonts();
	SVexelFontDescription font;
	ASSERT_TRUE(CVexelFontManager::parseDescription("#fnt_10;Default;Arial;Normal;Normal;False", font));
	SVexelFontSheet sheet;
	ASSERT_TRUE(CVexelFontManager::renderSheet(font, sheet));
	EXPECT_EQ(1024u, sheet.Width);
	EXPECT_EQ(0u, sheet.Height & (sheet.Height - 1)) << "power of two";
	EXPECT_EQ(1480u, sheet.GlyphCount);
	// The first three pixels are a legend for Irrlicht's font reader: the colour that marks an
	// upper left corner, the one that marks a lower right corner, and the background.
	EXPECT_EQ(0xFFFFFF00u, sheetPixel(sheet, 0, 0));
	EXPECT_EQ(0xFFFF0000u, sheetPixel(sheet, 1, 0));
	EXPECT_EQ(0xFF000000u, sheetPixel(sheet, 2, 0));

	// 'A' is glyph 33: yellow top-left, red one past its lower right, ink inside.
	const core::rect<s32> a = sheet.Glyphs['A' - 32];
	EXPECT_EQ(9, a.getWidth());
	EXPECT_EQ(sheet.LineHeight, a.getHeight());
	EXPECT_EQ(0xFFFFFF00u, sheetPixel(sheet, a.UpperLeftCorner.X, a.UpperLeftCorner.Y));
	EXPECT_EQ(0xFFFF0000u, sheetPixel(sheet, a.LowerRightCorner.X, a.LowerRightCorner.Y));
	u32 ink = 0;
	// Ink is pure white with an alpha above zero. The yellow, red and black of the markers and
	// background fail the colour test, so they are not counted.
	for (s32 y = a.UpperLeftCorner.Y; y < a.LowerRightCorner.Y; ++y)
		for (s32 x = a.UpperLeftCorner.X + 1; x < a.LowerRightCorner.X; ++x)
			if ((sheetPixel(sheet, x, y) >> 24) != 0 && (sheetPixel(sheet, x, y) & 0xFFFFFF) == 0xFFFFFF)
				++ink;
	EXPECT_GT(ink, 10u);
	// A space has no ink.
	const core::rect<s32> space = sheet.Glyphs[0];
	// The top row is left out because the yellow corner marker lies in it.
	for (s32 y = space.UpperLeftCorner.Y + 1; y < space.LowerRightCorner.Y; ++y)
		for (s32 x = space.UpperLeftCorner.X; x < space.LowerRightCorner.X; ++x)
			EXPECT_EQ(0xFF000000u, sheetPixel(sheet, x, y)) << x << "," << y;
	// Cells do not overlap and rows stay inside the sheet.
	for (u32 i = 1; i < sheet.Glyphs.size(); ++i)
	{
		const core::rect<s32>& prev = sheet.Glyphs[i - 1];
		const core::rect<s32>& cur = sheet.Glyphs[i];
		// One column is left between cells for the red marker: a cell of width 9 starting at x =
		// 100 has its marker at 109, and the next cell starts at 110. Rows leave one line for the
		// same reason, so a line height of 15 puts them 16 apart.
		if (cur.UpperLeftCorner.Y == prev.UpperLeftCorner.Y)
			EXPECT_EQ(prev.LowerRightCorner.X + 1, cur.UpperLeftCorner.X) << i;
		else
			EXPECT_EQ(prev.UpperLeftCorner.Y + sheet.LineHeight + 1, cur.UpperLeftCorner.Y) << i;
		// The red marker sits at the lower right corner itself, outside the cell, so that column
		// must fit into the sheet too.
		EXPECT_LE(cur.LowerRightCorner.X + 1, 1024) << i;
	}
	EXPECT_LE(static_cast<u32>(sheet.Glyphs.back().UpperLeftCorner.Y + sheet.LineHeight + 1), sheet.Height);
}

// 72 pt is 96 pixels, too large for all 1480 glyphs on a sheet of 1024 by 1024. Rendering still
// succeeds and keeps the leading glyphs that fit, so GlyphCount, not the full range, tells what a
// sheet holds.
TEST(FontSheetTest, LargeSizesStopAtTheSheetEnd)
{
	test::pinFonts();
	SVexelFontDescription font;
	ASSERT_TRUE(CVexelFontManager::parseDescription("#fnt_72;x;Arial;Normal;Bold;False", font));
	SVexelFontSheet sheet;
	ASSERT_TRUE(CVexelFontManager::renderSheet(font, sheet));
	EXPECT_LT(sheet.GlyphCount, 1480u);
	EXPECT_GT(sheet.GlyphCount, 0u);
	EXPECT_EQ(1024u, sheet.Height);
}

//! The sheet as it is, markers included, as an image.
video::IImage* createSheetImage(video::IVideoDriver* driver, const SVexelFontSheet& sheet)
{
	// The caller owns the image and must drop it.
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(sheet.Width, sheet.Height));
	for (u32 y = 0; y < sheet.Height; ++y)
		for (u32 x = 0; x < sheet.Width; ++x)
			image->setPixel(x, y, video::SColor(sheetPixel(sheet, x, y)));
	return image;
}

TEST(FontSheetTest, TextureImageClearsTheMarkersAndKeepsTheInk)
{
	test::pinFonts();
	IrrlichtDevice* device = test::createNullDevice();
	SVexelFontDescription font;
	ASSERT_TRUE(CVexelFontManager::parseDescription("#fnt_12;x;Arial;Normal;Normal;False", font));
	SVexelFontSheet sheet;
	ASSERT_TRUE(CVexelFontManager::renderSheet(font, sheet));
	video::IImage* image = CVexelFontManager::createTextureImage(device->getVideoDriver(), sheet);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(video::ECF_A8R8G8B8, image->getColorFormat());
	ASSERT_EQ(sheet.Width, image->getDimension().Width);
	ASSERT_EQ(sheet.Height, image->getDimension().Height);
	u32 ink = 0;
	u32 mismatches = 0;
	for (u32 y = 0; y < sheet.Height; ++y)
		for (u32 x = 0; x < sheet.Width; ++x)
		{
			const u32 in = sheetPixel(sheet, x, y);
			// Legend, corner markers and background all become fully transparent, since they would
			// otherwise show up as coloured dots or black boxes around the text.
			const bool marker = in == 0xFFFFFF00u || in == 0xFFFF0000u || in == 0xFF000000u;
			const u32 expected = marker ? 0u : in;
			ink += expected != 0;
			// Differences are counted and checked once after the loop, so a wrong image gives one
			// failure and not one for each pixel.
			mismatches += image->getPixel(x, y).color != expected;
		}
	EXPECT_EQ(0u, mismatches);
	EXPECT_GT(ink, 1000u);
	const core::rect<s32> a = sheet.Glyphs['A' - 32];
	EXPECT_EQ(0u, image->getPixel(a.UpperLeftCorner.X, a.UpperLeftCorner.Y).color);
	EXPECT_EQ(0u, image->getPixel(a.LowerRightCorner.X, a.LowerRightCorner.Y).color);
	image->drop();
	// A copy with one pixel too few no longer matches its own width and height and must be
	// refused. The whole sheet is kept for the next check, where only the driver is missing.
	SVexelFontSheet cut = sheet;
	cut.Pixels.pop_back();
	EXPECT_EQ(nullptr, CVexelFontManager::createTextureImage(device->getVideoDriver(), cut));
	EXPECT_EQ(nullptr, CVexelFontManager::createTextureImage(0, sheet));
	device->drop();
}

// The font made straight from the glyphs measures, places and maps characters as Irrlicht's own bitmap
// font reader does with the same sheet written to a file, so overlays lay out and draw the same text.
TEST(FontSheetTest, FontMatchesIrrlichtsReaderOfTheSameSheet)
{
	test::pinFonts();
	// mkdtemp writes the real name over the six X characters, so this has to be a writable array
	// and not a pointer to a literal.
	c8 folder[] = "/tmp/prismora-font-test-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(folder));
	const c8* const descriptions[] = { "#fnt_10;x;Arial;Normal;Normal;False", "#fnt_24;x;Arial;Normal;Bold;False",
		"#fnt_9;x;Times New Roman;Italic;Normal;False" };
	const wchar_t* const texts[] = { L"", L"A", L"Hello, world", L"two\nlines\r\nand\rthree", L"\u00dc\u00e9\u05d0 x",
		L"\u4e2d\uffff", L"  spaced  ", L"\n", L"tab\there" };
	for (const c8* description : descriptions)
	{
		SCOPED_TRACE(description);
		// Irrlicht keeps fonts by file name, and each round writes the same sheet.png, so a shared
		// device would hand back the first round's font.
		IrrlichtDevice* device = test::createNullDevice();
		video::IVideoDriver* driver = device->getVideoDriver();
		gui::IGUIEnvironment* gui = device->getGUIEnvironment();
		SVexelFontDescription font;
		ASSERT_TRUE(CVexelFontManager::parseDescription(description, font));
		SVexelFontSheet sheet;
		ASSERT_TRUE(CVexelFontManager::renderSheet(font, sheet));
		// PNG keeps each pixel exact; a lossy format would blur the marker colours the reader
		// searches for.
		const io::path file = io::path(folder) + "/sheet.png";
		video::IImage* image = createSheetImage(driver, sheet);
		ASSERT_TRUE(driver->writeImageToFile(image, file));
		image->drop();
		gui::IGUIFont* theirs = gui->getFont(file);
		ASSERT_NE(nullptr, theirs);
		CVexelFontManager* manager = new CVexelFontManager(driver, gui);
		gui::IGUIFont* ours = manager->getFont(description);
		// The font is used after its manager is gone, because the GUI environment holds it.
		manager->drop();
		ASSERT_NE(nullptr, ours);
		// The static casts below check nothing themselves and are only valid for a bitmap font.
		ASSERT_EQ(gui::EGFT_BITMAP, ours->getType());

		gui::IGUISpriteBank* theirBank = static_cast<gui::IGUIFontBitmap*>(theirs)->getSpriteBank();
		gui::IGUISpriteBank* ourBank = static_cast<gui::IGUIFontBitmap*>(ours)->getSpriteBank();
		// Equal counts come first, as the loop uses an index from our bank on theirs.
		ASSERT_EQ(theirBank->getPositions().size(), ourBank->getPositions().size());
		for (u32 i = 0; i < ourBank->getPositions().size(); ++i)
			ASSERT_EQ(theirBank->getPositions()[i], ourBank->getPositions()[i]) << "glyph " << i;
		ASSERT_EQ(theirBank->getSprites().size(), ourBank->getSprites().size());
		ASSERT_EQ(1u, ourBank->getTextureCount());
		EXPECT_EQ(theirBank->getTexture(0)->getSize(), ourBank->getTexture(0)->getSize());
		for (const wchar_t* text : texts)
		{
			EXPECT_EQ(theirs->getDimension(text), ours->getDimension(text)) << core::stringc(text).c_str();
			// The positions include one left of the text and some past the end of the short texts,
			// where both fonts must give the same answer for a miss.
			for (s32 x : { -1, 0, 1, 5, 17, 60, 400 })
				EXPECT_EQ(theirs->getCharacterFromPos(text, x), ours->getCharacterFromPos(text, x))
					<< core::stringc(text).c_str() << " at " << x;
			for (const wchar_t* c = text; *c; ++c)
				EXPECT_EQ(static_cast<gui::IGUIFontBitmap*>(theirs)->getSpriteNoFromChar(c),
					static_cast<gui::IGUIFontBitmap*>(ours)->getSpriteNoFromChar(c)) << static_cast<u32>(*c);
		}
		// Kerning is set last, since it stays on the fonts and would alter the measurements above.
		theirs->setKerningWidth(2);
		ours->setKerningWidth(2);
		EXPECT_EQ(theirs->getDimension(L"kerned text"), ours->getDimension(L"kerned text"));
		EXPECT_EQ(theirs->getKerningWidth(L"a", L"b"), ours->getKerningWidth(L"a", L"b"));
		device->drop();
		remove(file.c_str());
	}
	// rmdir removes only an empty folder, which is why each round deletes its sheet file.
	rmdir(folder);
}

class FontManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		test::pinFonts();
		Device = test::createNullDevice();
		Driver = Device->getVideoDriver();
		Gui = Device->getGUIEnvironment();
	}
	void TearDown() override { Device->drop(); }

	// Each call uses a new manager, so a font shared between two calls must have been found
	// through the environment or driver, not in the manager. The caller gets no reference of its
	// own and must grab the font to outlive the environment's hold.
	gui::IGUIFont* request(const c8* description)
	{
		CVexelFontManager* manager = new CVexelFontManager(Driver, Gui);
		gui::IGUIFont* font = manager->getFont(description);
		manager->drop();
		return font;
	}

	IrrlichtDevice* Device;
	video::IVideoDriver* Driver;
	gui::IGUIEnvironment* Gui;
};

TEST_F(FontManagerTest, RendersABitmapFontWithTheGlyphMetrics)
{
	gui::IGUIFont* font = request("#fnt_10;Default;Arial;Normal;Normal;False");
	ASSERT_NE(nullptr, font);
	EXPECT_EQ(gui::EGFT_BITMAP, font->getType());
	EXPECT_NE(Gui->getBuiltInFont(), font);
	const core::dimension2d<u32> a = font->getDimension(L"A");
	// Width and height follow from the face at 13 pixels: 'A' advances 9, so two take 18, and
	// ascent 12 plus descent 3 give 15.
	EXPECT_EQ(9u, a.Width);
	EXPECT_EQ(15u, a.Height);
	EXPECT_EQ(18u, font->getDimension(L"AA").Width);
	// A character of the sheet beyond ASCII maps to its own glyph.
	EXPECT_GT(font->getDimension(L"\u00e9").Width, 0u);
	// No sheet file was written anywhere: the font came from memory.
	EXPECT_FALSE(Device->getFileSystem()->existFile("prismora_Arial_10_f_f.bmp"));
}

TEST_F(FontManagerTest, SameDescriptionSharesOneFontUnderItsKey)
{
	gui::IGUIFont* first = request("#fnt_10;Default;Arial;Normal;Normal;False");
	ASSERT_NE(nullptr, first);
	const u32 textures = Driver->getTextureCount();
	EXPECT_EQ(first, request("  #FNT_10;DEFAULT;ARIAL;normal;normal;false\n"));
	// Only the display name differs: the same sheet.
	EXPECT_EQ(first, request("#fnt_10;Other;Arial;Normal;Normal;False"));
	// An unchanged count shows that the two repeated requests did not upload another sheet.
	EXPECT_EQ(textures, Driver->getTextureCount());
	const core::stringc key = CVexelFontManager::makeKey("#fnt_10;Default;Arial;Normal;Normal;False");
	EXPECT_EQ(first, CFontLookup::find(Gui, key));
	EXPECT_EQ(first, Gui->getFont(io::path(key)));
	// The texture carries the key; no sheet name was ever used for one.
	EXPECT_NE(nullptr, Driver->findTexture(io::path(key)));
	EXPECT_EQ(nullptr, Driver->findTexture("prismora_Arial_10_f_f.bmp"));
	EXPECT_NE(first, request("#fnt_10;Default;Arial;Normal;Bold;False"));
}

// Clearing the environment's elements forgets the fonts but not their sprite banks and textures: a font
// asked for again is made again, beside the old one, which whoever still holds it keeps using.
TEST_F(FontManagerTest, FontsAreMadeAgainAfterTheElementsAreCleared)
{
	gui::IGUIFont* first = request("#fnt_10;Default;Arial;Normal;Normal;False");
	ASSERT_NE(nullptr, first);
	// Clearing the environment releases its hold on the font, so without this reference first
	// would dangle. Holding it also keeps its address from being used again, which makes the
	// pointer comparison below meaningful.
	first->grab();
	const core::dimension2d<u32> size = first->getDimension(L"Hello");
	Gui->clear();
	EXPECT_EQ(nullptr, CFontLookup::find(Gui, CVexelFontManager::makeKey("#fnt_10;Default;Arial;Normal;Normal;False")));
	gui::IGUIFont* again = request("#fnt_10;Default;Arial;Normal;Normal;False");
	ASSERT_NE(nullptr, again);
	EXPECT_NE(first, again);
	EXPECT_EQ(size, again->getDimension(L"Hello"));
	EXPECT_EQ(size, first->getDimension(L"Hello"));
	EXPECT_NE(static_cast<gui::IGUIFontBitmap*>(first)->getSpriteBank(),
		static_cast<gui::IGUIFontBitmap*>(again)->getSpriteBank());
	EXPECT_EQ(1u, static_cast<gui::IGUIFontBitmap*>(first)->getSpriteBank()->getTextureCount());
	first->drop();
}

TEST_F(FontManagerTest, BadDescriptionsGiveNoFont)
{
	EXPECT_EQ(nullptr, request("#fnt_10;Default;Arial"));
	EXPECT_EQ(nullptr, request("#fnt_0;Default;Arial;Normal;Normal;False"));
	EXPECT_EQ(nullptr, request(0));
	// A manager can be made without a GUI environment, but even a good description then gives no
	// font.
	CVexelFontManager* manager = new CVexelFontManager(Driver, 0);
	EXPECT_EQ(nullptr, manager->getFont("#fnt_10;Default;Arial;Normal;Normal;False"));
	manager->drop();
}

} // namespace
} // namespace prismora
