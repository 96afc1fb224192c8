// The desktop entry of a published game: the game's path survives the Exec key's quoting whatever it
// holds, and what is written passes desktop-file-validate.
#include "tools/publish/CDesktopEntry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace prismora;

// Covers the two separate escapings an entry needs: quoteExecArgument for a path in the Exec key,
// and escapeValue for plain values such as the name. Both tables hold C++ literals, so one
// backslash in the result is written as two here.
TEST(DesktopEntryTest, QuotesAndEscapes)
{
	const struct
	{
		const char* Path;
		// Each path comes back inside double quotes, with a backslash before $, backtick, double
		// quote and backslash. A percent sign is doubled instead, because Exec uses it to start
		// field codes: /g/100% becomes "/g/100%%".
		const char* Exec;
	} execCases[] = {
		{ "/games/demo", "\"/games/demo\"" },
		{ "/my games/demo", "\"/my games/demo\"" },
		{ "/g/$HOME`x`", "\"/g/\\$HOME\\`x\\`\"" },
		{ "/g/say \"hi\"", "\"/g/say \\\"hi\\\"\"" },
		{ "/g/back\\slash", "\"/g/back\\\\slash\"" },
		{ "/g/100%", "\"/g/100%%\"" },
	};
	for (const auto& c : execCases)
		EXPECT_EQ(c.Exec, CDesktopEntry::quoteExecArgument(c.Path)) << c.Path;
	const struct
	{
		const char* Value;
		// A line break would end the key's line, so it becomes a space, as a tab does. A backslash
		// is doubled, and UTF-8 bytes such as the two of "\xc3\xad" pass unchanged.
		const char* Escaped;
	} valueCases[] = {
		{ "Demo", "Demo" },
		{ "a\\b", "a\\\\b" },
		{ "two\nlines\ttab", "two lines tab" },
		{ "T\xc3\xadtle", "T\xc3\xadtle" },
	};
	for (const auto& c : valueCases)
		EXPECT_EQ(c.Escaped, CDesktopEntry::escapeValue(c.Value)) << c.Value;
}

// Writes a real entry under awkward names, has desktop-file-validate judge it, then checks single
// lines of the text and one refused call.
TEST(DesktopEntryTest, WrittenEntryValidates)
{
	// The shell returns non-zero when the tool is not on PATH; the test is then skipped, not
	// failed.
	if (system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
		GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
	// The space, $ and % put characters that Exec must escape into the folder name; the process id
	// keeps parallel runs apart.
	const std::string made = std::string(testing::TempDir()) + "/desktop entry $x% " + std::to_string(getpid());
	mkdir(made.c_str(), 0700);
	// The entry names the game by its absolute path without "//" or links.
	char resolved[PATH_MAX];
	ASSERT_TRUE(realpath(made.c_str(), resolved));
	const std::string folder = resolved;
	const std::string game = folder + "/my \"game\"";
	{
		// The inner block closes the stream, so the file is complete on disk before write() sees
		// it.
		std::ofstream out(game);
		out << "x";
	}
	std::vector<std::string> written;
	std::string error;
	// The empty image argument names no icon, yet a .png is still expected below. The title brings
	// a backslash and a line break for escapeValue.
	ASSERT_TRUE(CDesktopEntry::write(game, "A \\ game\nwith lines", "", written, error)) << error;
	// The order counts: the icon is listed before the entry.
	ASSERT_EQ((std::vector<std::string>{ game + ".png", game + ".desktop" }), written);
	struct stat icon;
	ASSERT_EQ(0, stat((game + ".png").c_str(), &icon));
	EXPECT_GT(icon.st_size, 100);

	// Single quotes keep the shell from reading the $ and the double quotes in the path. With 2>&1
	// the validator's complaints reach output whichever stream they use.
	const std::string command = "desktop-file-validate '" + game + ".desktop' 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	ASSERT_TRUE(pipe);
	std::string output;
	char buffer[1024];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, got);
	// pclose() gives the command's wait status, which is 0 only for a normal exit with code 0.
	EXPECT_EQ(0, pclose(pipe)) << output;
	EXPECT_EQ("", output);

	std::ifstream in(game + ".desktop");
	std::stringstream text;
	text << in.rdbuf();
	// The line breaks on both sides pin the whole line, so extra text before or after the value
	// would fail too.
	EXPECT_NE(std::string::npos, text.str().find("\nName=A \\\\ game with lines\n")) << text.str();
	// Icon is a plain value, so the quotes in the path stand as they are, unlike in Exec.
	EXPECT_NE(std::string::npos, text.str().find("\nIcon=" + folder + "/my \"game\".png\n")) << text.str();

	// An image that does not load: refused, no entry written.
	written.clear();
	const std::string other = folder + "/other";
	{
		std::ofstream out(other);
		out << "x";
	}
	// The game file serves as the image: it exists but holds only the byte "x", so reading it as a
	// picture fails.
	EXPECT_FALSE(CDesktopEntry::write(other, "Other", game, written, error));
	EXPECT_NE(std::string::npos, error.find("cannot read the icon")) << error;
	EXPECT_TRUE(written.empty());
	EXPECT_NE(0, access((other + ".desktop").c_str(), F_OK));
	EXPECT_NE(0, access((other + ".png").c_str(), F_OK));
	system(("rm -rf '" + folder + "'").c_str());
}

namespace
{
//! Width and height from a PNG's header; 0 x 0 when it is not one.
std::pair<unsigned, unsigned> pngSize(const std::string& path)
{
	// 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk type, then
	// width at 16 and height at 20. A shorter file sets the stream's fail state and gives 0 x 0.
	std::ifstream in(path, std::ios::binary);
	unsigned char header[24] = {};
	in.read(reinterpret_cast<char*>(header), sizeof(header));
	if (!in || memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0)
		return { 0, 0 };
	// PNG numbers are big-endian: the bytes 00 00 01 00 give 256.
	auto big = [&](int at) { return unsigned(header[at]) << 24 | unsigned(header[at + 1]) << 16 | unsigned(header[at + 2]) << 8 | header[at + 3]; };
	return { big(16), big(20) };
}

//! An uncompressed 24-bit BMP of the size.
void writeBmp(const std::string& path, unsigned width, unsigned height)
{
	// BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so (15 + 3) / 4 * 4 =
	// 16. The 54 is the 14-byte file header plus the 40-byte info header.
	const unsigned row = (width * 3 + 3) / 4 * 4, size = 54 + row * height;
	std::vector<unsigned char> bytes(size, 0x80);
	// Stores the lowest count bytes of value, least significant first, as BMP wants them.
	auto put = [&](unsigned at, unsigned value, int count) {
		for (int i = 0; i < count; ++i)
			bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
	};
	bytes[0] = 'B';
	bytes[1] = 'M';
	put(2, size, 4);
	put(6, 0, 4);
	put(10, 54, 4);
	put(14, 40, 4);
	put(18, width, 4);
	put(22, height, 4);
	put(26, 1, 2);
	put(28, 24, 2);
	put(30, 0, 4);
	put(34, row * height, 4);
	put(38, 2835, 4);
	put(42, 2835, 4);
	put(46, 0, 4);
	put(50, 0, 4);
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
}
} // namespace

TEST(DesktopEntryTest, IconIsTheNamedImageOrOurs)
{
	const std::string folder = std::string(testing::TempDir()) + "/icons-" + std::to_string(getpid());
	mkdir(folder.c_str(), 0700);
	writeBmp(folder + "/wide.bmp", 600, 300);
	writeBmp(folder + "/small.bmp", 48, 32);
	const struct
	{
		std::string Image;
		// The size expected of the written PNG. Small images keep theirs, while 600 x 300 shrinks
		// to 256 x 128 and so keeps its 2:1 shape.
		unsigned Width, Height;
	} cases[] = {
		{ "", 128, 128 },
		{ std::string(PRISMORA_FIXTURES_DIR) + "/images/jpeg-baseline.jpg", 20, 3 },
		{ folder + "/small.bmp", 48, 32 },
		// Larger than desktops show: scaled down to 256 on its longer side.
		{ folder + "/wide.bmp", 256, 128 },
	};
	for (const auto& c : cases)
	{
		// Every case uses the same game path, so each call has to replace the icon left by the
		// case before it.
		const std::string game = folder + "/game";
		std::ofstream(game) << "x";
		std::vector<std::string> written;
		std::string error;
		ASSERT_TRUE(CDesktopEntry::write(game, "Game", c.Image, written, error)) << c.Image << ": " << error;
		EXPECT_EQ(std::make_pair(c.Width, c.Height), pngSize(game + ".png")) << c.Image;
	}
	system(("rm -rf '" + folder + "'").c_str());
}
