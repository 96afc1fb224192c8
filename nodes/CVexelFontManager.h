#ifndef PRISMORA_C_VEXEL_FONT_MANAGER_H
#define PRISMORA_C_VEXEL_FONT_MANAGER_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! A font description "#fnt_size;display name;face;style;weight;underline", parsed.
struct SVexelFontDescription
{
	SVexelFontDescription() : Points(0), Italic(false), Bold(false), Underline(false) {}

	irr::s32 Points;
	irr::core::stringc DisplayName;
	irr::core::stringc FaceName;
	bool Italic;
	bool Bold;
	//! Parsed, never applied.
	bool Underline;
};

//! A rendered font sheet in Irrlicht's bitmap font layout, 32-bit ARGB, row-major, top row first.
struct SVexelFontSheet
{
	SVexelFontSheet() : Width(0), Height(0), GlyphCount(0), LineHeight(0) {}

	irr::u32 Width;
	irr::u32 Height;
	irr::u32 GlyphCount;
	irr::s32 LineHeight;
	std::vector<irr::u32> Pixels;
	//! Cell of each glyph (code 32 + index): top-left and size without the spacing column.
	std::vector<irr::core::rect<irr::s32> > Glyphs;
};

//! Renders the system fonts that font descriptions name into bitmap fonts of the GUI environment.
/** Created for one request. The font is looked up under its key first; a new one is rendered with
fontconfig and FreeType into a sheet whose image becomes the font's texture, named by the key (no file
is written or read), and registered under the key. */
class CVexelFontManager : public virtual irr::IReferenceCounted
{
public:
	//! Grabs both; either may be 0.
	CVexelFontManager(irr::video::IVideoDriver* driver, irr::gui::IGUIEnvironment* environment);
	~CVexelFontManager() override;

	//! The font of a description, rendered on first use; 0 when it cannot be parsed or rendered.
	//! Not grabbed: the GUI environment keeps it.
	irr::gui::IGUIFont* getFont(const irr::c8* description);

	//! Description trimmed and lower-cased (ASCII): the name the font is kept under.
	static irr::core::stringc makeKey(const irr::c8* description);
	//! Parses a description (a leading "#fnt_" is optional); false with fewer than six fields or a size
	//! that is not positive.
	static bool parseDescription(const irr::c8* description, SVexelFontDescription& out);
	//! The face name with every character outside [A-Za-z0-9 _-] replaced by '_'; when any was
	//! replaced, a hash of the original follows so that different faces keep different names.
	static irr::core::stringc sanitizeFaceName(const irr::core::stringc& faceName);
	//! "prismora_<face>_<size>_<t|f bold>_<t|f italic>.bmp".
	static irr::core::stringc makeSheetName(const SVexelFontDescription& font);
	//! Renders the sheet of a font; false when no face can be opened or not one glyph fits.
	static bool renderSheet(const SVexelFontDescription& font, SVexelFontSheet& out);
	//! The sheet as the font's texture image (the caller drops it): markers and background transparent,
	//! ink as it is. 0 without a driver or for a sheet whose pixels do not fill it.
	static irr::video::IImage* createTextureImage(irr::video::IVideoDriver* driver, const SVexelFontSheet& sheet);

private:
	irr::video::IVideoDriver* Driver;
	irr::gui::IGUIEnvironment* Environment;
};

} // namespace prismora

#endif
