/*
 * Copies image files into the caller's list of embedded files and makes the driver's textures
 * carry the names they were embedded under. embed reads the file first, then tries its base name
 * and numbered variants until one fits, and only then appends and renames, so a failed read
 * changes neither list nor texture.
 */
#include "authoring/CTextureEmbedder.h"

#include "document/VexelTags.h"

#include <fstream>
#include <iterator>

using namespace irr;

namespace prismora
{

CTextureEmbedder::CTextureEmbedder(video::IVideoDriver* driver, std::vector<SVexelEmbeddedFile>& embeddedFiles)
	: Driver(driver), Files(embeddedFiles)
{
}

std::string CTextureEmbedder::baseName(const std::string& path)
{
	const size_t slash = path.find_last_of("/\\");
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CTextureEmbedder::readFile(const std::string& path, std::vector<u8>& bytes)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
}

bool CTextureEmbedder::embed(video::ITexture* texture, const std::string& sourceFile, core::stringc& error)
{
	std::vector<u8> bytes;
	if (!readFile(sourceFile, bytes) || bytes.empty())
	{
		error = ("cannot read the image file " + sourceFile).c_str();
		return false;
	}
	std::string name = baseName(sourceFile);
	const size_t dot = name.find_last_of('.');
	// A name whose only dot comes first is all stem: ".png" is followed by ".png-2".
	const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
	const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
	for (u32 number = 2;; ++number)
	{
		const SVexelEmbeddedFile* same = 0;
		for (const SVexelEmbeddedFile& file : Files)
			if (file.Name == name.c_str())
				same = &file;
		// A texture of the driver already known by that name is another image unless it is this one.
		video::ITexture* holder = Driver ? Driver->findTexture(name.c_str()) : 0;
		// An entry already in the list decides by its bytes alone; the driver is asked only when
		// there is none.
		if (same ? same->Bytes == bytes : (!holder || holder == texture))
		{
			if (!same)
				Files.push_back({ VEXEL_EMBEDDED_TEXTURE, name.c_str(), bytes });
			break;
		}
		// Built from the stem each time, so "wall-2.png" is followed by "wall-3.png".
		name = stem + "-" + std::to_string(number) + extension;
	}
	if (Driver && texture && texture->getName().getPath() != name.c_str())
		Driver->renameTexture(texture, name.c_str());
	return true;
}

} // namespace prismora
