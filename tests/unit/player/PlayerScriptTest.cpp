/*
 * Plays small generated documents through a real CPlayer on the null video driver and checks which
 * scripts run, in what order, and what the log says. scriptedDocument() builds the document,
 * start() writes it to a temporary file and makes the player from Options, and the tests then send
 * input or run three frames. Results come back two ways: value() evaluates an expression through
 * the native check(), which leaves its text in lastChecked, and readLog() returns the player's
 * log. A test that calls start() again must first delete the player and restore the template in
 * Path.
 */
#include "TestSupport.h"

#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/IScriptEngine.h"
#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "player/CPlayer.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

//! Two empty scenes, "first" and "second", with a document script. In the first scene, "spinner" turns
//! and "suicide" runs an ExecuteJavaScript action on the first frame with the action text.
std::vector<u8> scriptedDocument(const char* script, const char* firstFrameScript = 0)
{
	// The document is built on a device of its own, apart from the one the player makes; only the
	// serialized bytes leave this function.
	IrrlichtDevice* device = test::createNullDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	for (const char* name : { "first", "second" })
	{
		// Each scene has its own scene manager, which is why a handle to firstNode stops resolving
		// while the second scene is shown. Passing false asks for an empty manager instead of a
		// clone of the device's one.
		scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(name);
		// The last argument is the node id, which PrintedNodeHandlesShowNoAddress expects to read
		// back as "id 3". The root node holds the new node, so the local reference can be dropped
		// right after naming it.
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 3);
		node->setName(std::string(name).append("Node").c_str());
		node->drop();
		if (std::string(name) == "first")
		{
			CVexelMeshSceneNode* spinner = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 4);
			spinner->setName("spinner");
			CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(0, 1, 0));
			spinner->addAnimator(rotation);
			rotation->drop();
			spinner->drop();
		}
		if (std::string(name) == "first" && firstFrameScript)
		{
			CVexelMeshSceneNode* suicide = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 5);
			suicide->setName("suicide");
			// The chain is node, trigger, handler, action. Each holder keeps what it is given and
			// the local reference is dropped after handing it over, so the node ends up owning the
			// whole chain.
			CPMActionHandler* list = new CPMActionHandler(0, device);
			CPMActionExecuteJavaScript* action = new CPMActionExecuteJavaScript();
			action->Text = firstFrameScript;
			list->addAction(action);
			action->drop();
			CVexelAnimatorOnFirstFrame* trigger = new CVexelAnimatorOnFirstFrame(manager);
			trigger->setAction(list);
			list->drop();
			suicide->addAnimator(trigger);
			trigger->drop();
			suicide->drop();
		}
		// From here on the scene keeps the manager and its nodes alive, and after addScene() the
		// document does the same for the scene.
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	document->setStartSceneIndex(0);
	document->setScript(script);
	// The bytes must be taken before the two drops below, because writeDocument() reads the live
	// scenes and nodes.
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		document->writeDocument(&w);
	});
	document->drop();
	device->drop();
	return bytes;
}

// check() is registered as a plain function, with no pointer to the fixture, so its result travels
// through this variable.
std::string lastChecked;
// Native side of check(text): keeps the first argument as text, or an empty string when the script
// passes none.
s32 checkNative(IScriptEngine* engine)
{
	// The list comes with a reference for the caller, hence the drop below. A null list counts as
	// no arguments.
	io::IAttributes* arguments = engine->getCallArguments();
	lastChecked = arguments && arguments->getAttributeCount() ? arguments->getAttributeAsString(0).c_str() : "";
	if (arguments)
		arguments->drop();
	return 0;
}

class PlayerScriptTest : public ::testing::Test
{
protected:
	// Writes the document, and the script file if there is text for one, then makes the player. It
	// only overwrites the fields of Options set below, so limits that a test put there beforehand
	// reach the player. A failed ASSERT leaves start() but not the calling test.
	void start(const char* documentScript, const char* scriptFile = 0, const char* fileText = 0,
		const char* firstFrameScript = 0)
	{
		const std::vector<u8> bytes = scriptedDocument(documentScript, firstFrameScript);
		// Replaces the six X in Path with a unique name, in place; 5 is the length of the ".vxel"
		// suffix. A second call needs the X back, so tests that start again copy the template into
		// Path first.
		ASSERT_GE(mkstemps(Path, 5), 0);
		FILE* f = fopen(Path, "wb");
		ASSERT_TRUE(f);
		fwrite(bytes.data(), 1, bytes.size(), f);
		fclose(f);
		LogPath = std::string(Path) + ".log";
		SPlayerOptions& options = Options;
		options.PlayFile = Path;
		options.HasDriver = true;
		options.Driver = video::EDT_NULL;
		// run() ends by itself after three drawn frames; the frame counts expected in the tests
		// come from this number.
		options.Frames = 3;
		options.LogFile = LogPath.c_str();
		if (scriptFile)
		{
			// Remembered so that TearDown() removes the file. With no fileText nothing is written,
			// which is how a test names a script file that does not exist; an empty fileText
			// creates an empty file.
			ScriptPath = scriptFile;
			if (fileText)
			{
				FILE* s = fopen(scriptFile, "wb");
				ASSERT_TRUE(s);
				fputs(fileText, s);
				fclose(s);
			}
			options.ScriptFile = scriptFile;
		}
		Player = new CPlayer(options);
		ASSERT_TRUE(Player->getDevice());
		// Asking for the engine creates it, so a test of what first creates it has to leave before
		// the lines below.
		if (!RegisterCheck)
			return;
		ASSERT_TRUE(Player->getScriptEngine());
		ASSERT_TRUE(Player->getScriptEngine()->registerFunction(checkNative, "check"));
	}
	// Also correct after a test has cleaned up by itself: deleting a null Player does nothing, and
	// unlinking a name that is not there just fails.
	void TearDown() override
	{
		delete Player;
		unlink(Path);
		unlink(LogPath.c_str());
		if (!ScriptPath.empty())
			unlink(ScriptPath.c_str());
	}
	// Evaluates an expression in the player's engine and returns it as text: value("frames") runs
	// check(String(frames)); and gives "3". Arrays come back joined by commas. The marker "(no
	// check)" remains if the code throws or is not run, so a failure cannot pass for the previous
	// result.
	std::string value(const std::string& expression)
	{
		lastChecked = "(no check)";
		Player->getScriptEngine()->executeCode(("check(String(" + expression + "));").c_str());
		return lastChecked;
	}
	// Reads the log while the player may still be alive; a log that cannot be opened reads as
	// empty text.
	std::string readLog() const
	{
		std::string text;
		FILE* f = fopen(LogPath.c_str(), "r");
		if (!f)
			return text;
		char buffer[4096];
		for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;)
			text.append(buffer, n);
		fclose(f);
		return text;
	}
	// The search resumes one character after each hit, so overlapping matches count too: "aa" is
	// found twice in "aaa".
	static size_t count(const std::string& text, const std::string& part)
	{
		size_t n = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			++n;
		return n;
	}
	// Hands the event straight to the player, bypassing the window system, so it is handled before
	// the call returns and no frame has to run.
	void key(EKEY_CODE code, bool down)
	{
		SEvent event;
		event.EventType = EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = code;
		event.KeyInput.PressedDown = down;
		event.KeyInput.Char = 0;
		event.KeyInput.Shift = false;
		event.KeyInput.Control = false;
		Player->OnEvent(event);
	}
	// Position, wheel and button states are fixed, as the tests look only at which kind of event
	// reaches a handler.
	void mouse(EMOUSE_INPUT_EVENT kind)
	{
		SEvent event;
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.Event = kind;
		event.MouseInput.X = 10;
		event.MouseInput.Y = 20;
		event.MouseInput.Wheel = 0;
		event.MouseInput.ButtonStates = 0;
		event.MouseInput.Shift = false;
		event.MouseInput.Control = false;
		Player->OnEvent(event);
	}

	//! What start() plays with; tests may set other fields first.
	SPlayerOptions Options;
	//! Whether start() asks for the engine (making it) to register check(); tests of what makes it do not.
	bool RegisterCheck = true;
	char Path[64] = "/tmp/prismora-script-XXXXXX.vxel";
	std::string LogPath;
	std::string ScriptPath;
	CPlayer* Player = 0;
};

// Each input handler records one letter and its argument, so the joined array shows order and
// values together: W pressed and released gives "d87,u87".
const char* const recordingHandlers = "var seen = [];"
									  "function down(k) { seen.push('d' + k); }"
									  "function up(k) { seen.push('u' + k); }"
									  "function press(b) { seen.push('p' + b); }"
									  "function release(b) { seen.push('r' + b); }"
									  "var frames = 0; function frame() { frames++; }";

// Mouse handlers get the button as 0 for left, 1 for right and 2 for middle. The move and the
// wheel events are sent to show that they add nothing to the list.
TEST_F(PlayerScriptTest, InputReachesTheHandlersInTheEventOrder)
{
	start(recordingHandlers);
	Player->setScriptHandler(IPMControlInterface::SCRIPT_KEY_DOWN, "down");
	Player->setScriptHandler(IPMControlInterface::SCRIPT_KEY_UP, "up");
	Player->setScriptHandler(IPMControlInterface::SCRIPT_MOUSE_DOWN, "press");
	Player->setScriptHandler(IPMControlInterface::SCRIPT_MOUSE_UP, "release");
	key(KEY_KEY_W, true);
	key(KEY_KEY_W, false);
	mouse(EMIE_LMOUSE_PRESSED_DOWN);
	mouse(EMIE_RMOUSE_LEFT_UP);
	mouse(EMIE_MMOUSE_PRESSED_DOWN);
	mouse(EMIE_MOUSE_MOVED);
	mouse(EMIE_MOUSE_WHEEL);
	EXPECT_EQ("d87,u87,p0,r1,p2", value("seen"));

	// A release with only a press handler calls neither.
	Player->setScriptHandler(IPMControlInterface::SCRIPT_MOUSE_UP, "");
	// The list had five entries before this release and must still have five.
	mouse(EMIE_LMOUSE_LEFT_UP);
	EXPECT_EQ("5", value("seen.length"));
}

// The Escape press is used up by closing: the handler records nothing, and the device's run()
// reports that the window is to close.
TEST_F(PlayerScriptTest, EscapeClosesBeforeAnyHandler)
{
	start(recordingHandlers);
	Player->setScriptHandler(IPMControlInterface::SCRIPT_KEY_DOWN, "down");
	Player->setCloseOnEscape(true);
	key(KEY_ESCAPE, true);
	EXPECT_EQ("0", value("seen.length"));
	EXPECT_FALSE(Player->getDevice()->run());
}

// Frames is 3, so a handler called once per frame leaves the counter at exactly 3.
TEST_F(PlayerScriptTest, FrameHandlerRunsOncePerDrawnFrame)
{
	start(recordingHandlers);
	Player->setScriptHandler(IPMControlInterface::SCRIPT_FRAME, "frame");
	EXPECT_FALSE(Player->isInsideFrameHandler());
	Player->run();
	EXPECT_EQ("3", value("frames"));
}

// A name without a function behind it is accepted when set and reported when called, so two key
// presses give two lines. The handler that throws gets 66 for the B key, but no argument as a
// frame handler, hence "key undefined" once for each of the three frames.
TEST_F(PlayerScriptTest, AMissingHandlerIsReportedOnEachCallAndPlayGoesOn)
{
	start("function broken(k) { throw new Error('key ' + k); }");
	Player->setScriptHandler(IPMControlInterface::SCRIPT_KEY_DOWN, "nowhere");
	key(KEY_KEY_A, true);
	key(KEY_KEY_A, true);
	Player->setScriptHandler(IPMControlInterface::SCRIPT_KEY_DOWN, "broken");
	key(KEY_KEY_B, true);
	Player->setScriptHandler(IPMControlInterface::SCRIPT_FRAME, "broken");
	Player->run();
	const std::string log = readLog();
	EXPECT_EQ(2u, count(log, "<no filename>:0:nowhere is not a function")) << log;
	EXPECT_EQ(1u, count(log, "script:1:key 66")) << log;
	EXPECT_EQ(3u, count(log, "script:1:key undefined")) << log;
	EXPECT_EQ(3u, Player->getFrameCount());
}

// The script looks up firstNode while it loads, so the start scene must already be current when
// the document script runs.
TEST_F(PlayerScriptTest, DocumentScriptRunsInTheStartScene)
{
	start("var startNodeWasFound = false; var n = pmbGetSceneNodeFromName('firstNode');"
		  "startNodeWasFound = typeof n == 'object';");
	EXPECT_EQ("true", value("startNodeWasFound"));
	// Handles follow the scene being shown.
	Player->getScriptEngine()->executeCode("var kept = pmbGetSceneNodeFromName('firstNode');");
	EXPECT_EQ("firstNode", value("pmbGetSceneNodeProperty(kept, 'Name')"));
	// The kept handle is not destroyed by the switch: it gives false while the other scene is
	// shown and works again after switching back.
	Player->switchToScene("second");
	EXPECT_EQ("false", value("pmbGetSceneNodeProperty(kept, 'Name')"));
	EXPECT_EQ("secondNode", value("pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('secondNode'), 'Name')"));
	Player->switchToScene("first");
	EXPECT_EQ("firstNode", value("pmbGetSceneNodeProperty(kept, 'Name')"));
}

TEST_F(PlayerScriptTest, ScriptFileReplacesTheDocumentScript)
{
	start("var from = 'document';", "/tmp/prismora-script-test-file.js", "var from = 'file';");
	EXPECT_EQ("file", value("from"));
}

// The first half gives an existing empty file, the second a path in a folder that does not exist.
// Only the missing file has to be reported in the log.
TEST_F(PlayerScriptTest, EmptyOrMissingScriptFileKeepsTheDocumentScript)
{
	start("var from = 'document';", "/tmp/prismora-script-test-empty.js", "");
	EXPECT_EQ("document", value("from"));
	// The fixture is reset by hand between the two starts, with Path put back to its template for
	// mkstemps().
	delete Player;
	Player = 0;
	unlink(Path);
	unlink(LogPath.c_str());
	ScriptPath.clear();
	strcpy(Path, "/tmp/prismora-script-XXXXXX.vxel");
	start("var from = 'document';", "/tmp/prismora-no-such-dir/none.js");
	// start() wrote no file at this path, so TearDown() has nothing to remove there.
	ScriptPath.clear();
	EXPECT_EQ("document", value("from"));
	EXPECT_NE(std::string::npos,
		readLog().find("Warning: could not open script file /tmp/prismora-no-such-dir/none.js"));
}

// Printed is text that the script has to compute, such as "document 2" from 1 + 1. It does not
// occur in the script's source, so a log line quoting the source would not count as a match.
TEST_F(PlayerScriptTest, TheEngineIsMadeForWhateverFirstRunsAScript)
{
	// Nothing asks for the engine before play: the start-up script or the action is what makes it.
	struct SCase
	{
		const char* DocumentScript;
		const char* FileText;
		const char* ActionScript;
		const char* Printed;
	};
	const SCase cases[] = {
		{ "print('document ' + (1 + 1));", 0, 0, "document 2" },
		{ "", "print('file ' + (2 + 2));", 0, "file 4" },
		{ "", 0, "print('action ' + (3 + 3));", "action 6" },
		// The action's engine is the one the start-up script made: its variables are there.
		{ "var made = 'at start-up';", 0, "print('action sees ' + made);", "action sees at start-up" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Printed);
		strcpy(Path, "/tmp/prismora-script-XXXXXX.vxel");
		// Set on each pass before start(), which would otherwise create the engine itself and hide
		// what the test looks for.
		RegisterCheck = false;
		start(c.DocumentScript, c.FileText ? "/tmp/prismora-script-test-lazy.js" : 0, c.FileText, c.ActionScript);
		Player->run();
		EXPECT_EQ(1u, count(readLog(), c.Printed)) << readLog();
		delete Player;
		Player = 0;
		unlink(Path);
		unlink(LogPath.c_str());
		if (!ScriptPath.empty())
			unlink(ScriptPath.c_str());
		ScriptPath.clear();
	}
}

TEST_F(PlayerScriptTest, AnEngineThatCannotStartIsSaidOnceWhenFirstNeeded)
{
	// Another engine holds this thread, so the player's cannot start: what would have run a script says
	// so once, and play goes on; a document that never runs one says nothing.
	struct SCase
	{
		const char* DocumentScript;
		const char* ActionScript;
		size_t Reports;
	};
	const SCase cases[] = {
		{ "var a = 1;", "var b = 2;", 1 },
		{ "", "var b = 2;", 1 },
		{ "", 0, 0 },
	};
	// Must outlive the loop: while it exists, no player made below can start an engine on this
	// thread.
	CSpidermonkeyScriptEngine* holder = new CSpidermonkeyScriptEngine(0, 0, true, false);
	ASSERT_TRUE(holder->isReady());
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.DocumentScript) + " / " + (c.ActionScript ? c.ActionScript : "no action"));
		strcpy(Path, "/tmp/prismora-script-XXXXXX.vxel");
		RegisterCheck = false;
		start(c.DocumentScript, 0, 0, c.ActionScript);
		Player->run();
		EXPECT_EQ(3u, Player->getFrameCount());
		EXPECT_EQ(c.Reports, count(readLog(), "Could not start the script engine: scripts will not run.")) << readLog();
		// Asked only after the log has been counted, because this call is itself a request for the
		// engine.
		EXPECT_FALSE(Player->getScriptEngine());
		delete Player;
		Player = 0;
		unlink(Path);
		unlink(LogPath.c_str());
	}
	holder->drop();
}

// E9 in a script must reach the log as the UTF-8 pair C3 A9. In the last row the length of 'é' is
// 2, as the script holds its two bytes as two characters, yet the printed text still shows one é.
// The "after" line proves that the script went on past the first print.
TEST_F(PlayerScriptTest, EightBitScriptsRunAndPrintWhatTheyMean)
{
	struct SCase
	{
		const char* DocumentScript;
		const char* FileText;
		const char* Logged;
	};
	// A script saved in a Western 8-bit code page (E9 is é) runs whole, from the document or a file, and
	// its text shows as it was meant; so does a UTF-8 one.
	const SCase cases[] = {
		{ "print(\"caf\xE9 ok\"); print('after');", 0, "caf\xC3\xA9 ok\n" },
		{ "var from = 'document';", "print(\"caf\xE9 ok\"); print('after');", "caf\xC3\xA9 ok\n" },
		{ "print('caf\xC3\xA9 ' + '\xC3\xA9'.length); print('after');", 0, "caf\xC3\xA9 2\n" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.DocumentScript);
		start(c.DocumentScript, c.FileText ? "/tmp/prismora-script-8bit.js" : 0, c.FileText);
		const std::string log = readLog();
		EXPECT_EQ(1u, count(log, c.Logged)) << log;
		EXPECT_EQ(1u, count(log, "after\n")) << log;
		// Called by hand to clean up after each row. Player is then cleared, or the fixture's own
		// TearDown() would delete it a second time.
		TearDown();
		Player = 0;
		ScriptPath.clear();
		strcpy(Path, "/tmp/prismora-script-XXXXXX.vxel");
	}
}

// Handles print as node type, name and id. The root node has no name and id -1, and "0x" must not
// occur anywhere in the log.
TEST_F(PlayerScriptTest, PrintedNodeHandlesShowNoAddress)
{
	start("print(pmbGetRootSceneNode()); print(pmbGetSceneNodeFromName('firstNode'));");
	const std::string log = readLog();
	EXPECT_EQ(1u, count(log, "[node smng \"\" id -1]\n")) << log;
	EXPECT_EQ(1u, count(log, "[node fmsh \"firstNode\" id 3]\n")) << log;
	EXPECT_EQ(0u, count(log, "0x")) << log;
}

TEST_F(PlayerScriptTest, LongTextsInConsoleMessagesAreLoggedWhole)
{
	start("");
	// 2^20 characters quoted in the player's own messages: converting them one character at a time
	// would not finish.
	const std::string name(size_t(1) << 20, 'n');
	// The unknown scene and the unknown property are reported in the log without raising a script
	// error, so executeCode() still returns true.
	ASSERT_TRUE(Player->getScriptEngine()->executeCode("var L = 'n'.repeat(1 << 20); pmbSwitchToScene(L);"
													   "pmbGetSceneNodeProperty(pmbGetRootSceneNode(), L);"));
	const std::string log = readLog();
	EXPECT_EQ(1u, count(log, "The scene does not exist: " + name + "\n"));
	EXPECT_EQ(1u, count(log, "Property does not exist: " + name + "\n"));
}

// The spinner goes in the second frame, when ++frames reaches 2. Afterwards its script handle is
// still usable as a value: asking for its child count gives 0 and a log line.
TEST_F(PlayerScriptTest, NodesRemovedFromTheFrameHandlerOrFromTheirOwnActionStaySafe)
{
	// The frame handler removes a turning node at once; the first-frame action removes its own node while
	// its trigger and list are running, which must wait for the end of the frame.
	start("var frames = 0; var spinner = pmbGetSceneNodeFromName('spinner');"
		  "function frame() { if (++frames == 2) pmbRemoveSceneNode(spinner); }"
		  "pmbRegisterOnFrameEvent('frame');",
		0, 0, "pmbRemoveSceneNode(pmbGetSceneNodeFromName('suicide'));");
	Player->run();
	EXPECT_EQ(3u, Player->getFrameCount());
	scene::ISceneManager* scene = Player->getCurrentSceneManager();
	EXPECT_EQ(0, scene->getSceneNodeFromName("spinner"));
	EXPECT_EQ(0, scene->getSceneNodeFromName("suicide"));
	EXPECT_EQ("0", value("pmbGetSceneNodeChildCount(spinner)"));
	EXPECT_NE(std::string::npos, readLog().find("Could not get child count, provided scene node is invalid."));
}

// Top-level const and let do not become properties of the global object, so finding a handler by
// name has to cover them as well. The expected list also fixes the order in the first frame: the
// action's a1! and a2! come before the first f.
TEST_F(PlayerScriptTest, HandlersDeclaredWithConstOrLetAndOlderFormsRun)
{
	// A script of today registers handlers held in const and let; one for the older engine uses
	// expression closures and for each, in the document script and in an action's text.
	start("var seen = [];\n"
		  "const frame = () => { seen.push('f'); };\n"
		  "let down = (k) => seen.push('d' + k);\n"
		  "pmbRegisterOnFrameEvent('frame');\n"
		  "pmbRegisterKeyDownEvent('down');\n"
		  "function up(k) seen.push('u' + k)\n"
		  "pmbRegisterKeyUpEvent('up');\n"
		  "var total = 0; for each (var v in {a: 2, b: 5}) total += v;",
		0, 0, "for each (var w in [1, 2]) seen.push(['a' + w].map(function(x) x + '!'));");
	key(KEY_KEY_A, true);
	key(KEY_KEY_A, false);
	Player->run();
	EXPECT_EQ("d65,u65,a1!,a2!,f,f,f", value("seen"));
	EXPECT_EQ("7", value("total"));
	EXPECT_EQ(std::string::npos, readLog().find("not a function")) << readLog();
}

// The timeout option is in seconds and the engine's limit in milliseconds, so 30 becomes 30000,
// and 0 stays 0. Memory is in megabytes on both sides.
TEST_F(PlayerScriptTest, ScriptLimitsComeFromTheOptions)
{
	start("");
	const CSpidermonkeyScriptEngine* engine = static_cast<CSpidermonkeyScriptEngine*>(Player->getScriptEngine());
	EXPECT_EQ(30000u, engine->getTimeLimit());
	EXPECT_EQ(64u, engine->getMemoryLimit());
	delete Player;
	Player = 0;
	unlink(Path);
	unlink(LogPath.c_str());
	strcpy(Path, "/tmp/prismora-script-XXXXXX.vxel");
	Options = SPlayerOptions();
	Options.ScriptTimeout = 0;
	Options.ScriptMemory = 8;
	start("");
	engine = static_cast<CSpidermonkeyScriptEngine*>(Player->getScriptEngine());
	EXPECT_EQ(0u, engine->getTimeLimit());
	EXPECT_EQ(8u, engine->getMemoryLimit());
}

// Each script registers its frame handler or counts the frame before it hangs, so the counter
// still reaches 3. The log line starts with what was stopped: "script" for document and action
// code, "frame" for the handler function.
TEST_F(PlayerScriptTest, HungScriptsAreStoppedAndPlayGoesOn)
{
	// The frame handler counts every frame, also after whatever hung was stopped.
	struct SCase
	{
		const char* Name;
		const char* DocumentScript;
		const char* FirstFrameAction;
		const char* Line;
	};
	const char* const counting = "var frames = 0; function frame() { frames++; } pmbRegisterOnFrameEvent('frame');";
	const SCase cases[] = {
		{ "the document script", "var frames = 0; function frame() { frames++; } pmbRegisterOnFrameEvent('frame');"
								 "while (true) {}",
			0, "script: stopped after running longer than the script time limit of 1000 ms" },
		{ "the frame handler", "var frames = 0; function frame() { if (++frames == 2) for (;;) {} }"
							   "pmbRegisterOnFrameEvent('frame');",
			0, "frame: stopped after running longer than the script time limit of 1000 ms" },
		{ "an action", counting, "var spins = 0; for (;;) spins++;",
			"script: stopped after running longer than the script time limit of 1000 ms" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Options = SPlayerOptions();
		// One second, which the log reports as 1000 ms; each row therefore takes at least that
		// long.
		Options.ScriptTimeout = 1;
		start(c.DocumentScript, 0, 0, c.FirstFrameAction);
		Player->run();
		EXPECT_EQ(3u, Player->getFrameCount());
		EXPECT_EQ("3", value("frames"));
		const std::string log = readLog();
		EXPECT_EQ(1u, count(log, c.Line)) << log;
		delete Player;
		Player = 0;
		unlink(Path);
		unlink(LogPath.c_str());
		strcpy(Path, "/tmp/prismora-script-XXXXXX.vxel");
	}
}

// The global array hog keeps the memory in use after the stop, so later scripts are refused. That
// is why value() returns its marker instead of a frame count, while the player itself still draws
// three frames.
TEST_F(PlayerScriptTest, ScriptsThatExhaustTheirMemoryStopAndPlayGoesOn)
{
	// Kept in a global, the memory stays: no script runs after the stop, but the frames go on.
	Options.ScriptMemory = 8;
	start("var frames = 0; function frame() { frames++; } pmbRegisterOnFrameEvent('frame');"
		  "var hog = []; for (;;) hog.push(1);");
	Player->run();
	EXPECT_EQ(3u, Player->getFrameCount());
	const std::string log = readLog();
	EXPECT_EQ(1u, count(log, "script: stopped: its memory outside the engine heap reached ")) << log;
	EXPECT_EQ(1u, count(log, "over the script memory limit of 8 MB")) << log;
	EXPECT_EQ(1u, count(log, "Script memory stays over the limit of 8 MB")) << log;
	EXPECT_EQ("(no check)", value("frames"));
}

} // namespace
