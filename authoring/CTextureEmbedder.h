#ifndef PRISMORA_C_TEXTURE_EMBEDDER_H
#define PRISMORA_C_TEXTURE_EMBEDDER_H

#include "document/CVexelDocument.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Puts the image files behind loaded textures into a document being built: each texture is renamed in
//! the driver to the name it is embedded under, so the materials that use it are written with that name.
class CTextureEmbedder
{
public:
	//! The files are appended to embeddedFiles; driver is not grabbed and must outlive the embedder.
	CTextureEmbedder(irr::video::IVideoDriver* driver, std::vector<SVexelEmbeddedFile>& embeddedFiles);

	//! Embeds the bytes of sourceFile under its file name (without folder) and renames texture to it.
	//! A file of the same name and bytes already embedded is shared; one with other bytes gets a
	//! numbered name ("wall-2.png"). False with a message naming the file when it cannot be read.
	bool embed(irr::video::ITexture* texture, const std::string& sourceFile, irr::core::stringc& error);

	//! Reads a whole file; false when it cannot be opened or read.
	static bool readFile(const std::string& path, std::vector<irr::u8>& bytes);
	//! The part of a path after its last slash (or backslash).
	static std::string baseName(const std::string& path);

private:
	irr::video::IVideoDriver* Driver;
	std::vector<SVexelEmbeddedFile>& Files;
};

} // namespace prismora

#endif
