/*
 * Holds the wording of prismora-publish's help as one constant page: synopsis, description, option
 * table, closing notes and related pages. The tool's usage() hands the page to
 * CManualPage::formatHelp, and the result serves both --help and the longer error messages. The
 * table is text and drives no parsing: main() compares option names itself, so adding or changing
 * an option means editing both places.
 */
#include "tools/publish/PublishManual.h"

namespace prismora
{

// The page is a static local, so it is built on the first call, and the reference stays good until
// the program ends. Callers share this one constant object and must not free it.
const SManualPage& getPublishManual()
{
	// Each option row gives the option, the placeholder of its value, its description and a
	// separator. The last is " " where a value follows ("--width N") and "" for a plain switch
	// such as --vsync, whose placeholder is empty too. The limits quoted in the rows, 1 to 16384
	// for the window and 254 bytes for the loading text, repeat checks made in main() and have to
	// be kept equal to them by hand.
	static const SManualPage page = {
		"prismora-publish",
		"make a scene document into a game of one executable",
		{ "prismora-publish DOCUMENT -o OUTPUT [--player PATH] [--portable] [--desktop-entry [--icon IMAGE]] [settings]",
			"prismora-publish --extract GAME -o DOCUMENT", "prismora-publish --print-settings GAME" },
		"Writes OUTPUT: the player's program part (without its debug information), then DOCUMENT, then the\n"
		"settings record, as one executable. DOCUMENT must load cleanly with the player's own reader\n"
		"(--force publishes it anyway). The player defaults to prismora-player beside this tool; any ELF\n"
		"player may be named, and a published game as the player contributes only its program part.\n"
		"\n"
		"Such a game needs the player's libraries installed (docs/playing-and-publishing.md lists them);\n"
		"with --portable it carries them and runs on other x86-64 Linux systems as one file.",
		"OPTIONS",
		"Options:",
		{
			{ "-o", "OUTPUT", "the game to write (with --extract, the document)", " " },
			{ "--player", "PATH", "the player to publish with (default: prismora-player beside this tool)", " " },
			{ "--width", "N", "window width, 1 to 16384 (default 640)", " " },
			{ "--height", "N", "window height, 1 to 16384 (default 480)", " " },
			{ "--fullscreen", "", "ask for full screen", "" },
			{ "--driver", "NAME", "null, software, burnings, direct3d8, direct3d9 or opengl (default\ndirect3d9, which draws with OpenGL on Linux)", " " },
			{ "--vsync", "", "wait for the screen's refresh", "" },
			{ "--stencil", "", "ask for a stencil buffer", "" },
			{ "--antialias", "", "smooth edges", "" },
			{ "--loading-text", "TEXT", "the text of the loading screen, at most 254 bytes", " " },
			{ "--loading-color", "0xAARRGGBB", "the background colour of the loading screen (its text is white)", " " },
			{ "--portable", "", "write one file that carries the player's libraries (all but the C library,\nOpenGL, the X11 client libraries and the sound server's) and unpacks them\ninto a private cache folder when run", "" },
			{ "--desktop-entry", "", "also write OUTPUT.desktop and the icon OUTPUT.png beside the game", "" },
			{ "--icon", "IMAGE", "the image the desktop entry's icon is made from (default: ours)", " " },
			{ "--name", "TEXT", "the desktop entry's name (default: the document's title, else OUTPUT's name)", " " },
			{ "--force", "", "publish a document that does not load cleanly, with a warning", "" },
			{ "--quiet", "", "say nothing on success", "" },
			{ "--extract", "GAME", "write back the document of a published game, byte for byte", " " },
			{ "--print-settings", "GAME", "show the settings record of a published game", " " },
			{ "--version", "", "print the version and exit", "" },
			{ "--help", "", "show this text", "" },
		},
		"Options that take a value accept --option=VALUE and --option VALUE.\n"
		"Exit codes: 0 done, 1 a file could not be read or written, 2 a refused input or a malformed option.",
		{
			"PORTABLE GAMES\n"
			"A portable game is a small shell script followed by a compressed archive of the game and its\n"
			"libraries. When run it checks the archive's SHA-256 sum, unpacks it once into\n"
			"$XDG_CACHE_HOME/prismora/SUM (~/.cache/prismora/SUM), a folder of mode 0700, checks every\n"
			"unpacked file against the sums it carries, and runs the game with the unpacked libraries.",
			"FILES\n"
			"playing-and-publishing.md in the documentation (/usr/share/doc/prismora-player) tells more.",
		},
		{ "prismora-player(1)", "prismora-scene(1)" },
	};
	return page;
}

} // namespace prismora
