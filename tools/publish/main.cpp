// prismora-publish: joins a player, a scene document and a settings record into one executable game, and
// takes a published game apart again.
#include "document/CVexelDocument.h"
#include "platform/CModulePath.h"
#include "platform/CPosixReadFile.h"
#include "document/SPlayerSettings.h"
#include "tools/common/CElfStripper.h"
#include "tools/common/CManualPage.h"
#include "tools/publish/CDesktopEntry.h"
#include "tools/publish/CPortableGame.h"
#include "tools/publish/PublishManual.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Returns the text instead of printing it, so --help can send it to stdout while fail() puts it on
// stderr below an error.
std::string usage()
{
	return CManualPage::formatHelp(getPublishManual(), 24);
}

// The position of a name is the number stored in a game's settings record: --driver opengl stores
// 5, and describeDriver() indexes this table with the stored value. Reordering the names would
// change what existing games say, so new ones belong at the end.
const char* const DRIVER_NAMES[] = { "null", "software", "burnings", "direct3d8", "direct3d9", "opengl" };
// Taken from the array itself, so the name lookup, the listing and the range check in
// describeDriver() follow when a name is added.
const int DRIVER_COUNT = sizeof(DRIVER_NAMES) / sizeof(DRIVER_NAMES[0]);

//! "null, software, burnings, direct3d8, direct3d9, opengl".
std::string listDriverNames()
{
	std::string list;
	for (int n = 0; n < DRIVER_COUNT; ++n)
		list += std::string(n ? ", " : "") + DRIVER_NAMES[n];
	return list;
}

//! The stored driver and, where this platform has no such driver, what the player draws with instead:
//! "direct3d9, played with OpenGL". Values past the known ones are read as direct3d9.
std::string describeDriver(u8 stored)
{
	// A stored 9 is past the table's six entries and becomes 4, the place of direct3d9, so the
	// lookup below stays inside the array.
	const int known = stored < DRIVER_COUNT ? stored : 4;
	std::string text = DRIVER_NAMES[known];
	// 3 and 4 are the places of direct3d8 and direct3d9 in DRIVER_NAMES; they and the fallback
	// above depend on its order.
	if (known == 3 || known == 4)
		text += ", played with OpenGL";
	return text;
}

// Gives the code back unchanged, so a caller can report a problem and leave with "return
// fail(...)". Messages go to stderr, away from what --print-settings writes to stdout.
int fail(int code, const std::string& message)
{
	fprintf(stderr, "prismora-publish: %s\n", message.c_str());
	return code;
}

// Accepts text that is one number from start to end and lies within minimum and maximum, both
// included. On failure out keeps its old value.
bool parseNumber(const std::string& text, long long minimum, long long maximum, long long& out)
{
	// strtoll would turn empty text into 0 with nothing left over, which would pass wherever 0 is
	// allowed, as it is for --loading-color.
	if (text.empty())
		return false;
	char* end = 0;
	// strtoll reports overflow through errno but does not reset it on success, so an older error
	// would otherwise look like a bad number.
	errno = 0;
	// Base 0 lets the prefix choose the base: "640" is decimal, "0x280" is the same 640 in
	// hexadecimal, and "0640" is octal, which gives 416.
	const long long value = strtoll(text.c_str(), &end, 0);
	// The check of *end refuses trailing characters, as in "640px", where strtoll stops at the
	// 'p'.
	if (errno != 0 || *end != 0 || value < minimum || value > maximum)
		return false;
	out = value;
	return true;
}

//! What the reader could not read of a document, with its position; empty when it loads cleanly.
std::string checkDocument(const std::vector<u8>& bytes, std::string& title)
{
	// The player's own reader, with a device that draws nothing, so that what loads here loads there.
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	// This text counts as a report like any other, so without --force the document is refused. The
	// title stays empty then.
	if (!device)
		return "no device to read the document with";
	// The last argument, false, leaves the memory with the caller, so bytes must outlive the file
	// object. The cast is there because Irrlicht takes a pointer to non-const memory.
	io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(const_cast<u8*>(bytes.data()), static_cast<s32>(bytes.size()),
		"document", false);
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->load(file);
	// The report and title are copied into standard strings here, because the document that
	// supplies them is dropped right after.
	const std::string report = document->getLoadReport().c_str();
	title = document->getSettings().Title.c_str();
	// The document and the file were made through the device, so the device is released last.
	document->drop();
	file->drop();
	device->drop();
	return report;
}

//! True when both names lead to the same existing file.
bool sameFile(const std::string& a, const std::string& b)
{
	// Comparing device and inode numbers sees through different spellings, symbolic links and hard
	// links, which comparing the paths would miss. An output that does not exist yet makes stat
	// fail, and the answer is false.
	struct stat first, second;
	return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
		first.st_ino == second.st_ino;
}

//! Writes bytes beside path and renames them over it, so a failure leaves no half-written file.
bool writeWholeFile(const std::string& path, const std::vector<const std::vector<u8>*>& parts, mode_t mode,
	std::string& error)
{
	// The temporary file lies in the target's own folder because rename() cannot cross file
	// systems. mkstemp writes the chosen letters over the six X's, hence the writable,
	// zero-terminated copy.
	std::string temporary = path + ".XXXXXX";
	std::vector<char> name(temporary.begin(), temporary.end());
	name.push_back(0);
	const int fd = mkstemp(name.data());
	if (fd < 0)
	{
		error = "cannot create " + std::string(name.data()) + ": " + strerror(errno);
		return false;
	}
	// The name mkstemp settled on; chmod, rename and unlink below need this one and not the
	// pattern.
	temporary = name.data();
	FILE* out = fdopen(fd, "wb");
	// From here each step runs only while good is still true, yet the descriptor is closed on
	// every path.
	bool good = out != 0;
	for (const std::vector<u8>* part : parts)
		good = good && fwrite(part->data(), 1, part->size(), out) == part->size();
	// The order matters: fflush moves stdio's buffer to the kernel, then fsync asks for it to
	// reach the disk. Renaming before that could leave an incomplete file under the final name
	// after a crash.
	good = good && fflush(out) == 0 && fsync(fd) == 0;
	// fclose also closes fd, so close() is needed only when fdopen gave no stream. fclose stands
	// first in its expression so that it runs even after a failed write.
	if (out)
		good = (fclose(out) == 0) && good;
	else
		close(fd);
	// mkstemp creates the file with mode 0600. Callers pass 0755 for a game, which must be
	// executable, and 0644 for an extracted document.
	good = good && chmod(temporary.c_str(), mode) == 0;
	if (!good || rename(temporary.c_str(), path.c_str()) != 0)
	{
		error = "cannot write " + path + ": " + strerror(errno);
		unlink(temporary.c_str());
		return false;
	}
	return true;
}

//! The settings record of a published game and where its document is; false when bytes hold none.
bool readRecord(const std::vector<u8>& bytes, SPlayerSettings& settings)
{
	// The record is the last RECORD_SIZE bytes of a game. The size test comes first, as the
	// subtraction would wrap around for a shorter file.
	if (bytes.size() < SPlayerSettings::RECORD_SIZE ||
		!settings.parse(&bytes[bytes.size() - SPlayerSettings::RECORD_SIZE]))
		return false;
	// Offset and length come from the file itself. Callers cut the bytes at these positions
	// without another check, so they may use settings only when this function returned true.
	return settings.documentLiesWithin(bytes.size());
}

// Builds the one-line summary printed after publishing. Switches that are off leave no trace,
// while size, window mode, driver and loading screen are listed each time.
std::string describeSettings(const SPlayerSettings& settings)
{
	char text[512];
	snprintf(text, sizeof(text), "%d x %d, %s, %s, loading text \"%s\" on 0x%08X%s%s%s", settings.Width,
		settings.Height, settings.Fullscreen ? "full screen" : "windowed",
		describeDriver(settings.DriverType).c_str(), settings.LoadingText.c_str(),
		settings.LoadingColor.color, settings.VSync ? ", vsync" : "", settings.Stencil ? ", stencil" : "",
		settings.AntiAlias ? ", antialias" : "");
	return text;
}

std::string describeSize(size_t bytes)
{
	// Uses decimal megabytes: 999999 gives "999999 bytes" and 1500000 gives "1.5 MB".
	char text[32];
	if (bytes >= 1000000)
		snprintf(text, sizeof(text), "%.1f MB", bytes / 1e6);
	else
		snprintf(text, sizeof(text), "%zu bytes", bytes);
	return text;
}

//! --extract and --print-settings: the parts of a published game.
int takeApart(const std::string& gamePath, const std::string& outputPath, bool extract, bool quiet)
{
	// The whole game is read into memory, and both options go through the same record check before
	// anything is printed or written.
	std::vector<u8> game;
	std::string error;
	if (!CPosixReadFile::readAll(gamePath, game, error))
		return fail(1, error);
	SPlayerSettings settings;
	if (!readRecord(game, settings))
		return fail(2, gamePath + ": not a published game (no settings record at its end)");
	if (!extract)
	{
		printf("document: %u bytes at byte %u\n", settings.DocumentLength, settings.DocumentOffset);
		printf("window: %d x %d, %s\n", settings.Width, settings.Height,
			settings.Fullscreen ? "full screen" : "windowed");
		printf("driver: %s\n", describeDriver(settings.DriverType).c_str());
		printf("vsync: %s\nstencil: %s\nantialias: %s\n", settings.VSync ? "yes" : "no",
			settings.Stencil ? "yes" : "no", settings.AntiAlias ? "yes" : "no");
		printf("colour bits: %u\nz-buffer bits: %u\n", settings.ColorBits, settings.ZBufferBits);
		printf("loading colour: 0x%08X\nloading text: %s\n", settings.LoadingColor.color,
			settings.LoadingText.c_str());
		return 0;
	}
	// writeWholeFile() renames over its target, so without this test the game would be replaced by
	// its own document.
	if (sameFile(outputPath, gamePath))
		return fail(2, "-o " + outputPath + " is the game itself");
	// With an offset of 3000000 and a length of 5000 this copies bytes 3000000 to 3004999.
	// readRecord() has already checked the range against the file's size.
	const std::vector<u8> document(game.begin() + settings.DocumentOffset,
		game.begin() + settings.DocumentOffset + settings.DocumentLength);
	if (!writeWholeFile(outputPath, { &document }, 0644, error))
		return fail(1, error);
	if (!quiet)
		printf("wrote %s (%s): the document of %s\n", outputPath.c_str(), describeSize(document.size()).c_str(),
			gamePath.c_str());
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	std::string documentPath, outputPath, playerPath, gamePath;
	std::string iconPath, entryName;
	bool force = false, quiet = false, extract = false, printSettings = false, portable = false, desktopEntry = false;
	// Starts from the defaults of SPlayerSettings, which the options below overwrite. The colour
	// and z-buffer depths have no option, so each game published here gets 32 and 24.
	SPlayerSettings settings;
	settings.Valid = true;
	settings.ColorBits = 32;
	settings.ZBufferBits = 24;
	// Options are collected in one pass, and rules about combinations wait until after the loop so
	// that their order does not matter. --help and --version end the run as soon as they are met.
	for (int i = 1; i < argc; ++i)
	{
		std::string arg = argv[i];
		// "--name=VALUE" is "--name VALUE".
		std::string inlineValue;
		bool hasInlineValue = false;
		const size_t equals = arg.find('=');
		// Only arguments beginning with "--" are split, so a document called "a=b.vxl" keeps its
		// name. The cut is at the first '=': "--name=A=B" gives the value "A=B".
		if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos)
		{
			inlineValue = arg.substr(equals + 1);
			arg = arg.substr(0, equals);
			hasInlineValue = true;
		}
		// Fetches the current option's value: the inline one if there is one, else the next
		// argument, which moves i past it. Clearing hasInlineValue marks the value as used, which
		// the check at the loop's end relies on. The next argument is taken even when it begins
		// with '-'.
		auto value = [&](std::string& out) {
			if (hasInlineValue)
			{
				out = inlineValue;
				hasInlineValue = false;
				return true;
			}
			if (i + 1 >= argc)
				return false;
			out = argv[++i];
			return true;
		};
		std::string text;
		long long number = 0;
		if (arg == "--help" || arg == "-h")
		{
			fputs(usage().c_str(), stdout);
			return 0;
		}
		else if (arg == "--version")
		{
			puts("prismora-publish " PRISMORA_VERSION);
			return 0;
		}
		else if (arg == "-o" || arg == "--output")
		{
			if (!value(outputPath) || outputPath.empty())
				return fail(2, "-o needs a file name");
		}
		else if (arg == "--player")
		{
			if (!value(playerPath) || playerPath.empty())
				return fail(2, "--player needs a path");
		}
		else if (arg == "--extract" || arg == "--print-settings")
		{
			if (!value(gamePath) || gamePath.empty())
				return fail(2, arg + " needs a published game");
			(arg == "--extract" ? extract : printSettings) = true;
		}
		else if (arg == "--width" || arg == "--height")
		{
			// The range check makes the later cast to s32 lossless.
			if (!value(text) || !parseNumber(text, 1, 16384, number))
				return fail(2, arg + " needs a whole number from 1 to 16384");
			(arg == "--width" ? settings.Width : settings.Height) = static_cast<s32>(number);
		}
		else if (arg == "--fullscreen")
			settings.Fullscreen = true;
		else if (arg == "--vsync")
			settings.VSync = true;
		else if (arg == "--stencil")
			settings.Stencil = true;
		else if (arg == "--antialias")
			settings.AntiAlias = true;
		else if (arg == "--portable")
			portable = true;
		else if (arg == "--desktop-entry")
			desktopEntry = true;
		else if (arg == "--icon")
		{
			if (!value(iconPath) || iconPath.empty())
				return fail(2, "--icon needs an image");
		}
		else if (arg == "--name")
		{
			if (!value(entryName) || entryName.empty())
				return fail(2, "--name needs a text");
		}
		else if (arg == "--force")
			force = true;
		else if (arg == "--quiet")
			quiet = true;
		else if (arg == "--driver")
		{
			if (!value(text))
				return fail(2, "--driver needs a name");
			// Names must match exactly, including case. The index found is what goes into the
			// record.
			int found = -1;
			for (int n = 0; n < DRIVER_COUNT; ++n)
				if (text == DRIVER_NAMES[n])
					found = n;
			if (found < 0)
				return fail(2, "unknown driver '" + text + "' (the drivers are " + listDriverNames() + ")");
			settings.DriverType = static_cast<u8>(found);
		}
		else if (arg == "--loading-text")
		{
			if (!value(text))
				return fail(2, "--loading-text needs a text");
			// size() counts bytes, not characters, so an accented letter in UTF-8 uses two or
			// more. The 254 in the message is written out and has to follow LOADING_TEXT_SIZE.
			if (text.size() > SPlayerSettings::LOADING_TEXT_SIZE - 1)
				return fail(2, "--loading-text is longer than 254 bytes");
			settings.LoadingText = text.c_str();
		}
		else if (arg == "--loading-color")
		{
			// The upper bound is the largest 32-bit value, so the cast to u32 keeps all bits. The
			// top byte is alpha: 0xFF000000 is opaque black.
			if (!value(text) || !parseNumber(text, 0, 0xffffffffLL, number))
				return fail(2, "--loading-color needs a colour such as 0xFF000000");
			settings.LoadingColor = video::SColor(static_cast<u32>(number));
		}
		else if (!arg.empty() && arg[0] == '-')
			return fail(2, "unknown option '" + arg + "'\n" + usage());
		else if (documentPath.empty())
			documentPath = arg;
		else
			return fail(2, "more than one document given: '" + documentPath + "' and '" + arg + "'");
		// An inline value still unused here belongs to something that takes none, as in
		// "--quiet=1".
		if (hasInlineValue)
			return fail(2, arg + " takes no value");
	}
	// The two options share gamePath, so if both were allowed the later one would silently replace
	// the game named by the earlier.
	if (extract && printSettings)
		return fail(2, "--extract and --print-settings are separate runs");
	if ((extract || printSettings) && !documentPath.empty())
		return fail(2, "a document is not taken with --extract or --print-settings");
	if ((extract || printSettings) && (portable || desktopEntry))
		return fail(2, "--portable and --desktop-entry make a game; they are not taken with --extract or --print-settings");
	if ((!iconPath.empty() || !entryName.empty()) && !desktopEntry)
		return fail(2, "--icon and --name are for --desktop-entry");
	if (printSettings)
		return takeApart(gamePath, "", false, quiet);
	if (extract)
	{
		if (outputPath.empty())
			return fail(2, "--extract needs -o DOCUMENT");
		return takeApart(gamePath, outputPath, true, quiet);
	}
	if (documentPath.empty() || outputPath.empty())
		return fail(2, std::string("a document and -o OUTPUT are needed\n") + usage());
	if (playerPath.empty())
	{
		// Keeps everything up to the last slash: "/usr/bin/prismora-publish" leads to
		// "/usr/bin/prismora-player". Without a slash, npos + 1 wraps to 0 and the bare name
		// remains.
		const std::string self = CModulePath::getExecutablePath();
		playerPath = self.substr(0, self.find_last_of('/') + 1) + "prismora-player";
	}
	// Renaming over either would lose it.
	if (sameFile(outputPath, documentPath))
		return fail(2, "-o " + outputPath + " is the document itself");
	if (sameFile(outputPath, playerPath))
		return fail(2, "-o " + outputPath + " is the player itself");

	std::vector<u8> player, document;
	std::string error;
	if (!CPosixReadFile::readAll(documentPath, document, error))
		return fail(2, error);
	std::string title;
	const std::string report = checkDocument(document, title);
	if (!report.empty())
	{
		// With --force the same report becomes a warning on stderr, which --quiet does not
		// silence, and publishing goes on.
		if (!force)
			return fail(2, documentPath + " does not load cleanly: " + report + " (--force publishes it anyway)");
		fprintf(stderr, "prismora-publish: publishing %s although it does not load cleanly: %s\n",
			documentPath.c_str(), report.c_str());
	}
	if (!CPosixReadFile::readAll(playerPath, player, error))
		return fail(1, error);
	// The length test keeps memcmp inside the buffer. The literal is in two pieces because the E
	// would otherwise be read as another digit of the hexadecimal escape.
	if (player.size() < 4 || memcmp(player.data(), "\x7f" "ELF", 4) != 0 || access(playerPath.c_str(), X_OK) != 0)
		return fail(2, "--player " + playerPath + " is not an ELF executable");
	// A player that is itself a published game contributes only its program part.
	SPlayerSettings existing;
	// DocumentOffset is also the length of the program part, so cutting there removes the old
	// document and record together. This has to happen before stripping and before the new offset
	// is taken.
	if (readRecord(player, existing))
		player.resize(existing.DocumentOffset);
	// Debug information is most of a development build; the game needs only what the loader maps.
	std::vector<u8> stripped;
	std::string why;
	// Stripping only saves space, so a player that cannot be stripped is used whole and the reason
	// is printed.
	if (CElfStripper::strip(player, stripped, why))
		player.swap(stripped);
	else
		fprintf(stderr, "prismora-publish: publishing %s as it is, not stripped: %s\n", playerPath.c_str(), why.c_str());
	// The record stores offset and length as 32-bit numbers; this limit on the sum keeps both
	// casts below from losing bits.
	if (player.size() + document.size() > 0xffffffffULL)
		return fail(1, "the player and the document together exceed 4 GiB");
	// The document directly follows the program, so its offset is the player's final size. A
	// player of 3000000 bytes and a document of 5000 put the record at byte 3005000. Both fields
	// must be set before toBytes() writes the record.
	settings.DocumentOffset = static_cast<u32>(player.size());
	settings.DocumentLength = static_cast<u32>(document.size());
	std::vector<u8> record(SPlayerSettings::RECORD_SIZE);
	settings.toBytes(record.data());
	if (portable)
	{
		std::vector<u8> game;
		game.reserve(player.size() + document.size() + record.size());
		// Same order as in the plain game below. The record has to come last, since readRecord()
		// looks for it at the end.
		for (const std::vector<u8>* part : { &player, &document, &record })
			game.insert(game.end(), part->begin(), part->end());
		std::vector<u8> bundle;
		u32 libraryCount = 0;
		std::vector<std::string> warnings;
		if (!CPortableGame::make(playerPath, game, bundle, libraryCount, warnings, error))
			return fail(1, error);
		for (const std::string& warning : warnings)
			fprintf(stderr, "prismora-publish: %s\n", warning.c_str());
		if (!writeWholeFile(outputPath, { &bundle }, 0755, error))
			return fail(1, error);
		if (!quiet)
			printf("wrote %s (%s, portable: the game and %u libraries): %s\n", outputPath.c_str(),
				describeSize(bundle.size()).c_str(), libraryCount, describeSettings(settings).c_str());
	}
	else
	{
		// The three parts are written one after another, which avoids a joined copy in memory.
		if (!writeWholeFile(outputPath, { &player, &document, &record }, 0755, error))
			return fail(1, error);
		if (!quiet)
			printf("wrote %s (%s): %s\n", outputPath.c_str(),
				describeSize(player.size() + document.size() + record.size()).c_str(), describeSettings(settings).c_str());
	}
	// Runs once the game is in place, so a failure here ends with code 1 but leaves the finished
	// game.
	if (desktopEntry)
	{
		std::vector<std::string> written;
		// Without --name the document's title is used, and without a title the output's file name:
		// "out/Pinball" gives "Pinball".
		if (entryName.empty())
			entryName = !title.empty() ? title : outputPath.substr(outputPath.find_last_of('/') + 1);
		if (!CDesktopEntry::write(outputPath, entryName, iconPath, written, error))
			return fail(1, error);
		if (!quiet)
			for (const std::string& file : written)
				printf("wrote %s\n", file.c_str());
	}
	return 0;
}
