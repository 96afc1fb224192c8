#ifndef PRISMORA_C_FONT_LOOKUP_H
#define PRISMORA_C_FONT_LOOKUP_H

#include <irrlicht.h>

namespace prismora
{

//! Font look-up by name without loading, and aliases.
/** Irrlicht's IGUIEnvironment::getFont loads a file whenever a name is not in its list, and cannot
rename an entry. The names registered here live in a hidden element under the GUI environment's root
element, so they last exactly as long as the environment's elements; each name is also added to the
environment's own font list, so getFont(name) finds the font too. */
class CFontLookup
{
public:
	//! The font registered under name, or 0; never touches the file system.
	static irr::gui::IGUIFont* find(irr::gui::IGUIEnvironment* environment, const irr::core::stringc& name);
	//! Registers font under name (also in the environment's font list); a name already used keeps its font.
	static bool add(irr::gui::IGUIEnvironment* environment, const irr::core::stringc& name, irr::gui::IGUIFont* font);
	//! The texture of a bitmap font, or 0.
	static irr::video::ITexture* getTexture(irr::gui::IGUIFont* font);
};

} // namespace prismora

#endif
