#ifndef PRISMORA_C_GAME_FILE_H
#define PRISMORA_C_GAME_FILE_H

#include "document/SPlayerSettings.h"

#include <irrlicht.h>

namespace prismora
{

//! What a file given to the player or a tool holds.
enum E_GAME_FILE_KIND
{
	//! A player program, a document and a settings record at the very end.
	GAME_FILE_PUBLISHED,
	//! A scene document on its own (a document header at byte 0).
	GAME_FILE_DOCUMENT,
	//! Zero bytes.
	GAME_FILE_EMPTY,
	//! Neither a published game nor a document.
	GAME_FILE_OTHER
};

//! Finds the document in a file: the part a published game's settings record names, or a bare document.
/** The player, the publish tool and the overview share this, so all three see the same document. */
class CGameFile
{
public:
	//! Reads the settings record at the end of file, else looks for a document header at byte 0. A
	//! published game gets its record; every other kind gets the defaults (Valid false), a bare document
	//! with the whole file as its document.
	static E_GAME_FILE_KIND examine(irr::io::IReadFile* file, SPlayerSettings& outSettings);

	//! A read file over the document that settings (from examine) place in file: a window named "archive"
	//! for a published game, its length clamped to the file; for a bare document the file itself, so that
	//! its file references resolve next to it. 0 when the document would start at or past the end of the
	//! file, or is empty. The caller drops the result.
	static irr::io::IReadFile* openDocument(irr::io::IReadFile* file, const SPlayerSettings& settings,
		irr::io::IFileSystem* fileSystem);
};

} // namespace prismora

#endif
