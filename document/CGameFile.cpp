/*
 * Tells whether a file is a published game, a bare document, empty or something else, and opens
 * the document inside it. Call examine first: it fills the settings whose offset and length
 * openDocument then turns into a read file over the same source.
 */
#include "document/CGameFile.h"

#include "document/CVexelDeserializer.h"

#include <cstring>

using namespace irr;

namespace prismora
{

E_GAME_FILE_KIND CGameFile::examine(io::IReadFile* file, SPlayerSettings& outSettings)
{
	outSettings = SPlayerSettings();
	if (!file || file->getSize() <= 0)
		return GAME_FILE_EMPTY;
	if (outSettings.readFrom(file))
		return GAME_FILE_PUBLISHED;
	c8 magic[4] = { 0, 0, 0, 0 };
	// Looking for the record may have moved the position, and the magic counts only at byte 0.
	file->seek(0);
	const bool isDocument = file->read(magic, 4) == 4 &&
		(memcmp(magic, VEXEL_MAGIC, 4) == 0 || memcmp(magic, VEXEL_MAGIC_ALT, 4) == 0);
	file->seek(0);
	if (!isDocument)
		return GAME_FILE_OTHER;
	outSettings.DocumentOffset = 0;
	outSettings.DocumentLength = static_cast<u32>(core::min_<long>(file->getSize(), 0xffffffffL));
	return GAME_FILE_DOCUMENT;
}

io::IReadFile* CGameFile::openDocument(io::IReadFile* file, const SPlayerSettings& settings,
	io::IFileSystem* fileSystem)
{
	if (!file || !fileSystem || settings.DocumentLength == 0)
		return 0;
	const long size = file->getSize();
	if (static_cast<long>(settings.DocumentOffset) >= size)
		return 0;
	if (!settings.Valid)
	{
		// The caller drops the result in both cases, so the shared file needs an extra reference.
		file->grab();
		return file;
	}
	// A length that runs past the file would make reads stop without reaching the end: clamp it.
	const long length = core::min_<long>(settings.DocumentLength, size - settings.DocumentOffset);
	file->seek(static_cast<long>(settings.DocumentOffset));
	return fileSystem->createLimitReadFile("archive", file, static_cast<long>(settings.DocumentOffset), length);
}

} // namespace prismora
