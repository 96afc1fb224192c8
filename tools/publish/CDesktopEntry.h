#ifndef PRISMORA_C_DESKTOP_ENTRY_H
#define PRISMORA_C_DESKTOP_ENTRY_H

#include <string>
#include <vector>

namespace prismora
{

//! The desktop entry of a published game (GAME.desktop) and its icon (GAME.png), written beside it.
class CDesktopEntry
{
public:
	//! Writes both for the game at gamePath, named name, the icon made from the image at iconPath (any
	//! format Irrlicht reads) or, when empty, our own.
	/** \param written the files written, in order.
	\return false with why in error: an image that does not load, a path a desktop entry cannot name, a
	file that cannot be written (nothing is left half-written). */
	static bool write(const std::string& gamePath, const std::string& name, const std::string& iconPath,
		std::vector<std::string>& written, std::string& error);

	//! The entry's text for a game at the absolute path game with the icon at icon.
	static std::string makeEntry(const std::string& name, const std::string& game, const std::string& icon);
	//! A path as one argument of an Exec key: quoted, with the characters the format reserves escaped.
	static std::string quoteExecArgument(const std::string& path);
	//! A value as a desktop entry's string (backslash escapes; control characters become spaces).
	static std::string escapeValue(const std::string& value);
};

} // namespace prismora

#endif
