/*
 * Checks what decides how the player starts, without opening a window: the fixed-size settings
 * record stored with a published game, the command line, and the caption and loading texts. The
 * record tests write SPlayerSettings with toBytes(), sometimes alter the bytes, and read them back
 * with parse(). The option tests feed argument lists to SPlayerOptions::parse(), which either
 * fills the fields and lists what it ignored, or fails and sets Error. Most cases sit in tables,
 * so a new rule usually needs just one more row.
 */
#include "player/CPlayer.h"
#include "player/SPlayerOptions.h"
#include "document/SPlayerSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace irr;
using namespace prismora;

namespace
{

TEST(PlayerSettingsTest, MissingOrWrongMagicGivesExactlyTheDefaults)
{
	u8 record[SPlayerSettings::RECORD_SIZE];
	// Filled with a nonzero pattern, so a field that was read from the record despite the failed
	// parse would differ from its default.
	memset(record, 0x5a, sizeof(record));
	SPlayerSettings s;
	EXPECT_FALSE(s.parse(record));
	EXPECT_FALSE(s.Valid);
	EXPECT_EQ(s.DocumentOffset, 0u);
	EXPECT_EQ(s.DocumentLength, 0u);
	EXPECT_EQ(s.Width, 640);
	EXPECT_EQ(s.Height, 480);
	EXPECT_FALSE(s.Fullscreen);
	EXPECT_EQ(s.DriverType, 4);
	EXPECT_FALSE(s.Stencil);
	EXPECT_FALSE(s.VSync);
	EXPECT_EQ(s.ZBufferBits, 16);
	EXPECT_EQ(s.ColorBits, 16);
	EXPECT_FALSE(s.AntiAlias);
	EXPECT_EQ(s.LoadingColor.color, 0u);
	EXPECT_EQ(s.LoadingText.size(), 0u);
}

// Numbers are stored lowest byte first: 0x01020304 puts 0x04 at byte 4, and the width 800, which
// is 0x320, puts 0x20 at byte 12 and 0x03 at byte 13. Moving a field would break the reading of
// records already written, even if writing and reading still agreed with each other.
TEST(PlayerSettingsTest, RecordLayout)
{
	SPlayerSettings s;
	s.DocumentOffset = 0x01020304;
	s.DocumentLength = 77;
	s.Width = 800;
	s.Height = 600;
	s.Fullscreen = true;
	s.DriverType = 2;
	s.Stencil = true;
	s.VSync = true;
	s.ZBufferBits = 24;
	s.ColorBits = 32;
	s.AntiAlias = true;
	s.LoadingColor = video::SColor(0xFF112233);
	s.LoadingText = "Loading $PROGRESS$...";
	u8 bytes[SPlayerSettings::RECORD_SIZE];
	s.toBytes(bytes);
	// Fixed offsets that published games on disk rely on.
	EXPECT_EQ(bytes[0], 0x76);
	EXPECT_EQ(bytes[3], 0x12);
	EXPECT_EQ(bytes[4], 0x04);
	EXPECT_EQ(bytes[12], 0x20);
	EXPECT_EQ(bytes[13], 0x03);
	EXPECT_EQ(bytes[24], 1);
	EXPECT_EQ(bytes[25], 2);
	EXPECT_EQ(bytes[28], 24);
	EXPECT_EQ(bytes[29], 32);
	// The color is stored as one number, so the lowest byte of 0xFF112233, its blue part, comes
	// first.
	EXPECT_EQ(bytes[32], 0x33);
	EXPECT_EQ(bytes[36], 'L');
	SPlayerSettings r;
	ASSERT_TRUE(r.parse(bytes));
	EXPECT_EQ(r.DocumentOffset, 0x01020304u);
	EXPECT_EQ(r.DocumentLength, 77u);
	EXPECT_EQ(r.Width, 800);
	EXPECT_TRUE(r.Fullscreen);
	EXPECT_EQ(r.DriverType, 2);
	EXPECT_TRUE(r.AntiAlias);
	EXPECT_EQ(r.LoadingColor.color, 0xFF112233u);
	EXPECT_STREQ(r.LoadingText.c_str(), "Loading $PROGRESS$...");
}

// The text field covers bytes 36 to 290, as 36 + 255 = 291. With no zero inside it, reading must
// stop after 255 characters and not run on into the y bytes that follow.
TEST(PlayerSettingsTest, LoadingTextEndsAtTheFieldEvenWithoutAZero)
{
	SPlayerSettings s;
	u8 bytes[SPlayerSettings::RECORD_SIZE];
	// Starts from a valid record, so that parse() accepts it and gets as far as the text.
	s.toBytes(bytes);
	memset(bytes + 36, 'x', 255);
	memset(bytes + 291, 'y', 16);
	SPlayerSettings r;
	ASSERT_TRUE(r.parse(bytes));
	EXPECT_EQ(r.LoadingText.size(), 255u);
	EXPECT_EQ(r.LoadingText.findFirst('y'), -1);
}

// The stored values 0 to 2 name the null and the two software drivers; the larger ones tested, up
// to 255, give OpenGL.
TEST(PlayerSettingsTest, DriverTypes)
{
	struct Case
	{
		u8 Stored;
		video::E_DRIVER_TYPE Expected;
	};
	const Case cases[] = {
		{ 0, video::EDT_NULL }, { 1, video::EDT_SOFTWARE }, { 2, video::EDT_BURNINGSVIDEO },
		{ 3, video::EDT_OPENGL }, { 4, video::EDT_OPENGL }, { 5, video::EDT_OPENGL },
		{ 6, video::EDT_OPENGL }, { 255, video::EDT_OPENGL },
	};
	for (const Case& c : cases)
	{
		SPlayerSettings s;
		s.DriverType = c.Stored;
		// The cast makes the failure message show a number; a u8 would be printed as a character.
		EXPECT_EQ(s.getDriverType(), c.Expected) << int(c.Stored);
	}
}

TEST(PlayerSettingsTest, AntiAliasFlagAsksForFourSamples)
{
	SPlayerSettings s;
	s.AntiAlias = false;
	EXPECT_EQ(0, s.getAntiAliasSamples());
	s.AntiAlias = true;
	EXPECT_EQ(4, s.getAntiAliasSamples());
}

// Each side is limited separately to between 1 and the smaller of the desktop and 16384, so
// proportions may change: 1920 x 600 on a 1280 x 720 desktop becomes 1280 x 600. A desktop of 0 x
// 0 sets no limit of its own, and negative sizes become 1.
TEST(PlayerSettingsTest, WindowSizeFitsTheScreenAndTheDrivers)
{
	struct Case
	{
		s32 Width;
		s32 Height;
		//! 0 x 0: no display answered (or the null driver, which has no screen).
		u32 DesktopWidth;
		u32 DesktopHeight;
		u32 ExpectedWidth;
		u32 ExpectedHeight;
	};
	const s32 most = static_cast<s32>(SPlayerSettings::MAX_WINDOW_SIDE);
	const Case cases[] = {
		{ 0, 0, 1024, 768, 1, 1 },
		{ 1, 1, 1024, 768, 1, 1 },
		{ 640, 480, 1024, 768, 640, 480 },
		{ 1024, 768, 1024, 768, 1024, 768 },
		{ 100000, 100000, 1024, 768, 1024, 768 },
		{ -5, -640, 1024, 768, 1, 1 },
		{ 1920, 1080, 1280, 720, 1280, 720 },
		{ 1920, 600, 1280, 720, 1280, 600 },
		{ 100000, 100000, 0, 0, 16384, 16384 },
		{ 20000, 300, 0, 0, 16384, 300 },
		{ most, most + 1, 0, 0, 16384, 16384 },
		// A desktop larger than any driver's limit does not lift it.
		{ 30000, 30000, 20000, 20000, 16384, 16384 },
		// Record fields are unsigned on disk: 0x80000000 and up read as negative.
		{ INT32_MIN, INT32_MAX, 0, 0, 1, 16384 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " on " << c.DesktopWidth << " x "
										<< c.DesktopHeight);
		SPlayerSettings s;
		s.Width = c.Width;
		s.Height = c.Height;
		const core::dimension2d<u32> size = s.getWindowSize(core::dimension2d<u32>(c.DesktopWidth, c.DesktopHeight));
		EXPECT_EQ(size.Width, c.ExpectedWidth);
		EXPECT_EQ(size.Height, c.ExpectedHeight);
	}
}

// Every row must parse successfully, since arguments that are not understood are listed in
// Ignored, in the order given. Options match exactly, so "-Debug" and "-debugx" are unknown. The
// last -script: wins, and an empty one clears the name; with files it is the first that wins, and
// even a repeat of it is reported.
TEST(PlayerOptionsTest, CommandLine)
{
	struct Case
	{
		std::vector<std::string> Arguments;
		bool OwnDocument;
		bool Debug;
		bool Windowed;
		const char* Script;
		const char* PlayFile;
		std::vector<std::string> Ignored;
	};
	// Both tails begin with the quote that closes the argument's name, so a row writes "ignored
	// argument '--foo" + unknown.
	const std::string unknown = "': not an option of the player (see --help)";
	const std::string own = "': this game plays its own document";
	const Case cases[] = {
		{ {}, false, false, false, "", "", {} },
		{ { "-debug" }, false, true, false, "", "", {} },
		{ { "-windowed" }, false, false, true, "", "", {} },
		{ { "-debug", "-windowed" }, false, true, true, "", "", {} },
		{ { "-Debug", "-debugx" }, false, false, false, "", "",
			{ "ignored argument '-Debug" + unknown, "ignored argument '-debugx" + unknown } },
		{ { "-script:a.js" }, false, false, false, "a.js", "", {} },
		{ { "-script:" }, false, false, false, "", "", {} },
		{ { "-script:a.js", "-script:b.js" }, false, false, false, "b.js", "", {} },
		{ { "-script:a.js", "-script:" }, false, false, false, "", "", {} },
		{ { "x-script:a.js" }, false, false, false, "", "", { "ignored argument 'x-script:a.js" + unknown } },
		{ { "x-script:a.js", "game.vxl" }, false, false, false, "", "game.vxl",
			{ "ignored argument 'x-script:a.js" + unknown } },
		{ { "-script:d\xe9j\xe0.js" }, false, false, false, "d\xe9j\xe0.js", "", {} },
		{ { "game.vxl", "-debug" }, false, true, false, "", "game.vxl", {} },
		{ { "-other", "game" }, false, false, false, "", "game", { "ignored argument '-other" + unknown } },
		// Launchers pass arguments of their own: none of them stops the game.
		{ { "--foo" }, false, false, false, "", "", { "ignored argument '--foo" + unknown } },
		{ { "--foo=1", "-" }, false, false, false, "", "",
			{ "ignored argument '--foo=1" + unknown, "ignored argument '-" + unknown } },
		{ { "" }, false, false, false, "", "", { "ignored an empty argument" } },
		{ { "a.vxl", "b.vxl", "-debug", "a.vxl" }, false, true, false, "", "a.vxl",
			{ "ignored argument 'b.vxl': only one FILE is played ('a.vxl')",
				"ignored argument 'a.vxl': only one FILE is played ('a.vxl')" } },
		// A published game plays its own document: every FILE is ignored, our options still count.
		{ { "bar" }, true, false, false, "", "", { "ignored argument 'bar" + own } },
		{ { "--foo", "bar", "-debug", "-script:s.js" }, true, true, false, "s.js", "",
			{ "ignored argument '--foo" + unknown, "ignored argument 'bar" + own } },
		{ { "-windowed" }, true, false, true, "", "", {} },
	};
	for (const Case& c : cases)
	{
		// Names the row in failure messages by its arguments, as the table has no name column.
		std::string joined = c.OwnDocument ? "(published) " : "";
		for (const std::string& a : c.Arguments)
			joined += a + " ";
		SCOPED_TRACE(joined);
		SPlayerOptions o;
		ASSERT_TRUE(o.parse(c.Arguments, c.OwnDocument)) << o.Error;
		EXPECT_EQ(o.Debug, c.Debug);
		EXPECT_EQ(o.Windowed, c.Windowed);
		EXPECT_STREQ(o.ScriptFile.c_str(), c.Script);
		EXPECT_STREQ(o.PlayFile.c_str(), c.PlayFile);
		EXPECT_EQ(o.Ignored, c.Ignored);
	}
}

// Each option that takes a value accepts it after an equals sign or as the next argument, and both
// forms must give the same fields.
TEST(PlayerOptionsTest, ToolOptions)
{
	SPlayerOptions o;
	ASSERT_TRUE(o.parse({ "--frames=12", "--screenshot=out.png", "--fixed-step=16", "--driver=burnings",
		"--log=x.log", "--store=saves/here", "--memory-trace=rss.txt" }));
	EXPECT_EQ(o.Frames, 12u);
	EXPECT_STREQ(o.Screenshot.c_str(), "out.png");
	EXPECT_EQ(o.FixedStep, 16u);
	EXPECT_TRUE(o.HasDriver);
	EXPECT_EQ(o.Driver, video::EDT_BURNINGSVIDEO);
	EXPECT_STREQ(o.LogFile.c_str(), "x.log");
	EXPECT_STREQ(o.StoreFolder.c_str(), "saves/here");
	EXPECT_STREQ(o.MemoryTraceFile.c_str(), "rss.txt");

	// The same with the values as separate arguments.
	SPlayerOptions s;
	ASSERT_TRUE(s.parse({ "--frames", "12", "--screenshot", "out.png", "--fixed-step", "16", "--driver", "burnings",
		"--log", "x.log", "--store", "saves/here", "game.vxl", "--show-fps", "--memory-trace", "rss.txt" })) << s.Error;
	EXPECT_EQ(s.Frames, 12u);
	EXPECT_STREQ(s.Screenshot.c_str(), "out.png");
	EXPECT_EQ(s.FixedStep, 16u);
	EXPECT_EQ(s.Driver, video::EDT_BURNINGSVIDEO);
	EXPECT_STREQ(s.LogFile.c_str(), "x.log");
	EXPECT_STREQ(s.StoreFolder.c_str(), "saves/here");
	EXPECT_STREQ(s.PlayFile.c_str(), "game.vxl");
	EXPECT_STREQ(s.MemoryTraceFile.c_str(), "rss.txt");
	EXPECT_TRUE(s.ShowFrameRate);
	EXPECT_FALSE(o.ShowFrameRate);
	EXPECT_TRUE(o.Ignored.empty());
	EXPECT_TRUE(s.Ignored.empty());

	// A value that looks like an option or a file is still the option's value.
	SPlayerOptions v;
	// Parsed as a published game, where a loose game.vxl would be ignored with a message. The
	// empty Ignored list shows that it was taken as the value of --trace.
	ASSERT_TRUE(v.parse({ "--log", "--foo", "--store", "saves", "--trace", "game.vxl" }, true)) << v.Error;
	EXPECT_STREQ(v.LogFile.c_str(), "--foo");
	EXPECT_STREQ(v.StoreFolder.c_str(), "saves");
	EXPECT_STREQ(v.TraceFile.c_str(), "game.vxl");
	EXPECT_TRUE(v.Ignored.empty());

	// Scripts are stopped after 30 s and get 64 MB unless the command line says otherwise; 0 s turns the
	// time limit off.
	EXPECT_EQ(30u, o.ScriptTimeout);
	EXPECT_EQ(64u, o.ScriptMemory);
	SPlayerOptions limits;
	ASSERT_TRUE(limits.parse({ "--script-timeout=0", "--script-memory", "16" })) << limits.Error;
	EXPECT_EQ(0u, limits.ScriptTimeout);
	EXPECT_EQ(16u, limits.ScriptMemory);
	// Parses a second time into the same object: the new values replace 0 and 16. 3600 and 4095
	// are the largest that pass, as 3601 and 4096 are refused below.
	ASSERT_TRUE(limits.parse({ "--script-timeout", "3600", "--script-memory=4095" })) << limits.Error;
	EXPECT_EQ(3600u, limits.ScriptTimeout);
	EXPECT_EQ(4095u, limits.ScriptMemory);

	// Our own options with a value that cannot be right are refused, also after arguments that are ignored.
	const std::vector<std::vector<std::string>> bad = { { "--frames=0" }, { "--frames=-1" }, { "--frames=x" },
		{ "--script-timeout=3601" }, { "--script-timeout=-1" }, { "--script-memory=7" }, { "--script-memory=4096" },
		{ "--script-memory=" }, { "--script-memory=0" },
		{ "--fixed-step=" }, { "--driver=direct3d9" }, { "--screenshot=" }, { "--store=" }, { "--memory-trace=" },
		{ "--screenshot=shot" }, { "--screenshot", "shot.gif" }, { "--frames" }, { "--log" }, { "--frames", "x" },
		{ "--reload-on-change" }, { "--reload-on-change=" },
		{ "--unknown", "a.vxl", "b.vxl", "--fixed-step=0" } };
	// Zero is refused for the memory limit, although it is valid for the timeout. A screenshot
	// name needs a known image ending, so "shot" and "shot.gif" both fail. The last row shows that
	// ignored arguments before a bad value do not hide it.
	for (const std::vector<std::string>& arguments : bad)
	{
		// A fresh object for each row, so an Error left by the previous one cannot satisfy the
		// check.
		SPlayerOptions b;
		EXPECT_FALSE(b.parse(arguments)) << arguments[0];
		EXPECT_FALSE(b.Error.empty()) << arguments[0];
	}
}

// The option's value becomes PlayFile, so no separate FILE is needed to play it.
TEST(PlayerOptionsTest, ReloadOnChangePlaysItsFileAndOnlyABareOne)
{
	SPlayerOptions o;
	ASSERT_TRUE(o.parse({ "--reload-on-change", "scene.vxl", "-debug" })) << o.Error;
	EXPECT_TRUE(o.ReloadOnChange);
	EXPECT_STREQ(o.PlayFile.c_str(), "scene.vxl");
	EXPECT_TRUE(o.Ignored.empty());

	// The watched file is the one played; another FILE, before or after, is ignored with a line.
	for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
			 { "other.vxl", "--reload-on-change=scene.vxl" }, { "--reload-on-change=scene.vxl", "other.vxl" } })
	{
		// In both orders the watched file wins, unlike two plain files, where the first one does.
		SPlayerOptions p;
		ASSERT_TRUE(p.parse(arguments)) << p.Error;
		EXPECT_STREQ(p.PlayFile.c_str(), "scene.vxl");
		ASSERT_EQ(p.Ignored.size(), 1u);
		EXPECT_NE(p.Ignored[0].find("'other.vxl'"), std::string::npos) << p.Ignored[0];
	}
	// Naming the watched file once more as FILE is no conflict, so nothing is listed as ignored.
	SPlayerOptions same;
	ASSERT_TRUE(same.parse({ "scene.vxl", "--reload-on-change", "scene.vxl" })) << same.Error;
	EXPECT_TRUE(same.Ignored.empty());

	// A published game has no document file to watch: refused, not ignored.
	SPlayerOptions published;
	EXPECT_FALSE(published.parse({ "--reload-on-change", "scene.vxl" }, true));
	EXPECT_NE(published.Error.find("its own"), std::string::npos) << published.Error;
}

// While loading, the loading text is joined to the title without a separator, and the escape hint
// and frame rate are left out even if switched on. Otherwise the hint comes before the rate, and a
// rate of 0 is still shown.
TEST(PlayerCaptionTest, Composition)
{
	struct Case
	{
		const char* Title;
		bool Loading;
		bool CloseOnEscape;
		bool ShowFps;
		s32 Fps;
		const char* Expected;
	};
	const Case cases[] = {
		{ "", true, false, false, 0, "Prismora Engine, Loading..." },
		{ "Demo", false, false, false, 60, "Demo" },
		{ "Demo", false, true, false, 60, "Demo - Testing. Press ESCAPE to close" },
		{ "Demo", false, true, true, 62, "Demo - Testing. Press ESCAPE to close - FPS:62" },
		{ "Demo", false, false, true, 0, "Demo - FPS:0" },
		{ "Demo", true, true, true, 62, "DemoPrismora Engine, Loading..." },
	};
	for (const Case& c : cases)
		EXPECT_STREQ(CPlayer::composeCaption(c.Title, c.Loading, c.CloseOnEscape, c.ShowFps, c.Fps).c_str(),
			c.Expected);
}

// Every $PROGRESS$ marker is removed and the text around it stays, so "Loading $PROGRESS$..."
// becomes "Loading ...". The rest is decoded from UTF-8, where the two bytes C3 A9 make one é.
TEST(PlayerCaptionTest, LoadingText)
{
	struct Case
	{
		const char* Record;
		const wchar_t* Expected;
	};
	const Case cases[] = {
		{ "Loading $PROGRESS$...", L"Loading ..." },
		{ "$PROGRESS$$PROGRESS$%", L"%" },
		{ "", L"" },
		{ "Chargement \xc3\xa9t\xc3\xa9", L"Chargement \u00e9t\u00e9" },
		// A byte that is no UTF-8 is shown as its Latin-1 character.
		{ "bad \xff byte", L"bad \u00ff byte" },
	};
	for (const Case& c : cases)
		EXPECT_STREQ(CPlayer::composeLoadingText(c.Record).c_str(), c.Expected) << c.Record;
}

} // namespace
