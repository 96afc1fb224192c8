#include "ScriptTestSupport.h"

#include <cstdlib>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

class ScriptLimitsTest : public ScriptFixture
{
protected:
	//! A fresh engine in place of the fixture's (one context per thread), with this memory limit.
	void restart(u32 memoryMegabytes)
	{
		Engine->drop();
		Engine = new CSpidermonkeyScriptEngine(Device, 0, true, false);
		ASSERT_TRUE(Engine->isReady());
		ASSERT_TRUE(Engine->registerFunction(&ScriptFixture::checkNative, "check"));
		Engine->setMemoryLimit(memoryMegabytes);
		Log.Lines.clear();
	}
	//! The first logged line that contains the part, or "".
	std::string lineWith(const std::string& part) const
	{
		for (const std::string& line : Log.Lines)
			if (line.find(part) != std::string::npos)
				return line;
		return "";
	}
	//! The megabytes a memory stop line reports ("... reached N MB ..."), or 0.
	static u32 reportedMegabytes(const std::string& line)
	{
		const size_t at = line.find("reached ");
		return at == std::string::npos ? 0 : static_cast<u32>(strtoul(line.c_str() + at + 8, 0, 10));
	}
};

TEST_F(ScriptLimitsTest, DefaultsAreThirtySecondsAndSixtyFourMegabytes)
{
	EXPECT_EQ(30000u, Engine->getTimeLimit());
	EXPECT_EQ(64u, Engine->getMemoryLimit());
	// 0 turns the time limit off: a run longer than a limit would allow ends by itself.
	Engine->setTimeLimit(100);
	Engine->setTimeLimit(0);
	EXPECT_EQ(0u, Engine->getTimeLimit());
	EXPECT_TRUE(Engine->executeCode("var start = Date.now(); while (Date.now() - start < 300) {}"));
	EXPECT_TRUE(Log.Lines.empty()) << Log.Lines[0];
}

TEST_F(ScriptLimitsTest, TimeLimitStopsEveryKindOfRunAndTheEngineGoesOn)
{
	Engine->setTimeLimit(200);
	ASSERT_TRUE(Engine->executeCode("function spin() { for (;;) {} }"
									"function spinWith(n) { try { while (n) {} } finally { check('finally ran'); } }"
									"function viaNative() { check(new vector3d(1, 2, 3)); for (;;) {} }"));
	Log.Lines.clear();
	EXPECT_FALSE(Engine->executeCode("while (true) {}"));
	EXPECT_FALSE(Engine->callFunction("spin"));
	EXPECT_FALSE(Engine->callFunctionWithInt("spinWith", 1));
	EXPECT_FALSE(Engine->callFunction("viaNative"));
	const std::vector<std::string> expected = { "script: stopped after running longer than the script time limit of 200 ms",
		"spin: stopped after running longer than the script time limit of 200 ms",
		"spinWith: stopped after running longer than the script time limit of 200 ms",
		"viaNative: stopped after running longer than the script time limit of 200 ms" };
	EXPECT_EQ(expected, Log.Lines);
	// A stop is not an exception: no finally block runs.
	EXPECT_NE("finally ran", Checked);
	EXPECT_EQ("3", value("1 + 2"));
}

TEST_F(ScriptLimitsTest, RunsThatGrowMemoryOutsideTheHeapAreStopped)
{
	// Each grows memory the engine heap does not count. Kept in a global, it stays over the limit and no
	// script runs any more; kept in a local, it is collected and scripts go on.
	struct SCase
	{
		const char* Name;
		const char* Script;
		bool KeptInAGlobal;
	};
	const SCase cases[] = {
		{ "pushing numbers", "var hog = []; for (;;) hog.push(1);", true },
		{ "pushing into a local", "(function() { var hog = []; for (;;) hog.push(1.5); })();", false },
		{ "doubling a string", "var s = 'ab'; for (;;) { s = s + s; s.charCodeAt(1); }", true },
		{ "a huge array buffer", "var big = new ArrayBuffer(1024 * 1024 * 1024); new Uint8Array(big).fill(7);", true },
		{ "a huge local buffer", "(function() { new Uint8Array(1024 * 1024 * 1024).fill(7); })();", false },
		{ "many small buffers", "var kept = []; for (;;) kept.push(new ArrayBuffer(65536));", true },
	};
	const u32 limit = 16;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		restart(limit);
		ASSERT_TRUE(Engine->executeCode("var frames = 0; function frame() { frames++; }"));
		EXPECT_FALSE(Engine->executeCode(c.Script));
		const std::string stop = lineWith("script: stopped: its memory outside the engine heap reached ");
		ASSERT_NE("", stop) << (Log.Lines.empty() ? "(nothing logged)" : Log.Lines[0]);
		EXPECT_NE(std::string::npos, stop.find("over the script memory limit of 16 MB")) << stop;
		// Stopped soon after the limit (a few tens of megabytes over it here; one allocation is its whole
		// size), where nothing stopped them before.
		const u32 reported = reportedMegabytes(stop);
		EXPECT_GT(reported, limit) << stop;
		EXPECT_LE(reported, 1100u) << stop;
		const std::string exhausted = lineWith("Script memory stays over the limit of 16 MB");
		if (c.KeptInAGlobal)
		{
			EXPECT_NE("", exhausted);
			Log.Lines.clear();
			EXPECT_FALSE(Engine->callFunction("frame"));
			EXPECT_FALSE(Engine->executeCode("frames = 100;"));
			EXPECT_TRUE(Log.Lines.empty()) << Log.Lines[0];
		}
		else
		{
			EXPECT_EQ("", exhausted);
			EXPECT_TRUE(Engine->callFunction("frame"));
			EXPECT_EQ("1", value("frames"));
		}
	}
}

TEST_F(ScriptLimitsTest, TheEngineHeapLimitIsACatchableErrorAtTheChosenSize)
{
	// Objects fill the heap itself: the engine refuses them with an error the script can catch.
	for (const u32 limit : { 16u, 32u })
	{
		SCOPED_TRACE(limit);
		restart(limit);
		ASSERT_EQ("true", value("(function() { var hog = []; try { for (;;) hog.push([hog.length]); }"
								"catch (e) { return e == 'out of memory' && hog.length > " +
			std::to_string(limit * 1024 * 1024 / 200) + "; } })()"));
		EXPECT_EQ("", lineWith("Script memory stays over"));
		EXPECT_EQ("3", value("1 + 2"));
	}
}

TEST_F(ScriptLimitsTest, NativesRefuseTextsOverTheirLimit)
{
	const u32 limit = CSpidermonkeyScriptEngine::MAX_NATIVE_TEXT;
	ASSERT_TRUE(Engine->executeCode(("var longest = 'y'.repeat(" + std::to_string(limit) + ");").c_str()));
	run("check(longest);");
	EXPECT_EQ(limit, Checked.size());
	EXPECT_TRUE(Log.Lines.empty()) << Log.Lines[0];
	struct SCase
	{
		const char* Call;
		const char* Line;
	};
	const SCase cases[] = {
		{ "check(longest + 'y')",
			"check: not run: argument 1 is a text of 16777217 characters, longer than the 16777216 a function takes" },
		// Made by doubling and never copied out: refused at once, where copying took tens of seconds.
		{ "check((function() { var s = 'x'; for (var i = 0; i < 29; i++) s += s; return s; })())",
			"check: not run: argument 1 is a text of 536870912 characters, longer than the 16777216 a function takes" },
		{ "check(1, longest + longest)",
			"check: not run: argument 2 is a text of 33554432 characters, longer than the 16777216 a function takes" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		// The script goes on after the refusal.
		EXPECT_EQ("after", run(std::string("check('before'); ") + c.Call + "; check('after');")) << c.Call;
		ASSERT_EQ(1u, Log.Lines.size()) << c.Call;
		EXPECT_EQ(c.Line, Log.Lines[0]);
		EXPECT_EQ("before", run(std::string("check('before'); ") + c.Call + ";")) << c.Call;
	}
}

TEST_F(ScriptLimitsTest, FailuresWithLongTextsAreReportedByTheirLength)
{
	// 2^27 characters made by doubling: copied out whole, each took seconds and hundreds of megabytes.
	ASSERT_TRUE(Engine->executeCode(
		"function long() { var s = 'x'; for (var i = 0; i < 27; i++) s += s; return s; }"));
	struct SCase
	{
		const char* Script;
		std::string Line;
	};
	const SCase cases[] = {
		{ "\nthrow long();", "script:2:uncaught exception: a text of 134217728 characters, not shown" },
		{ "throw new Error(long());", "script:1:an error message of 134217728 characters, not shown" },
		{ "\n\nthrow { toString: function() { return long(); } };",
			"script:3:uncaught exception: a text of 134217728 characters, not shown" },
		// Short ones as before, the object's text converted once.
		{ "var conversions = 0;\nthrow { toString: function() { ++conversions; return 'custom obj'; } };",
			"script:2:uncaught exception: custom obj" },
		{ "throw new Error('x'.repeat(100));", ("script:1:" + std::string(100, 'x')) },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_FALSE(Engine->executeCode(c.Script)) << c.Script;
		ASSERT_EQ(1u, Log.Lines.size()) << c.Script;
		EXPECT_EQ(c.Line, Log.Lines[0]);
	}
	EXPECT_EQ("1", value("conversions"));
}

} // namespace
} // namespace test
} // namespace prismora
