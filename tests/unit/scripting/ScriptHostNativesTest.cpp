#include "ScriptTestSupport.h"

#include "nodes/SoundNodeFakeEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

//! The script fixture with a private folder for files, and the working directory restored afterwards.
class ScriptHostNativesTest : public ScriptFixture
{
protected:
	void SetUp() override
	{
		ScriptFixture::SetUp();
		// mkdtemp overwrites the X characters in place, so the name has to be a writable array and
		// not a pointer to a literal.
		char folder[] = "/tmp/prismora-script-XXXXXX";
		ASSERT_TRUE(mkdtemp(folder));
		Folder = folder;
		char cwd[PATH_MAX];
		ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
		StartDirectory = cwd;
	}
	void TearDown() override
	{
		// The order matters: the script engine goes first, then the process steps out of the
		// folder, then the folder is deleted. WorkingDirectory ends inside the folder, and a later
		// getcwd would fail if the process were left in a deleted directory.
		ScriptFixture::TearDown();
		EXPECT_EQ(0, chdir(StartDirectory.c_str()));
		std::filesystem::remove_all(Folder);
	}

	std::string path(const std::string& name) const { return Folder + "/" + name; }
	//! A script string literal of the path.
	std::string quoted(const std::string& name) const { return "'" + path(name) + "'"; }

	void writeBytes(const std::string& name, const std::string& bytes) const
	{
		// Binary mode keeps the bytes as given. The stream closes at the end of the method, so the
		// data has reached the file before a native reads it.
		std::ofstream out(path(name), std::ios::binary);
		out << bytes;
	}
	static std::string readBytes(const std::string& file)
	{
		// A file that cannot be opened also gives an empty string, so comparing with "" does not
		// prove that the file exists.
		std::ifstream in(file, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// Runs the snippet for its log alone and drops its result. Clearing first means the returned
	// lines belong to this snippet.
	std::vector<std::string> logOf(const std::string& snippet)
	{
		Log.Lines.clear();
		Engine->executeCode(snippet.c_str());
		return Log.Lines;
	}

	std::string Folder;
	std::string StartDirectory;
};

TEST_F(ScriptHostNativesTest, WrongArgumentCounts)
{
	struct SCase
	{
		const char* Call;
		const char* Result;
		const char* Line;
	};
	const SCase cases[] = {
		{ "pmbLoadTexture()", "false", "Could not load texture, wrong amount of parameters." },
		{ "pmbLoadTexture('a.png', 'b.png')", "false", "Could not load texture, wrong amount of parameters." },
		{ "pmbPlaySound()", "undefined", "Could not play sound, wrong amount of parameters" },
		{ "pmbSetWorkingDirectory()", "undefined", "Could not set working directory, wrong amount of parameters." },
		{ "pmbWriteFileContent('a.txt')", "undefined", "Could not write file content, wrong amount of parameters." },
		{ "pmbWriteFileContent('a.txt', 'b', 'c')", "undefined",
			"Could not write file content, wrong amount of parameters." },
		{ "pmbReadFileContent()", "undefined", "Could not read file content, wrong amount of parameters." },
		{ "system()", "undefined", "Could not call system(), wrong amount of parameters." },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		// value() is what runs the call, so it has to stand between clearing the log and reading
		// it.
		EXPECT_EQ(c.Result, value(c.Call)) << c.Call;
		EXPECT_EQ(std::vector<std::string>{ c.Line }, Log.Lines) << c.Call;
	}
	// Nothing ran and nothing was written.
	EXPECT_EQ(std::vector<std::string>{ "Could not call system(), wrong amount of parameters." },
		logOf("system('touch " + path("ran") + "', 1)"));
	// The file would be here if the surplus argument had been ignored and the command run.
	EXPECT_FALSE(std::filesystem::exists(path("ran")));
	EXPECT_FALSE(std::filesystem::exists("a.txt"));
}

TEST_F(ScriptHostNativesTest, FilesRoundTripByteForByte)
{
	using namespace std::string_literals;
	std::string everyByte;
	for (int b = 1; b < 256; ++b)
		everyByte += static_cast<char>(b);
	// Files of any code page come back as they were: a byte is one character of the same code.
	const std::string files[] = { "caf\xE9"s, "\x41\xFF\x80\xA0\x7A"s, "h\xC3\xA9llo \xE2\x82\xAC"s, "two\nlines\r\n"s,
		everyByte, ""s };
	for (const std::string& bytes : files)
	{
		writeBytes("in.bin", bytes);
		EXPECT_TRUE(logOf("var t = pmbReadFileContent(" + quoted("in.bin") + "); pmbWriteFileContent(" +
			quoted("out.bin") + ", t);").empty());
		EXPECT_EQ(bytes, readBytes(path("out.bin"))) << testing::PrintToString(bytes);
		EXPECT_EQ(std::to_string(bytes.size()), value("t.length"));
	}
	writeBytes("in.bin", "caf\xE9"s);
	EXPECT_EQ("233", value("pmbReadFileContent(" + quoted("in.bin") + ").charCodeAt(3)"));

	struct SCase
	{
		const char* Text;
		std::string Bytes;
	};
	// What a script writes: characters up to U+00FF as their byte, others as UTF-8, zeros included.
	const SCase cases[] = {
		{ "'plain text'", "plain text"s },
		{ "'caf\\u00e9'", "caf\xE9"s },
		{ "'\\u20ac'", "\xE2\x82\xAC"s },
		{ "'\\u00e9\\u20ac'", "\xE9\xE2\x82\xAC"s },
		{ "'\\ud83d\\ude00'", "\xF0\x9F\x98\x80"s },
		// A lone surrogate is no character: the replacement character stands for it.
		{ "'<\\ud800>'", "<\xEF\xBF\xBD>"s },
		{ "'a\\0b\\0'", "a\0b\0"s },
		{ "'\\0'.repeat(3) + 'x'.repeat(131)", std::string(3, '\0') + std::string(131, 'x') },
		{ "''", ""s },
	};
	for (const SCase& c : cases)
	{
		const std::string file = quoted("written.bin");
		EXPECT_TRUE(logOf("pmbWriteFileContent(" + file + ", " + c.Text + ")").empty()) << c.Text;
		EXPECT_EQ(c.Bytes, readBytes(path("written.bin"))) << c.Text;
	}
	// Reading stops at the first zero byte, though the whole text is on disk.
	Engine->executeCode(("pmbWriteFileContent(" + quoted("written.bin") + ", 'a\\0b')").c_str());
	EXPECT_EQ("a\0b"s, readBytes(path("written.bin")));
	EXPECT_EQ("1:a", value("pmbReadFileContent(" + quoted("written.bin") + ").length + ':' +"
		"pmbReadFileContent(" + quoted("written.bin") + ")"));
	// Writing truncates what was there.
	writeBytes("long.txt", "a much longer text than the next one");
	Engine->executeCode(("pmbWriteFileContent(" + quoted("long.txt") + ", 'short')").c_str());
	EXPECT_EQ("short", readBytes(path("long.txt")));
}

TEST_F(ScriptHostNativesTest, ByteOrderMarks)
{
	struct SCase
	{
		const char* What;
		std::string Bytes;
		const char* Expected;
	};
	using namespace std::string_literals;
	const SCase cases[] = {
		{ "UTF-16 LE", "\xFF\xFE" "H\0i\0\xE9\0"s, "'Hi\\u00e9'" },
		{ "UTF-32 LE", "\xFF\xFE\0\0" "H\0\0\0i\0\0\0\xE9\0\0\0"s, "'Hi\\u00e9'" },
		{ "UTF-16 BE", "\xFE\xFF" "\0H\0i\0\xE9"s, "'Hi\\u00e9'" },
		{ "UTF-32 BE", "\0\0\xFE\xFF" "\0\0\0H\0\0\0i\0\0\0\xE9"s, "'Hi\\u00e9'" },
		// Tested before UTF-16 LE, whose reading would end at the zero unit after FF FE.
		{ "UTF-32 LE first", "\xFF\xFE\0\0" "A\0\0\0"s, "'A'" },
		// The low 8 bits of each unit: a euro sign (U+20AC) keeps 0xAC.
		{ "UTF-16 LE beyond Latin-1", "\xFF\xFE" "\xAC\x20" "!\0"s, "'\\u00ac!'" },
		{ "UTF-16 LE up to the first zero", "\xFF\xFE" "H\0\0\0i\0"s, "'H'" },
		{ "UTF-16 LE odd length", "\xFF\xFE" "H\0i"s, "'H'" },
		// Anything else byte for byte, whatever its encoding.
		{ "UTF-8", "h\xC3\xA9llo"s, "'h\\u00c3\\u00a9llo'" },
		{ "UTF-8 with its mark", "\xEF\xBB\xBF" "A"s, "'\\u00ef\\u00bb\\u00bfA'" },
		{ "bytes up to the first zero", "ab\0cd"s, "'ab'" },
		{ "Latin-1", "caf\xE9"s, "'caf\\u00e9'" },
		{ "empty", ""s, "''" },
	};
	for (const SCase& c : cases)
	{
		writeBytes("marked.txt", c.Bytes);
		EXPECT_EQ(value(std::string("escape(") + c.Expected + ")"),
			value("escape(pmbReadFileContent(" + quoted("marked.txt") + "))"))
			<< c.What;
	}
}

TEST_F(ScriptHostNativesTest, FileFailuresAreReportedAndNeverBlock)
{
	// Nothing opens the other end of this pipe. A native that waited for it would hang the test
	// instead of failing it.
	ASSERT_EQ(0, mkfifo(path("pipe").c_str(), 0600));
	struct SCase
	{
		std::string Call;
		const char* Result;
		std::string Line;
	};
	const SCase cases[] = {
		{ "pmbReadFileContent(" + quoted("missing.txt") + ")", "undefined",
			"Could not read file content from: " + path("missing.txt") },
		{ "pmbReadFileContent('" + Folder + "')", "undefined", "Could not read file content, not a regular file: " + Folder },
		// A FIFO without a writer would block an ordinary open for ever.
		{ "pmbReadFileContent(" + quoted("pipe") + ")", "undefined",
			"Could not read file content, not a regular file: " + path("pipe") },
		{ "pmbReadFileContent('/dev/zero')", "undefined", "Could not read file content, not a regular file: /dev/zero" },
		{ "pmbWriteFileContent(" + quoted("no/such/folder.txt") + ", 'x')", "undefined",
			"Could not open file for writing file content." },
		{ "pmbWriteFileContent('" + Folder + "', 'x')", "undefined", "Could not open file for writing file content." },
		// Nobody reads the FIFO: the open fails instead of waiting.
		{ "pmbWriteFileContent(" + quoted("pipe") + ", 'x')", "undefined",
			"Could not open file for writing file content." },
		// A full disk.
		{ "pmbWriteFileContent('/dev/full', 'x')", "undefined", "Could not write the whole file content to: /dev/full" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Result, value(c.Call)) << c.Call;
		EXPECT_EQ(std::vector<std::string>{ c.Line }, Log.Lines) << c.Call;
	}
	// The failed write must not have created the missing parent folder on its way.
	EXPECT_FALSE(std::filesystem::exists(path("no")));
}

TEST_F(ScriptHostNativesTest, WorkingDirectory)
{
	EXPECT_EQ(std::vector<std::string>{ "Set working directory to: " + Folder },
		logOf("pmbSetWorkingDirectory('" + Folder + "')"));
	// current_path() gives the resolved path while Folder may lead through a symbolic link, so
	// Folder is resolved before comparing. The logged line above keeps the name as the script gave
	// it.
	EXPECT_EQ(std::filesystem::canonical(Folder), std::filesystem::current_path());
	// Relative file names follow it.
	Engine->executeCode("pmbWriteFileContent('relative.txt', 'here')");
	// The absolute path shows where the relative name really landed. The next line reads it back
	// by the relative name.
	EXPECT_EQ("here", readBytes(path("relative.txt")));
	EXPECT_EQ("here", value("pmbReadFileContent('relative.txt')"));

	EXPECT_EQ(std::vector<std::string>{ "Could not set working directory to: " + path("none") },
		logOf("pmbSetWorkingDirectory(" + quoted("none") + ")"));
	EXPECT_EQ(std::filesystem::canonical(Folder), std::filesystem::current_path());
}

TEST_F(ScriptHostNativesTest, SystemRunsTheCommandAndWaits)
{
	EXPECT_TRUE(logOf("system('echo ran > " + path("out.txt") + "')").empty());
	// Read straight after the call: if system() returned before the command ended, the text could
	// still be missing.
	EXPECT_EQ("ran\n", readBytes(path("out.txt")));
	// A failing command is the command's business: its status is not reported.
	EXPECT_EQ("undefined", value("system('exit 3')"));
}

TEST_F(ScriptHostNativesTest, LoadTexture)
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	// No file has this name, so a true result for it can only come from the textures the driver
	// already holds.
	driver->addTexture(core::dimension2du(4, 4), "cached.tex");
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
	image->fill(video::SColor(255, 200, 100, 50));
	ASSERT_TRUE(driver->writeImageToFile(image, path("picture.bmp").c_str()));
	// Gives back the reference from createImage. The picture is on disk by now.
	image->drop();
	ASSERT_EQ(0, mkfifo(path("pipe.bmp").c_str(), 0600));
	struct SCase
	{
		std::string Name;
		const char* Result;
		std::string Line;
	};
	const SCase cases[] = {
		{ "cached.tex", "true", "" },
		{ path("picture.bmp"), "true", "" },
		{ path("missing.bmp"), "false", "" },
		{ path("pipe.bmp"), "false", "Could not load texture, not a regular file: " + path("pipe.bmp") },
		{ Folder, "false", "Could not load texture, not a regular file: " + Folder },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Result, value("pmbLoadTexture('" + c.Name + "')")) << c.Name;
		// An empty Line means that the log is not checked for this case, not that it must be
		// empty.
		if (!c.Line.empty())
			EXPECT_EQ(std::vector<std::string>{ c.Line }, Log.Lines) << c.Name;
	}
	// The texture is registered under the very path the script passed.
	EXPECT_TRUE(driver->findTexture(path("picture.bmp").c_str()));
}

TEST_F(ScriptHostNativesTest, PlaySound)
{
	// Without a sound engine nothing happens, quietly.
	EXPECT_TRUE(logOf("pmbPlaySound('boom.wav')").empty());

	CSoundNodeFakeEngine* sound = new CSoundNodeFakeEngine();
	sound->Unplayable.push_back("broken.wav");
	// The path of the pipe is registered as a sound source, so it must be played although the same
	// name on disk is no regular file.
	sound->Sources.push_back(path("pipe"));
	ASSERT_EQ(0, mkfifo(path("pipe").c_str(), 0600));
	// The fixture's engine has no sound engine, so another one takes its place in Engine, where
	// logOf() finds it.
	Engine->drop();
	Engine = new CSpidermonkeyScriptEngine(Device, sound, true, false);
	// The test gives up its own reference but goes on using the pointer, which relies on the
	// script engine holding one for as long as it lives.
	sound->drop();
	ASSERT_TRUE(Engine->isReady());
	struct SCase
	{
		std::string Name;
		std::vector<std::string> Lines;
		std::vector<std::string> SoundCalls;
	};
	const SCase cases[] = {
		// Once, 2D, at once; the handle only tells whether it plays and is let go.
		{ "boom.wav", {}, { "play2D boom.wav once playing kept", "release" } },
		{ "broken.wav", { "Could not play sound: broken.wav" }, { "play2D broken.wav once playing kept" } },
		// A registered sound may have any name, even one that is a FIFO on disk.
		{ path("pipe"), {}, { "play2D " + path("pipe") + " once playing kept", "release" } },
		{ Folder, { "Could not play sound, not a regular file: " + Folder }, {} },
	};
	for (const SCase& c : cases)
	{
		// This is the fake's own record of calls. The script log is cleared separately by logOf().
		// For the folder the record stays empty: the name is refused before the sound engine is
		// asked.
		sound->Log.clear();
		EXPECT_EQ(c.Lines, logOf("pmbPlaySound('" + c.Name + "')")) << c.Name;
		EXPECT_EQ(c.SoundCalls, sound->Log) << c.Name;
	}
}

} // namespace
} // namespace test
} // namespace prismora
