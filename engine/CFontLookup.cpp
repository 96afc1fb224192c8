/*
 * Names are matched to fonts through one element among the GUI root's children, so the lookup
 * class keeps no state of its own. Looking up and registering both scan those children for its
 * type id, but only registering creates the element when it is absent. Entries are never removed
 * singly; the element's destructor releases every font together. Fetching a font's texture uses
 * none of this.
 */
#include "engine/CFontLookup.h"

using namespace irr;

namespace prismora
{

namespace
{
const gui::EGUI_ELEMENT_TYPE REGISTRY_TYPE = static_cast<gui::EGUI_ELEMENT_TYPE>(MAKE_IRR_ID('p', 'f', 'n', 't'));

//! The hidden element that holds the names.
class CFontRegistryElement : public gui::IGUIElement
{
public:
	CFontRegistryElement(gui::IGUIEnvironment* environment, gui::IGUIElement* parent)
		: IGUIElement(REGISTRY_TYPE, environment, parent, -1, core::rect<s32>(0, 0, 0, 0))
	{
		setVisible(false);
		setTabStop(false);
		// Irrlicht's saveGUI skips sub-elements, so the registry stays out of saved layouts.
		setSubElement(true);
	}

	~CFontRegistryElement() override
	{
		for (u32 i = 0; i < Fonts.size(); ++i)
			Fonts[i]->drop();
	}

	// GUIElementTypeNames has no entry for this type.
	const c8* getTypeName() const override { return "prismoraFontRegistry"; }

	gui::IGUIFont* find(const core::stringc& name) const
	{
		for (u32 i = 0; i < Names.size(); ++i)
			if (Names[i] == name)
				return Fonts[i];
		return 0;
	}

	void add(const core::stringc& name, gui::IGUIFont* font)
	{
		// This reference keeps the font alive while it is listed; the destructor's drop balances
		// it.
		font->grab();
		Names.push_back(name);
		Fonts.push_back(font);
	}

private:
	// Parallel arrays: Names[i] belongs to Fonts[i], so both must grow together.
	core::array<core::stringc> Names;
	core::array<gui::IGUIFont*> Fonts;
};

CFontRegistryElement* findRegistry(gui::IGUIEnvironment* environment, bool create)
{
	if (!environment || !environment->getRootGUIElement())
		return 0;
	gui::IGUIElement* root = environment->getRootGUIElement();
	const core::list<gui::IGUIElement*>& children = root->getChildren();
	for (core::list<gui::IGUIElement*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		if ((*it)->getType() == REGISTRY_TYPE)
			return static_cast<CFontRegistryElement*>(*it);
	if (!create)
		return 0;
	CFontRegistryElement* registry = new CFontRegistryElement(environment, root);
	registry->drop(); // the root holds it
	return registry;
}

} // namespace

gui::IGUIFont* CFontLookup::find(gui::IGUIEnvironment* environment, const core::stringc& name)
{
	CFontRegistryElement* registry = findRegistry(environment, false);
	return registry ? registry->find(name) : 0;
}

bool CFontLookup::add(gui::IGUIEnvironment* environment, const core::stringc& name, gui::IGUIFont* font)
{
	// Tested before the registry is fetched, so a refused call creates no element.
	if (!font || name.size() == 0)
		return false;
	CFontRegistryElement* registry = findRegistry(environment, true);
	if (!registry)
		return false;
	// Registering a name again fails even with the same font.
	if (registry->find(name))
		return false;
	registry->add(name, font);
	environment->addFont(io::path(name), font);
	return true;
}

video::ITexture* CFontLookup::getTexture(gui::IGUIFont* font)
{
	// The type test must precede the downcast to IGUIFontBitmap below.
	if (!font || font->getType() != gui::EGFT_BITMAP)
		return 0;
	gui::IGUISpriteBank* bank = static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank();
	// A font spread over several textures yields only its first.
	return bank && bank->getTextureCount() > 0 ? bank->getTexture(0) : 0;
}

} // namespace prismora
