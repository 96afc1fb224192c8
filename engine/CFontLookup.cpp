#include "engine/CFontLookup.h"

#include "engine/CImageHeaderCheck.h"

#include <cstring>
#include <vector>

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
		font->grab();
		Names.push_back(name);
		Fonts.push_back(font);
	}

private:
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

u32 crc32(const u8* data, u32 size)
{
	u32 table[256];
	for (u32 i = 0; i < 256; ++i)
	{
		u32 c = i;
		for (u32 k = 0; k < 8; ++k)
			c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
		table[i] = c;
	}
	u32 crc = 0xFFFFFFFFu;
	for (u32 i = 0; i < size; ++i)
		crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
	return crc ^ 0xFFFFFFFFu;
}

void put16(std::vector<u8>& out, u32 value)
{
	out.push_back(static_cast<u8>(value));
	out.push_back(static_cast<u8>(value >> 8));
}

void put32(std::vector<u8>& out, u32 value)
{
	put16(out, value & 0xFFFF);
	put16(out, value >> 16);
}

//! A zip archive holding one stored (uncompressed) file.
std::vector<u8> makeStoredZip(const core::stringc& name, const u8* data, u32 size)
{
	const u32 crc = crc32(data, size);
	std::vector<u8> zip;
	zip.reserve(size + 2 * name.size() + 100);
	put32(zip, 0x04034b50); // local file header
	put16(zip, 10);
	put16(zip, 0);
	put16(zip, 0); // stored
	put16(zip, 0);
	put16(zip, 0x21); // 1980-01-01
	put32(zip, crc);
	put32(zip, size);
	put32(zip, size);
	put16(zip, name.size());
	put16(zip, 0);
	zip.insert(zip.end(), name.c_str(), name.c_str() + name.size());
	zip.insert(zip.end(), data, data + size);
	const u32 directory = static_cast<u32>(zip.size());
	put32(zip, 0x02014b50); // central directory entry
	put16(zip, 20);
	put16(zip, 10);
	put16(zip, 0);
	put16(zip, 0);
	put16(zip, 0);
	put16(zip, 0x21);
	put32(zip, crc);
	put32(zip, size);
	put32(zip, size);
	put16(zip, name.size());
	put16(zip, 0);
	put16(zip, 0);
	put16(zip, 0);
	put16(zip, 0);
	put32(zip, 0);
	put32(zip, 0); // local header offset
	zip.insert(zip.end(), name.c_str(), name.c_str() + name.size());
	const u32 directorySize = static_cast<u32>(zip.size()) - directory;
	put32(zip, 0x06054b50); // end of central directory
	put16(zip, 0);
	put16(zip, 0);
	put16(zip, 1);
	put16(zip, 1);
	put32(zip, directorySize);
	put32(zip, directory);
	put16(zip, 0);
	return zip;
}
} // namespace

gui::IGUIFont* CFontLookup::find(gui::IGUIEnvironment* environment, const core::stringc& name)
{
	CFontRegistryElement* registry = findRegistry(environment, false);
	return registry ? registry->find(name) : 0;
}

bool CFontLookup::add(gui::IGUIEnvironment* environment, const core::stringc& name, gui::IGUIFont* font)
{
	if (!font || name.size() == 0)
		return false;
	CFontRegistryElement* registry = findRegistry(environment, true);
	if (!registry)
		return false;
	if (registry->find(name))
		return false;
	registry->add(name, font);
	environment->addFont(io::path(name), font);
	return true;
}

gui::IGUIFont* CFontLookup::loadFromMemory(gui::IGUIEnvironment* environment, const core::stringc& fileName,
	const void* data, u32 size)
{
	if (!environment || !environment->getFileSystem() || !data || size == 0 || fileName.size() == 0 ||
		fileName.size() > 0xFFFF)
		return 0;
	// The environment hands the file to the driver's image loaders: the bytes pass the same check as
	// every other image file first.
	core::stringc reason;
	if (!CImageHeaderCheck::check(static_cast<const u8*>(data), size, io::path(fileName), reason))
		return 0;
	io::IFileSystem* fileSystem = environment->getFileSystem();
	const std::vector<u8> zip = makeStoredZip(fileName, static_cast<const u8*>(data), size);
	u8* copy = new u8[zip.size()];
	memcpy(copy, zip.data(), zip.size());
	io::IReadFile* file = fileSystem->createMemoryReadFile(copy, static_cast<s32>(zip.size()),
		io::path(core::stringc("prismora-memory-") + fileName + ".zip"), true);
	if (!file)
	{
		delete[] copy;
		return 0;
	}
	io::IFileArchive* archive = 0;
	const bool added = fileSystem->addFileArchive(file, false, true, io::EFAT_ZIP, "", &archive);
	file->drop();
	if (!added || !archive)
		return 0;
	gui::IGUIFont* font = environment->getFont(io::path(fileName));
	// The texture is made; the bytes are no longer needed.
	fileSystem->removeFileArchive(archive);
	return font;
}

video::ITexture* CFontLookup::getTexture(gui::IGUIFont* font)
{
	if (!font || font->getType() != gui::EGFT_BITMAP)
		return 0;
	gui::IGUISpriteBank* bank = static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank();
	return bank && bank->getTextureCount() > 0 ? bank->getTexture(0) : 0;
}

} // namespace prismora
