#ifndef PRISMORA_C_PORTABLE_GAME_H
#define PRISMORA_C_PORTABLE_GAME_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! A published game as one file that runs without our libraries installed: a shell script that unpacks
//! the game and the libraries its player loads into a private cache folder and runs it there.
/** The script carries the SHA-256 sum of its archive, which names the cache folder
($XDG_CACHE_HOME/prismora/SUM), and the sum of every file in it. It unpacks only a verified archive, into
a fresh folder inside a folder of mode 0700 of the user's own, and runs only files whose sums match. */
class CPortableGame
{
public:
	//! Bundles game (a published game's bytes) with what playerPath loads (as ldd reports it) and the
	//! libraries the player opens when first needed (and what they load) into out.
	/** \param libraryCount how many libraries it carries.
	\param warnings a line for each library opened when needed that is not installed here, so not carried.
	\return false, with why in error, when a library is missing or a tool (ldd, tar, sha256sum) fails. */
	static bool make(const std::string& playerPath, const std::vector<irr::u8>& game, std::vector<irr::u8>& out,
		irr::u32& libraryCount, std::vector<std::string>& warnings, std::string& error);

	//! The sonames the player opens with dlopen when first needed, with what goes without each.
	static std::vector<std::pair<std::string, std::string>> getLazyLibraries();

	//! True for a library every desktop system provides and a game must take from it: the C library and
	//! its loader, OpenGL's, the X11 client libraries and the sound servers' clients.
	static bool isSystemLibrary(const std::string& soname);

	//! The libraries that ldd's report names: "soname path" pairs, those it could not find with an empty path.
	static std::vector<std::pair<std::string, std::string>> parseLddReport(const std::string& report);
};

} // namespace prismora

#endif
