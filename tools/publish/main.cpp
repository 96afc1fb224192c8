// prismora-publish: joins a player, a scene document and a settings record into one executable game.
#include "document/CVexelDeserializer.h"
#include "document/VexelTags.h"
#include "platform/CModulePath.h"
#include "platform/CPosixReadFile.h"
#include "player/SPlayerSettings.h"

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

const char* USAGE =
	"Usage: prismora-publish DOCUMENT -o OUTPUT [--player PATH] [--width N] [--height N] [--fullscreen]\n"
	"                        [--driver NAME] [--vsync] [--stencil] [--antialias] [--loading-text TEXT]\n"
	"                        [--loading-color 0xAARRGGBB]\n"
	"\n"
	"Writes OUTPUT: the player, then DOCUMENT, then the settings record, as one executable.\n"
	"NAME is null, software, burnings, direct3d8, direct3d9 or opengl (default direct3d9, which\n"
	"draws with OpenGL on Linux). The player defaults to prismora-player beside this tool.\n";

int fail(int code, const std::string& message)
{
	fprintf(stderr, "prismora-publish: %s\n", message.c_str());
	return code;
}

bool parseNumber(const std::string& text, long long minimum, long long maximum, long long& out)
{
	if (text.empty())
		return false;
	char* end = 0;
	errno = 0;
	const long long value = strtoll(text.c_str(), &end, 0);
	if (errno != 0 || *end != 0 || value < minimum || value > maximum)
		return false;
	out = value;
	return true;
}

bool readWholeFile(const std::string& path, std::vector<u8>& out, std::string& error)
{
	core::stringc reason;
	CPosixReadFile* file = CPosixReadFile::open(path.c_str(), &reason);
	if (!file)
	{
		error = "cannot read " + path + ": " + reason.c_str();
		return false;
	}
	out.resize(static_cast<size_t>(file->getSize()));
	const s32 got = out.empty() ? 0 : file->read(out.data(), static_cast<u32>(out.size()));
	file->drop();
	const bool good = static_cast<size_t>(got) == out.size();
	if (!good)
		error = "cannot read " + path;
	return good;
}

//! Why a file is not a scene document this player can play, or empty when it is one.
std::string checkDocument(const std::string& path)
{
	core::stringc reason;
	CPosixReadFile* file = CPosixReadFile::open(path.c_str(), &reason);
	if (!file)
		return "cannot read " + path + ": " + reason.c_str();
	CVexelDeserializer* reader = new CVexelDeserializer(file, 0, 0);
	file->drop();
	std::string why;
	c8 version[4];
	if (!reader->readHeader(version))
		why = path + ": not a scene document (at byte 0: expected the magic \"vxel\")";
	else if (CVexelDeserializer::isVersionTooNew(version))
		why = path + ": scene document version " + std::string(version, 4) + " is newer than this player reads";
	else if (reader->getBytesLeft() < 6 || reader->readChunkHeader() != VEXEL_TAG_DOCUMENT)
		why = path + ": not a scene document (at byte 12: expected the document chunk)";
	reader->drop();
	return why;
}

} // namespace

int main(int argc, char** argv)
{
	std::string documentPath, outputPath, playerPath;
	SPlayerSettings settings;
	settings.Valid = true;
	settings.ColorBits = 32;
	settings.ZBufferBits = 24;
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		auto value = [&](std::string& out) {
			if (i + 1 >= argc)
				return false;
			out = argv[++i];
			return true;
		};
		std::string text;
		long long number = 0;
		if (arg == "--help" || arg == "-h")
		{
			fputs(USAGE, stdout);
			return 0;
		}
		else if (arg == "-o" || arg == "--output")
		{
			if (!value(outputPath))
				return fail(2, "-o needs a file name");
		}
		else if (arg == "--player")
		{
			if (!value(playerPath))
				return fail(2, "--player needs a path");
		}
		else if (arg == "--width" || arg == "--height")
		{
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
		else if (arg == "--driver")
		{
			static const char* names[] = { "null", "software", "burnings", "direct3d8", "direct3d9", "opengl" };
			if (!value(text))
				return fail(2, "--driver needs a name");
			int found = -1;
			for (int n = 0; n < 6; ++n)
				if (text == names[n])
					found = n;
			if (found < 0)
				return fail(2, "unknown driver '" + text + "'");
			settings.DriverType = static_cast<u8>(found);
		}
		else if (arg == "--loading-text")
		{
			if (!value(text))
				return fail(2, "--loading-text needs a text");
			if (text.size() > SPlayerSettings::LOADING_TEXT_SIZE - 1)
				return fail(2, "--loading-text is longer than 254 bytes");
			settings.LoadingText = text.c_str();
		}
		else if (arg == "--loading-color")
		{
			if (!value(text) || !parseNumber(text, 0, 0xffffffffLL, number))
				return fail(2, "--loading-color needs a colour such as 0xFF000000");
			settings.LoadingColor = video::SColor(static_cast<u32>(number));
		}
		else if (!arg.empty() && arg[0] == '-')
			return fail(2, "unknown option '" + arg + "'\n" + USAGE);
		else if (documentPath.empty())
			documentPath = arg;
		else
			return fail(2, "more than one document given: '" + documentPath + "' and '" + arg + "'");
	}
	if (documentPath.empty() || outputPath.empty())
		return fail(2, std::string("a document and -o OUTPUT are needed\n") + USAGE);
	if (playerPath.empty())
	{
		const std::string self = CModulePath::getExecutablePath();
		playerPath = self.substr(0, self.find_last_of('/') + 1) + "prismora-player";
	}

	const std::string why = checkDocument(documentPath);
	if (!why.empty())
		return fail(2, why);

	std::vector<u8> player, document;
	std::string error;
	if (!readWholeFile(playerPath, player, error) || !readWholeFile(documentPath, document, error))
		return fail(1, error);
	// A player that is itself a published game contributes only its program part.
	if (player.size() >= SPlayerSettings::RECORD_SIZE)
	{
		SPlayerSettings existing;
		if (existing.parse(&player[player.size() - SPlayerSettings::RECORD_SIZE]) &&
			existing.DocumentOffset <= player.size())
			player.resize(existing.DocumentOffset);
	}
	if (player.size() + document.size() > 0xffffffffULL)
		return fail(1, "the player and the document together exceed 4 GiB");
	settings.DocumentOffset = static_cast<u32>(player.size());
	settings.DocumentLength = static_cast<u32>(document.size());
	u8 record[SPlayerSettings::RECORD_SIZE];
	settings.toBytes(record);

	// Written beside the output and renamed over it, so a failure leaves no half-written game.
	std::string temporary = outputPath + ".XXXXXX";
	std::vector<char> name(temporary.begin(), temporary.end());
	name.push_back(0);
	const int fd = mkstemp(name.data());
	if (fd < 0)
		return fail(1, "cannot create " + std::string(name.data()) + ": " + strerror(errno));
	temporary = name.data();
	FILE* out = fdopen(fd, "wb");
	bool good = out != 0;
	good = good && fwrite(player.data(), 1, player.size(), out) == player.size();
	good = good && fwrite(document.data(), 1, document.size(), out) == document.size();
	good = good && fwrite(record, 1, sizeof(record), out) == sizeof(record);
	good = good && fflush(out) == 0 && fsync(fd) == 0;
	if (out)
		good = (fclose(out) == 0) && good;
	else
		close(fd);
	good = good && chmod(temporary.c_str(), 0755) == 0;
	if (!good || rename(temporary.c_str(), outputPath.c_str()) != 0)
	{
		const std::string reason = strerror(errno);
		unlink(temporary.c_str());
		return fail(1, "cannot write " + outputPath + ": " + reason);
	}
	return 0;
}
