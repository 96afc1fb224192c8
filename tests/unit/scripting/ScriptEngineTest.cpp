/*
 * Runs JavaScript through a CSpidermonkeyScriptEngine and checks the text that value() gives back
 * and the lines that reach Log. Within a test, globals persist from one executeCode to the next,
 * so a case that replaces something shared has to put it back, and the log is cleared before its
 * lines are counted. Natives go the other way: the script calls a registered function, which reads
 * its arguments from the engine and sets the return value there. A thread can have one usable
 * engine at a time, so a test that needs its own must drop the earlier one first.
 */
#include "ScriptTestSupport.h"

#include "scripting/CScriptRuntime.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

class ScriptEngineTest : public ScriptFixture
{
};

TEST_F(ScriptEngineTest, PreludeVectorClass)
{
	struct SCase
	{
		const char* Expression;
		const char* Expected;
	};
	// Left-out arguments stay undefined, but a null first argument gives the zero vector whatever
	// follows it. normalize changes the vector in place and returns nothing: (0, 3, 4) has length
	// 5 and becomes (0, 0.6, 0.8), while a zero vector stays as it is instead of turning into NaN.
	const SCase cases[] = {
		{ "new vector3d(3, 4, 0).getLength()", "5" },
		{ "new vector3d(3, 4, 0)", "(3, 4, 0)" },
		{ "new vector3d()", "(undefined, undefined, undefined)" },
		{ "new vector3d(null)", "(0, 0, 0)" },
		{ "new vector3d(null, 5, 6)", "(0, 0, 0)" },
		{ "new vector3d(1, 2, 3).add(new vector3d(10, 20, 30))", "(11, 22, 33)" },
		{ "new vector3d(1, 2, 3).substract(new vector3d(10, 20, 30))", "(-9, -18, -27)" },
		{ "(function(){ var v = new vector3d(0, 3, 4); v.normalize(); return v; })()", "(0, 0.6, 0.8)" },
		{ "(function(){ var v = new vector3d(0, 0, 0); v.normalize(); return v; })()", "(0, 0, 0)" },
		{ "new vector3d(0, 0, 0).normalize()", "undefined" },
		{ "new vector3d(1, 2, 3) instanceof vector3d", "true" },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, value(c.Expression)) << c.Expression;
}

TEST_F(ScriptEngineTest, ErrorsAreLoggedAsFileLineMessage)
{
	struct SCase
	{
		const char* Script;
		const char* Line;
	};
	const SCase cases[] = {
		{ "var a = 1;\nvar b = 2;\nvar c = ;", "script:3:expected expression, got ';'" },
		{ "\nundefinedFunction();", "script:2:undefinedFunction is not defined" },
		{ "null.x;", "script:1:null has no properties" },
		{ "\nthrow 'boom';", "script:2:uncaught exception: boom" },
		{ "function inner() {\n  throw new Error('inner');\n}\ninner();", "script:2:inner" },
		{ "function r() { return r(); } r();", "script:1:too much recursion" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_FALSE(Engine->executeCode(c.Script)) << c.Script;
		// Exactly one line per failure; the check also guards the access to Log.Lines[0] below.
		ASSERT_EQ(1u, Log.Lines.size()) << c.Script;
		EXPECT_EQ(c.Line, Log.Lines[0]);
	}
	// The engine goes on after every failure.
	EXPECT_EQ("2", value("1 + 1"));
}

TEST_F(ScriptEngineTest, EchoOnlyWhenAsked)
{
	EXPECT_TRUE(Engine->executeCode("1 + 1"));
	EXPECT_TRUE(Log.Lines.empty());

	// One context per thread: a second engine stays unusable while the first lives.
	CSpidermonkeyScriptEngine* second = new CSpidermonkeyScriptEngine(Device, 0, false, true);
	// An engine that could not start can still be called: running code on it just reports failure.
	EXPECT_FALSE(second->isReady());
	EXPECT_FALSE(second->executeCode("1"));
	second->drop();
	// This must come before the next engine is made, which could not become ready otherwise.
	// Zeroing the member keeps the fixture from holding a pointer to the dropped engine.
	Engine->drop();
	Engine = 0;

	CSpidermonkeyScriptEngine* echo = new CSpidermonkeyScriptEngine(Device, 0, false, true);
	ASSERT_TRUE(echo->isReady());
	Log.Lines.clear();
	EXPECT_TRUE(echo->executeCode("1 + 1"));
	// Neither undefined nor null is echoed, so the four scripts give only two lines. The accented
	// letter comes out as the same UTF-8 bytes that went in.
	EXPECT_TRUE(echo->executeCode("undefined"));
	EXPECT_TRUE(echo->executeCode("null"));
	EXPECT_TRUE(echo->executeCode("'h\xc3\xa9llo'"));
	EXPECT_EQ((std::vector<std::string>{ "2", "h\xc3\xa9llo" }), Log.Lines);
	echo->drop();
}

TEST_F(ScriptEngineTest, CallingHandlers)
{
	ASSERT_TRUE(Engine->executeCode("var seen = []; function onKey(k) { seen.push(k); }"
									"function broken() {\n  missingVariable;\n}"));
	EXPECT_TRUE(Engine->callFunctionWithInt("onKey", 87));
	EXPECT_TRUE(Engine->callFunctionWithInt("onKey", 27));
	EXPECT_EQ("87,27", value("seen"));

	Log.Lines.clear();
	// Calling twice shows that a missing handler is reported on every call, not only on the first
	// one.
	for (int i = 0; i < 2; ++i)
		EXPECT_FALSE(Engine->callFunction("notDefinedAnywhere"));
	// The failure is in the lookup, not in a script's text, so there is no real file or line to
	// name.
	EXPECT_EQ((std::vector<std::string>{ "<no filename>:0:notDefinedAnywhere is not a function",
				  "<no filename>:0:notDefinedAnywhere is not a function" }),
		Log.Lines);

	Log.Lines.clear();
	EXPECT_FALSE(Engine->callFunction("broken"));
	EXPECT_EQ((std::vector<std::string>{ "script:2:missingVariable is not defined" }), Log.Lines);
}

TEST_F(ScriptEngineTest, ArgumentsBecomeAttributes)
{
	struct SCase
	{
		const char* Arguments;
		const char* Expected;
	};
	// Each argument as the attribute set hands it to natives: type and text.
	const SCase cases[] = {
		{ "'text'", "string:text" },
		{ "2.9", "float:2.900000" },
		{ "5", "float:5.000000" },
		{ "true", "bool:true" },
		{ "undefined", "int:0" },
		{ "null", "int:0" },
		{ "function(){}", "int:0" },
		{ "new vector3d(1, 2, 3)", "vector3d:1.000000, 2.000000, 3.000000" },
		{ "{z: 3}", "vector3d:0.000000, 0.000000, 3.000000" },
		{ "{y: '2'}", "vector3d:0.000000, 2.000000, 0.000000" },
		{ "{}", "vector3d:0.000000, 0.000000, 0.000000" },
		{ "pmbGetRootSceneNode()", "userPointer" },
	};
	struct SRecorder
	{
		// A static member of a local struct gives a plain function to register while keeping it
		// inside the test. It sends what it saw back to the script as text.
		static s32 record(IScriptEngine* engine)
		{
			io::IAttributes* a = engine->getCallArguments();
			std::string text;
			// With any other number of attributes the text stays empty, which matches no expected
			// value.
			if (a->getAttributeCount() == 1)
			{
				switch (a->getAttributeType(0))
				{
				case io::EAT_STRING: text = "string:"; break;
				case io::EAT_FLOAT: text = "float:"; break;
				case io::EAT_INT: text = "int:"; break;
				case io::EAT_BOOL: text = "bool:"; break;
				case io::EAT_VECTOR3D: text = "vector3d:"; break;
				case io::EAT_USER_POINTER: text = "userPointer"; break;
				default: text = "other:"; break;
				}
				// A pointer's text is an address that changes between runs, so only its type is
				// compared.
				if (a->getAttributeType(0) != io::EAT_USER_POINTER)
					text += a->getAttributeAsString(0).c_str();
			}
			// The native owns the set it got from getCallArguments and must drop it, but only
			// after the last read from it.
			a->drop();
			engine->setReturnString(text.c_str());
			return 0;
		}
	};
	ASSERT_TRUE(Engine->registerFunction(&SRecorder::record, "record"));
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, value(std::string("record(") + c.Arguments + ")")) << c.Arguments;
	// A number read as an integer is truncated.
	struct STruncate
	{
		static s32 asInt(IScriptEngine* engine)
		{
			io::IAttributes* a = engine->getCallArguments();
			// The cut is towards zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would
			// give -3.
			engine->setReturnInt(a->getAttributeAsInt(0));
			a->drop();
			return 0;
		}
	};
	ASSERT_TRUE(Engine->registerFunction(&STruncate::asInt, "asInt"));
	EXPECT_EQ("2", value("asInt(2.9)"));
	EXPECT_EQ("-2", value("asInt(-2.9)"));
}

TEST_F(ScriptEngineTest, TypedReturns)
{
	struct SReturns
	{
		// 0.1f is not exactly 0.1; widened to a script number it would print as
		// 0.10000000149011612. Going through six decimals turns it back into 0.1.
		static s32 vector(IScriptEngine* e) { e->setReturnVector(0.1f, -2.5f, 1e6f); return 0; }
		static s32 integer(IScriptEngine* e) { e->setReturnInt(-7); return 0; }
		static s32 boolean(IScriptEngine* e) { e->setReturnBool(true); return 0; }
		// Four wide characters, but the last one takes two bytes in UTF-8, so the script sees a
		// length of 5.
		static s32 wide(IScriptEngine* e) { e->setReturnStringW(L"caf\u00e9"); return 0; }
		// Null text must reach the script as an empty string, not as null or undefined.
		static s32 nullText(IScriptEngine* e) { e->setReturnString(0); return 0; }
		// 0.5 is exact in binary, so this check does not depend on how the float is rounded.
		static s32 real(IScriptEngine* e) { e->setReturnFloat(0.5f); return 0; }
		static s32 nothing(IScriptEngine*) { return 0; }
	};
	Engine->registerFunction(&SReturns::vector, "rVector");
	Engine->registerFunction(&SReturns::integer, "rInt");
	Engine->registerFunction(&SReturns::boolean, "rBool");
	Engine->registerFunction(&SReturns::wide, "rWide");
	Engine->registerFunction(&SReturns::nullText, "rNull");
	Engine->registerFunction(&SReturns::real, "rFloat");
	Engine->registerFunction(&SReturns::nothing, "rNothing");
	// Vector components go through six decimals, as their text form would.
	EXPECT_EQ("(0.1, -2.5, 1000000)", value("rVector()"));
	EXPECT_EQ("true", value("rVector() instanceof vector3d"));
	// A vector minus itself is zero, and adding that to (3, 4, 0) leaves length 5. This shows that
	// returned vectors have the class's methods and are accepted by them.
	EXPECT_EQ("5", value("new vector3d(3, 4, 0).add(rVector().substract(rVector())).getLength()"));
	EXPECT_EQ("number:-7", value("typeof rInt() + ':' + rInt()"));
	EXPECT_EQ("boolean:true", value("typeof rBool() + ':' + rBool()"));
	// Wide text reaches the script as its UTF-8 bytes, equal to the literal of a UTF-8 script.
	EXPECT_EQ("5:true", value("rWide().length + ':' + (rWide() == 'caf\xc3\xa9')"));
	EXPECT_EQ("string:", value("typeof rNull() + ':' + rNull()"));
	EXPECT_EQ("0.5", value("rFloat()"));
	EXPECT_EQ("undefined", value("typeof rNothing()"));
	// The return slot never hands the native's own function back.
	EXPECT_EQ("undefined", value("typeof rNothing(1, 2)"));
}

TEST_F(ScriptEngineTest, ReturnedVectorsComeFromTheScriptsOwnVectorClass)
{
	struct SVector
	{
		// The components add up to 0.5 and twice the first is 2, the numbers that the replacement
		// classes below compute.
		static s32 back(IScriptEngine* e) { e->setReturnVector(1.0f, 2.5f, -3.0f); return 0; }
	};
	ASSERT_TRUE(Engine->registerFunction(&SVector::back, "vectorBack"));
	Device->getSceneManager()->addEmptySceneNode()->setName("placed");
	// Keeps the original class reachable under a second name while the cases overwrite vector3d,
	// both to compare with and to restore from.
	ASSERT_TRUE(Engine->executeCode("var preludeVector = vector3d;"));
	struct SCase
	{
		const char* Replacement;
		const char* Expression;
		const char* Expected;
	};
	// An arrow function and Math.max can be called but not used with new, so they count as nothing
	// to construct with, just like undefined and 3.
	const SCase cases[] = {
		// A script's own declaration replaces the prelude's, and natives build with it.
		{ "function vector3d(x, y, z) { this.x = x; this.y = y; this.z = z; this.own = true; }",
			"[vectorBack() instanceof vector3d, vectorBack().own, vectorBack() instanceof preludeVector]",
			"true,true,false" },
		{ "class Vec { constructor(x, y, z) { this.sum = x + y + z; } } vector3d = Vec;",
			"[vectorBack() instanceof Vec, vectorBack().sum]", "true,0.5" },
		{ "vector3d = class extends preludeVector { get twice() { return this.x * 2; } };",
			"[vectorBack() instanceof vector3d, vectorBack().twice, vectorBack()]", "true,2,(1, 2.5, -3)" },
		{ "function vector3d(x, y, z) { this.x = x; }",
			"pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('placed'), 'Position') instanceof vector3d", "true" },
		// Nothing left to construct with: the prelude's class, methods and all.
		{ "vector3d = undefined;", "[vectorBack() instanceof preludeVector, vectorBack().getLength() > 0]",
			"true,true" },
		{ "vector3d = 3;", "vectorBack()", "(1, 2.5, -3)" },
		{ "vector3d = () => 1;", "vectorBack() instanceof preludeVector", "true" },
		{ "vector3d = Math.max;", "vectorBack() instanceof preludeVector", "true" },
		// The prelude's declaration cannot be deleted; trying changes nothing.
		{ "delete vector3d;", "vectorBack() instanceof vector3d", "true" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		ASSERT_TRUE(Engine->executeCode(c.Replacement)) << c.Replacement;
		EXPECT_EQ(c.Expected, value(c.Expression)) << c.Replacement;
		// Falling back to the prelude's class is silent: no error is logged even when vector3d
		// holds something unusable.
		EXPECT_TRUE(Log.Lines.empty()) << c.Replacement;
		ASSERT_TRUE(Engine->executeCode("vector3d = preludeVector;"));
	}
	// The name is the prelude's declaration: a lexical one of the same name is refused, so none can hide
	// the global that natives look up.
	Log.Lines.clear();
	EXPECT_FALSE(Engine->executeCode("class vector3d {}"));
	// The refusal comes before any of the script runs, so the global is still the prelude's class
	// afterwards.
	EXPECT_EQ(std::vector<std::string>{ "script:1:redeclaration of var vector3d" }, Log.Lines);
	// A script constructor that throws is the script's error: reported, and the native gives undefined.
	ASSERT_TRUE(Engine->executeCode("vector3d = function() { throw new Error('no vectors here'); };"));
	Log.Lines.clear();
	EXPECT_EQ("undefined", value("vectorBack()"));
	EXPECT_EQ(std::vector<std::string>{ "script:1:no vectors here" }, Log.Lines);
}

TEST_F(ScriptEngineTest, RootHandlesAreNewObjectsForTheSameNode)
{
	// Comparing two objects with == compares identity, so scripts cannot use it to find out
	// whether two handles stand for the same node.
	EXPECT_EQ("false", value("pmbGetRootSceneNode() == pmbGetRootSceneNode()"));
	EXPECT_EQ("object", value("typeof pmbGetRootSceneNode()"));
}

TEST_F(ScriptEngineTest, HandlesAreRejectedOnceTheirNodeIsGone)
{
	scene::ISceneManager* sceneManager = Device->getSceneManager();
	scene::ISceneNode* node = sceneManager->addEmptySceneNode(0, 7);
	node->setName("doomed");
	// The global keeps the handle alive beyond the node's removal.
	ASSERT_TRUE(Engine->executeCode("var kept = pmbGetSceneNodeFromName('doomed');"));
	// The handle has to work first; otherwise the refusal further down would prove nothing about
	// removal.
	EXPECT_EQ("(0, 0, 0)", value("pmbGetSceneNodeProperty(kept, 'Position')"));

	node->remove();
	// Nodes made until one reuses the freed address: the old handle must never reach the new node.
	Engine->executeCode("1");
	std::vector<scene::ISceneNode*> made;
	// Reuse of the address is likely with this many nodes but not certain. If the stale handle did
	// reach a new node, the name read below would be "newcomer" instead of false.
	for (int i = 0; i < 64; ++i)
	{
		scene::ISceneNode* other = sceneManager->addEmptySceneNode();
		other->setName("newcomer");
		made.push_back(other);
	}
	Log.Lines.clear();
	EXPECT_EQ("false", value("pmbGetSceneNodeProperty(kept, 'Name')"));
	EXPECT_TRUE(Log.has("Could not get property, provided scene node is invalid."));
	// The scene tree holds the only reference to these nodes, so removing them is enough and no
	// drop is due.
	for (scene::ISceneNode* other : made)
		other->remove();
}

TEST_F(ScriptEngineTest, HandlesOfAnotherSceneAreRejected)
{
	// The new manager starts empty and belongs to this test, which drops it at the end.
	scene::ISceneManager* other = Device->getSceneManager()->createNewSceneManager(false);
	other->addEmptySceneNode()->setName("elsewhere");
	Engine->setSceneManager(other);
	ASSERT_TRUE(Engine->executeCode("var far = pmbGetSceneNodeFromName('elsewhere');"));
	EXPECT_EQ("elsewhere", value("pmbGetSceneNodeProperty(far, 'Name')"));
	// The engine goes back to the device's manager before the other one is dropped, so it is not
	// left pointing at a scene that is gone.
	Engine->setSceneManager(Device->getSceneManager());
	Log.Lines.clear();
	// The node behind the handle is still alive here. It is refused because its scene is no longer
	// the engine's current one, which is a different case from a removed node.
	EXPECT_EQ("false", value("pmbGetSceneNodeProperty(far, 'Name')"));
	EXPECT_TRUE(Log.has("Could not get property, provided scene node is invalid."));
	other->drop();
}

TEST_F(ScriptEngineTest, WrongArgumentTypesNeverCrash)
{
	// Some of these fail inside the native and others while an argument is turned into text: the
	// toString throws, and a Symbol cannot be converted at all. Their results are ignored, since
	// only the engine's survival counts.
	const char* snippets[] = {
		"pmbGetSceneNodeProperty({}, 'Name')",
		"pmbGetSceneNodeProperty('node', 'Name')",
		"pmbGetSceneNodeProperty(12, 'Name')",
		"pmbGetSceneNodeProperty(function(){}, 'Name')",
		"pmbSetSceneNodeProperty(pmbGetRootSceneNode(), {}, {})",
		"pmbGetSceneNodeFromName({toString: function(){ throw 1; }})",
		"pmbGetSceneNodeFromName(Symbol('x'))",
	};
	for (const char* snippet : snippets)
		Engine->executeCode(snippet);
	EXPECT_EQ("2", value("1 + 1"));
}

TEST_F(ScriptEngineTest, ScriptFiles)
{
	const io::path name = "script-engine-test.js";
	io::IWriteFile* file = Device->getFileSystem()->createAndWriteFile(name);
	ASSERT_TRUE(file);
	const char text[] = "var fromFile = 41 + 1;\nthrow new Error('on line two');";
	// The size leaves out the literal's terminating zero, which would otherwise become part of the
	// script.
	file->write(text, sizeof(text) - 1);
	// Dropping the file closes it, so the whole text is on disk before the engine reads it.
	file->drop();
	EXPECT_FALSE(Engine->executeScriptFile(name));
	// The script is given by a relative name, but the error names its absolute path.
	EXPECT_EQ((std::vector<std::string>{ std::string(Device->getFileSystem()->getAbsolutePath(name).c_str()) + ":2:on line two" }), Log.Lines);
	// The first line ran before the second one threw, and its effect stays although the file as a
	// whole counts as failed.
	EXPECT_EQ("42", value("fromFile"));
	EXPECT_FALSE(Engine->executeScriptFile("no-such-script.js"));
	remove(name.c_str());
}

TEST_F(ScriptEngineTest, HeapLimitIsACatchableError)
{
	Log.Lines.clear();
	// The array is reachable from a global, so collecting garbage cannot free it and the heap must
	// reach its limit.
	EXPECT_FALSE(Engine->executeCode("var hog = []; for (;;) hog.push({a: hog.length});"));
	ASSERT_EQ(1u, Log.Lines.size());
	// Only the words are looked for, because the rest of the line is not what this test is about.
	EXPECT_NE(std::string::npos, Log.Lines[0].find("out of memory"));
	// The failed script leaves the filled array in the global. Letting go of it gives the engine
	// room to carry on.
	EXPECT_TRUE(Engine->executeCode("hog = null;"));
	EXPECT_EQ("3", value("1 + 2"));
}

TEST_F(ScriptEngineTest, TimeLimitStopsRunawayScripts)
{
	// The limit has to hold for both ways in, code that is executed and a handler that is called,
	// so each gets an endless loop.
	Engine->setTimeLimit(200);
	ASSERT_TRUE(Engine->executeCode("function spin() { for (;;) {} }"));
	Log.Lines.clear();
	EXPECT_FALSE(Engine->executeCode("while (true) {}"));
	EXPECT_FALSE(Engine->callFunction("spin"));
	ASSERT_EQ(2u, Log.Lines.size());
	// The message starts with "script" for executed code and with the function's name for a
	// handler, and gives no line number.
	EXPECT_EQ("script: stopped after running longer than the script time limit of 200 ms", Log.Lines[0]);
	EXPECT_EQ("spin: stopped after running longer than the script time limit of 200 ms", Log.Lines[1]);
	EXPECT_EQ("3", value("1 + 2"));
}

TEST_F(ScriptEngineTest, GarbageOutsideTheHeapIsCollectedSoon)
{
	// Actions compile their text every time they run, and handlers build strings and arrays: what they
	// leave outside the engine's heap must be collected after a few MB, not after tens of MB.
	const size_t before = mallinfo2().uordblks;
	// With a zero count the growth would always be zero and the test would pass without measuring
	// anything.
	if (before == 0)
		GTEST_SKIP() << "this allocator does not count its bytes in use";
	size_t most = 0;
	for (int i = 0; i < 60000; ++i)
	{
		// The typeof check starts the count at 0 on the first run, and later runs find the global
		// left by the one before. The text differs each time, the first being "tick 1 of 1/2/3",
		// so every run builds new strings.
		ASSERT_TRUE(Engine->executeCode("var ticks = (typeof ticks == 'number' ? ticks : 0) + 1;"
										"var text = 'tick ' + ticks + ' of ' + [ticks, ticks * 2, ticks * 3].join('/');"));
		// The peak is taken after every run, since a single reading at the end could fall just
		// after a collection and hide the growth.
		most = std::max(most, mallinfo2().uordblks);
	}
	// Over 60000 runs, about 140 bytes left behind by each would already exceed the 8 MB.
	EXPECT_LT(most - before, static_cast<size_t>(8 << 20)) << "bytes in use grew by " << (most - before);
}

// Uses no fixture, because these engines must be the only ones on the thread.
TEST(ScriptEngineLifetime, ManyEnginesInOneProcess)
{
	for (int i = 0; i < 5; ++i)
	{
		// Neither a device nor a scene is needed for the prelude to load. The vector's length is
		// the root of 14, about 3.74, hence the test against 3.
		CSpidermonkeyScriptEngine* engine = new CSpidermonkeyScriptEngine(0, 0, true, false);
		ASSERT_TRUE(engine->isReady());
		EXPECT_TRUE(engine->executeCode("new vector3d(1, 2, 3).getLength() > 3"));
		// Each engine has to go before the next turn of the loop, or the next one would not become
		// ready.
		engine->drop();
	}
	// Asked after the last engine is gone, so the cache has to outlive the engines that used it.
	EXPECT_TRUE(CScriptRuntime::hasSelfHostedCache());
	// The library this test runs with is the one the build encoded the self-hosted code with: it must
	// accept that data (a build id that differs between encoding and decoding would cost every start-up
	// the parse).
	EXPECT_TRUE(CScriptRuntime::usesBuiltInCache());
}

} // namespace
} // namespace test
} // namespace prismora
