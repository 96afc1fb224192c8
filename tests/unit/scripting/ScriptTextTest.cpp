#include "CFakePlayerControl.h"
#include "ScriptTestSupport.h"

#include "engine/CWrenfoldServices.h"
#include "nodes/SoundNodeFakeEngine.h"
#include "scripting/ScriptNativeTable.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

using namespace std::string_literals;

//! Scripts with every native (the player's through the fake player), a recording sound engine, a cube
//! "box" in the scene shown and a private folder for files.
class ScriptTextTest : public ScriptFixture
{
protected:
	void SetUp() override
	{
		ScriptFixture::SetUp();
		char folder[] = "/tmp/prismora-text-XXXXXX";
		ASSERT_TRUE(mkdtemp(folder));
		Folder = folder;
		Sound = new CSoundNodeFakeEngine();
		Engine->drop();
		Engine = new CSpidermonkeyScriptEngine(Device, Sound, true, false);
		ASSERT_TRUE(Engine->isReady());
		ASSERT_TRUE(Engine->registerFunction(&ScriptFixture::checkNative, "check"));
		ASSERT_TRUE(registerNativeTable(Engine, getPlayerNatives()));
		Services = new CWrenfoldServices(Device, 0);
		Services->setControlInterface(&Player);
		Player.Scene = Device->getSceneManager();
		Box = Device->getSceneManager()->addCubeSceneNode(1.0f, 0, 7);
		Box->setName("box");
		Log.Lines.clear();
	}
	void TearDown() override
	{
		if (Engine)
			Engine->drop();
		Engine = 0;
		if (Sound)
			Sound->drop();
		Services->setControlInterface(0);
		Services->drop();
		ScriptFixture::TearDown();
		std::filesystem::remove_all(Folder);
	}

	std::string path(const std::string& name) const { return Folder + "/" + name; }
	static std::string readBytes(const std::string& file)
	{
		std::ifstream in(file, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	std::string Folder;
	CSoundNodeFakeEngine* Sound = 0;
	CWrenfoldServices* Services = 0;
	CFakePlayerControl Player;
	scene::ISceneNode* Box = 0;
};

TEST_F(ScriptTextTest, SourceIsOneCharacterPerByte)
{
	struct SCase
	{
		std::string Script;
		std::string Checked;
	};
	const SCase cases[] = {
		// A Latin-1 file: E9 is é, one character, and it leaves as the same byte.
		{ "check('caf\xE9'.length + ':' + 'caf\xE9'.charCodeAt(3))", "4:233" },
		{ "check('caf\xE9 ok')", "caf\xE9 ok" },
		{ "var caf\xE9 = 41; check(String(caf\xE9 + 1))", "42" },
		// A UTF-8 file: é is two bytes, so two characters, and the same two bytes come out.
		{ "check(String('\xC3\xA9'.length))", "2" },
		{ "check('caf\xC3\xA9')", "caf\xC3\xA9" },
		// Characters only an escape can make: up to U+00FF one byte, above it UTF-8.
		{ "check('\\u00e9')", "\xE9" },
		{ "check('\\u20ac')", "\xE2\x82\xAC" },
		{ "check('\\u00e9\\u20ac\\ud83d\\ude00')", "\xE9\xE2\x82\xAC\xF0\x9F\x98\x80" },
		// Every byte from 1 to 255 is a character of that code.
		{ "var s = ''; for (var i = 1; i < 256; ++i) s += String.fromCharCode(i); check(s)",
			[] {
				std::string all;
				for (int b = 1; b < 256; ++b)
					all += static_cast<char>(b);
				return all;
			}() },
		// A byte-order mark before a UTF-8 script is no syntax error.
		{ "\xEF\xBB\xBF" "check('marked')", "marked" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Checked, run(c.Script)) << c.Script;
		EXPECT_TRUE(Log.Lines.empty()) << c.Script;
	}
}

TEST_F(ScriptTextTest, ErrorsQuoteTheScriptAsItWasWritten)
{
	struct SCase
	{
		const char* Script;
		const char* Line;
	};
	const SCase cases[] = {
		{ "caf\xE9();", "script:1:caf\xE9 is not defined" },
		{ "throw '\xC3\xA9t\xC3\xA9';", "script:1:uncaught exception: \xC3\xA9t\xC3\xA9" },
		// In a UTF-8 file a letter beyond ASCII is two characters, and the second is no letter.
		{ "var \xC3\xA9t\xC3\xA9 = 1;", "script:1:illegal character U+00A9" },
		{ "throw 'caf\xE9';", "script:1:uncaught exception: caf\xE9" },
		{ "throw '\\u20ac';", "script:1:uncaught exception: \xE2\x82\xAC" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_FALSE(Engine->executeCode(c.Script)) << c.Script;
		EXPECT_EQ(std::vector<std::string>{ c.Line }, Log.Lines) << c.Script;
	}
}

TEST_F(ScriptTextTest, PrintShowsUtf8WhereWellFormedAndLatin1Elsewhere)
{
	struct SCase
	{
		const char* Script;
		const wchar_t* Shown;
	};
	const SCase cases[] = {
		{ "print('caf\xC3\xA9')", L"caf\u00e9" },
		{ "print('caf\xE9 ok')", L"caf\u00e9 ok" },
		{ "print('\xE2\x82\xAC 5')", L"\u20ac 5" },
		// Each part by itself: a Latin-1 byte beside an escaped euro sign.
		{ "print('caf\xE9 \\u20ac')", L"caf\u00e9 \u20ac" },
		// An overlong form is no UTF-8: its bytes show one by one.
		{ "print('\xC0\xAF')", L"\u00c0\u00af" },
	};
	for (const SCase& c : cases)
	{
		Player.Printed.clear();
		ASSERT_TRUE(Engine->executeCode(c.Script)) << c.Script;
		EXPECT_EQ(std::vector<std::wstring>{ c.Shown }, Player.Printed) << c.Script;
	}
}

TEST_F(ScriptTextTest, NamesVariablesAndHandlersKeepTheirBytes)
{
	Box->setName("caf\xE9");
	scene::ISceneNode* utf8 = Device->getSceneManager()->addEmptySceneNode(0, 8);
	utf8->setName("caf\xC3\xA9");
	// Each script finds the node whose name has the bytes it was written with.
	EXPECT_EQ("7", value("pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('caf\xE9'), 'Id')"));
	EXPECT_EQ("8", value("pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('caf\xC3\xA9'), 'Id')"));
	EXPECT_EQ("true", value("pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('caf\xE9'), 'Name') === 'caf\xE9'"));
	ASSERT_TRUE(Engine->executeCode("pmbSetSceneNodeProperty(pmbGetSceneNodeFromName('caf\xE9'), 'Name', "
									"'\\u00e9t\\u00e9 \\u20ac')"));
	EXPECT_STREQ("\xE9t\xE9 \xE2\x82\xAC", Box->getName());

	ASSERT_TRUE(Engine->executeCode("pmbSetPrismoraVariable('note', '\\u00ff\\u0080\\u00a0')"));
	IPMVariable* note = Player.Variables.getVariable("note", false, 0);
	ASSERT_TRUE(note);
	EXPECT_STREQ("\xFF\x80\xA0", note->getValueAsString());
	note->drop();
	EXPECT_EQ("3:true", value("pmbGetPrismoraVariable('note').length + ':' +"
							  "(pmbGetPrismoraVariable('note') === '\\u00ff\\u0080\\u00a0')"));

	// A handler named in Latin-1 is registered and called by the same bytes.
	ASSERT_TRUE(Engine->executeCode("var pressed = 0; function cl\xE9(k) { pressed = k; }"
									"pmbRegisterKeyDownEvent('cl\xE9');"));
	EXPECT_EQ("cl\xE9", Player.Handlers[IPMControlInterface::SCRIPT_KEY_DOWN]);
	EXPECT_TRUE(Engine->callFunctionWithInt(Player.Handlers[IPMControlInterface::SCRIPT_KEY_DOWN].c_str(), 65));
	EXPECT_EQ("65", value("pressed"));
}

TEST_F(ScriptTextTest, NodeHandlesReadAsTypeNameAndIdNeverAnAddress)
{
	Device->getSceneManager()->getRootSceneNode()->setName("level");
	struct SCase
	{
		const char* Script;
		const wchar_t* Printed;
	};
	const SCase cases[] = {
		{ "print(pmbGetRootSceneNode())", L"[node smng \"level\" id -1]" },
		{ "print(pmbGetSceneNodeFromName('box'))", L"[node cube \"box\" id 7]" },
		// The script's own conversions give the same text.
		{ "print(String(pmbGetSceneNodeFromName('box')))", L"[node cube \"box\" id 7]" },
		{ "print('' + pmbGetSceneNodeFromName('box'))", L"[node cube \"box\" id 7]" },
		{ "print(`${pmbGetSceneNodeFromName('box')}`)", L"[node cube \"box\" id 7]" },
		// No camera: a handle of no node.
		{ "print(pmbGetActiveCamera())", L"[node (invalid)]" },
		{ "var gone = pmbGetSceneNodeFromName('box'); pmbRemoveSceneNode(gone); print(gone)", L"[node (invalid)]" },
	};
	for (const SCase& c : cases)
	{
		Player.Printed.clear();
		ASSERT_TRUE(Engine->executeCode(c.Script)) << c.Script;
		EXPECT_EQ(std::vector<std::wstring>{ c.Printed }, Player.Printed) << c.Script;
	}
	// Natives that take text see the same description, also for a variable's value.
	ASSERT_TRUE(Engine->executeCode("pmbSetPrismoraVariable('root', pmbGetRootSceneNode())"));
	IPMVariable* root = Player.Variables.getVariable("root", false, 0);
	ASSERT_TRUE(root);
	EXPECT_STREQ("[node smng \"level\" id -1]", root->getValueAsString());
	root->drop();
	EXPECT_EQ("[node smng \"level\" id -1]", value("pmbGetPrismoraVariable('root')"));
}

TEST_F(ScriptTextTest, LongTextsPassThroughEveryNativeThatTakesText)
{
	// 2^20 characters: a conversion that grows its result one character at a time would not finish.
	const u32 length = 1u << 20;
	const std::string longText(length, 'x');
	const std::string file = path("long.txt");
	ASSERT_TRUE(Engine->executeCode(
		("var L = 'x'.repeat(" + std::to_string(length) + "); var box = pmbGetSceneNodeFromName('box');").c_str()));
	struct SCase
	{
		std::string Script;
		//! What check() saw, when the script calls it.
		std::string Checked;
		std::vector<std::string> Lines;
		std::function<void()> Verify;
	};
	const SCase cases[] = {
		{ "check(String(pmbGetSceneNodeFromName(L)))", "undefined", {} },
		{ "check(String(pmbGetSceneNodeProperty(box, L)))", "false", { "Property does not exist: " + longText } },
		{ "pmbSetSceneNodeProperty(box, L, 1)", "", { "Property does not exist: " + longText } },
		{ "pmbSetSceneNodeProperty(box, 'Name', L); check(pmbGetSceneNodeProperty(box, 'Name') === L)", "true", {},
			[&] { EXPECT_EQ(longText, Box->getName()); } },
		{ "check(String(pmbGetSceneNodeMaterialProperty(box, 0, L)))", "false", { "Property does not exist: " + longText } },
		{ "pmbSetSceneNodeMaterialProperty(box, 0, L, 1)", "", { "Property does not exist: " + longText } },
		{ "check(String(pmbLoadTexture(L)))", "false", { "Could not open texture file " + longText + ": File name too long" } },
		{ "pmbPlaySound(L)", "", {}, [&] { EXPECT_EQ("play2D " + longText + " once playing kept", Sound->Log.at(0)); } },
		{ "pmbSetWorkingDirectory(L)", "", { "Could not set working directory to: " + longText } },
		{ "pmbSetSceneNodeAnimation(box, L)", "", {} },
		{ "pmbWriteFileContent('" + file + "', L)", "", {}, [&] { EXPECT_EQ(longText, readBytes(file)); } },
		{ "check(pmbReadFileContent('" + file + "') === L)", "true", {} },
		{ "pmbWriteFileContent(L, 'x')", "", { "Could not open file for writing file content." } },
		{ "check(String(pmbReadFileContent(L)))", "undefined", { "Could not read file content from: " + longText } },
		// Longer than the system passes to a shell: refused with a line, never silently not run.
		{ "system('echo ran > " + path("ran") + " #' + L)", "",
			{ "Could not call system(), the command is longer than " + std::to_string(32 * sysconf(_SC_PAGESIZE) - 1) +
				" bytes." },
			[&] { EXPECT_FALSE(std::filesystem::exists(path("ran"))); } },
		{ "pmbSwitchToScene(L)", "", {}, [&] { EXPECT_EQ(std::vector<std::string>{ "switch:" + longText }, Player.Log); } },
		{ "pmbRegisterKeyDownEvent(L); pmbRegisterKeyUpEvent(L); pmbRegisterMouseDownEvent(L);"
		  "pmbRegisterMouseUpEvent(L); pmbRegisterOnFrameEvent(L)",
			"", {},
			[&] {
				for (const std::string& handler : Player.Handlers)
					EXPECT_EQ(longText, handler);
			} },
		{ "check(String(pmbGetPrismoraVariable(L)))", "0", {} },
		{ "pmbSetPrismoraVariable(L, L); check(pmbGetPrismoraVariable(L) === L)", "true", {} },
		{ "print(L)", "", {},
			[&] { EXPECT_EQ(std::vector<std::wstring>{ std::wstring(length, L'x') }, Player.Printed); } },
		// Text that is no plain ASCII takes the other paths of the conversions.
		{ "check('\\u00e9'.repeat(L.length))", std::string(length, '\xE9'), {} },
		{ "check('\\u20ac'.repeat(L.length))",
			[length] {
				std::string euros;
				for (u32 i = 0; i < length; ++i)
					euros += "\xE2\x82\xAC";
				return euros;
			}(),
			{} },
		{ "print('\\u00e9'.repeat(L.length))", "", {},
			[&] { EXPECT_EQ(std::vector<std::wstring>{ std::wstring(length, L'\u00e9') }, Player.Printed); } },
	};
	for (const SCase& c : cases)
	{
		const std::string shown = c.Script.substr(0, 60);
		Log.Lines.clear();
		Player.Log.clear();
		Player.Printed.clear();
		Sound->Log.clear();
		Checked.clear();
		EXPECT_TRUE(Engine->executeCode(c.Script.c_str())) << shown;
		EXPECT_TRUE(Checked == c.Checked) << shown << ": saw " << Checked.size() << " bytes";
		EXPECT_TRUE(Log.Lines == c.Lines) << shown << ": " << Log.Lines.size() << " lines, the first "
			<< (Log.Lines.empty() ? std::string() : Log.Lines[0].substr(0, 40) + "…" + Log.Lines[0].substr(Log.Lines[0].size() > 40 ? Log.Lines[0].size() - 40 : 0));
		if (c.Verify)
			c.Verify();
	}
	// The drawing natives read their texture name only inside the frame handler.
	ASSERT_TRUE(Engine->executeCode("function onFrame() { pmbDrawTextureRectangle(L, 0, 0, 1, 1);"
									"pmbDrawTextureRectangleWithAlpha(L, 0, 0, 1, 1); check('drawn'); }"));
	Player.InsideFrameHandler = true;
	EXPECT_TRUE(Engine->callFunction("onFrame"));
	Player.InsideFrameHandler = false;
	EXPECT_EQ("drawn", Checked);
}

} // namespace
} // namespace test
} // namespace prismora
