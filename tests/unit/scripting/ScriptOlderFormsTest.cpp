#include "ScriptTestSupport.h"

// Scripts written for the older engine, run by the real one: their for each loops and expression closures
// give what they gave there, and handlers declared the way today's scripts do are found by name.

namespace prismora
{
namespace test
{
namespace
{

class ScriptOlderFormsTest : public ScriptFixture
{
};

struct SCase
{
	const char* Script;
	const char* Checked;
};

TEST_F(ScriptOlderFormsTest, ForEachLoopsGiveTheValuesForInVisits)
{
	const SCase cases[] = {
		{ "var s = 0; for each (var v in {a: 1, b: 2, c: 4}) s += v; check(String(s));", "7" },
		{ "var r = []; for each (var v in [3, 1, 2]) r.push(v); check(String(r));", "3,1,2" },
		{ "var r = []; for each (var c in 'abc') r.push(c); check(String(r));", "a,b,c" },
		// Inherited enumerable properties too, own ones first, as for-in.
		{ "function P() { this.a = 1; } P.prototype.b = 2;\n"
		  "var r = []; for each (var v in new P()) r.push(v); check(String(r));",
			"1,2" },
		// Each value is read when the loop reaches it; a deleted one is never reached.
		{ "var o = {a: 1, b: 2, c: 3}, r = [];\n"
		  "for each (var v in o) { r.push(v); o.c = 30; delete o.b; }\ncheck(String(r));",
			"1,30" },
		{ "var n = 0; for each (var v in null) n++; for each (var v in undefined) n++; check(String(n));", "0" },
		{ "var r = []; for each (let w in {x: 'p', y: 'q'}) r.push(w); check(String(r + typeof w));", "p,qundefined" },
		{ "var r = []; for each (var [a, b] in {p: [1, 2], q: [3, 4]}) r.push(a + b); check(String(r));", "3,7" },
		{ "var o = {}, t; for each (o.last in [5, 6]) t = o.last; check(String(t));", "6" },
		{ "var s = ''; for each (var row in [[1, 2], [3]])\n  for each (var v in row)\n    s += v;\ncheck(String(s));", "123" },
		{ "var r = []; for each (var v in {a: 1, b: 2}) { if (v == 2) break; r.push(v); } check(String(r));", "1" },
		// The generator behind the loops is not one of the script's globals.
		{ "check(String(Object.keys(this).indexOf('__prismoraEachValues') + ',' + ('vector3d' in this)));", "-1,true" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Checked, run(c.Script)) << c.Script << "\n" << (Log.Lines.empty() ? "" : Log.Lines[0]);
	}
}

TEST_F(ScriptOlderFormsTest, ExpressionClosuresReturnTheirExpression)
{
	const SCase cases[] = {
		{ "var square = function(x) x * x; check(String(square(7)));", "49" },
		{ "function add(a, b) a + b\ncheck(String(add(2, 3)));", "5" },
		{ "check(String([3, 1, 2].sort(function(a, b) b - a).map(function(x) x * 10)));", "30,20,10" },
		{ "var adder = function(a) function(b) a + b; check(String(adder(1)(2)));", "3" },
		{ "var o = { twice: function(x) 2 * x, name: function() 'o' }; check(String(o.name() + o.twice(4)));", "o8" },
		{ "var sign = function(x) x < 0 ? -1 : x > 0 ? 1 : 0; check(String([sign(-5), sign(0), sign(9)]));", "-1,0,1" },
		{ "var pick = true ? function(x) x + 1 : null; check(String(pick(1)));", "2" },
		{ "var f = function(x)\n  x\n  + 1\nvar g = function(s) /^a/.test(s)\ncheck(String(f(1) + ',' + g('ab')));", "2,true" },
		{ "var make = function(x) ({value: x}); check(String(make(3).value));", "3" },
		{ "var s = ''; for each (var v in [1, 2, 3].filter(function(x) x % 2)) s += v; check(String(s));", "13" },
		// Strings and comments that hold the older words are the script's own text.
		{ "/* for each (var x in o) */ check(String('for each (var x in o) function (x) x'));",
			"for each (var x in o) function (x) x" },
		{ "check(String(/function \\(x\\) x/.test('function (x) x') + `${'for each'}`));", "truefor each" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Checked, run(c.Script)) << c.Script << "\n" << (Log.Lines.empty() ? "" : Log.Lines[0]);
	}
}

TEST_F(ScriptOlderFormsTest, ErrorsAfterARewriteNameTheScriptsOwnLine)
{
	const SCase cases[] = {
		{ "var f = function(x)\n  x * 2;\nfor each (var v in [1])\n  missing(v);", "script:4:missing is not defined" },
		{ "var g = function(x) x.y.z;\n\ng(null);", "script:1:x is null" },
		// A for each that is not the older form stays the engine's error.
		{ "var a = 1;\nfor each (var v of [1]) {}", "script:2:missing ( after for" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_FALSE(Engine->executeCode(c.Script)) << c.Script;
		EXPECT_EQ(std::vector<std::string>{ c.Checked }, Log.Lines) << c.Script;
	}
}

TEST_F(ScriptOlderFormsTest, HandlersAreFoundInTheGlobalLexicalScope)
{
	ASSERT_TRUE(Engine->executeCode("var seen = [];\n"
									"const onFrameConst = () => { seen.push('frame'); };\n"
									"let onKeyLet = (k) => seen.push('key' + k);\n"
									"const onOld = function(k) seen.push('old' + k);\n"
									"const notCallable = 3;\n"
									// A lexical binding hides a global property of its name, as for a name in the script.
									"this.shadowed = function() { seen.push('property'); };\n"
									"let shadowed = function() { seen.push('lexical'); };"));
	EXPECT_TRUE(Engine->callFunction("onFrameConst"));
	EXPECT_TRUE(Engine->callFunctionWithInt("onKeyLet", 65));
	EXPECT_TRUE(Engine->callFunctionWithInt("onOld", 13));
	EXPECT_TRUE(Engine->callFunction("shadowed"));
	EXPECT_EQ("frame,key65,old13,lexical", value("seen"));

	// A binding the script never reached (it stopped before) is no function yet; neither is a number.
	Log.Lines.clear();
	EXPECT_FALSE(Engine->executeCode("throw 'early';\nconst late = () => 1;"));
	EXPECT_FALSE(Engine->callFunction("late"));
	EXPECT_FALSE(Engine->callFunction("notCallable"));
	EXPECT_EQ((std::vector<std::string>{ "script:1:uncaught exception: early", "<no filename>:0:late is not a function",
				  "<no filename>:0:notCallable is not a function" }),
		Log.Lines);
}

} // namespace
} // namespace test
} // namespace prismora
