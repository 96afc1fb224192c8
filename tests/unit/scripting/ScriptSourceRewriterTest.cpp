/*
 * Feeds script text to CScriptSourceRewriter and compares what comes out, without any engine. Two
 * older forms are to be rewritten: "for each" loops, and functions whose body is a bare
 * expression. Tables of input and expected text go through expectRewrites(), which also checks the
 * line breaks and that a second pass changes nothing. The remaining tests cover text that must
 * stay as it is, raw bytes, scripts cut off at every position, and very deep nesting.
 */
#include "scripting/CScriptSourceRewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace prismora
{
namespace test
{
namespace
{

// Gives back the input when rewrite() reports no change. The marker can only show up if rewrite()
// returns true without having written its result.
std::string rewritten(const std::string& text)
{
	std::string out = "(unchanged)";
	CScriptSourceRewriter rewriter(text.data(), text.size());
	return rewriter.rewrite(out) ? out : text;
}

size_t lines(const std::string& text)
{
	// Counts "\r\n" as two, which does no harm because the results are only compared with each
	// other.
	return static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r'));
}

size_t occurrences(const std::string& text, const std::string& part)
{
	size_t n = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		++n;
	return n;
}

// Both texts end at their first zero byte, so the test with a zero byte builds its strings itself.
struct SCase
{
	const char* Input;
	const char* Expected;
};

void expectRewrites(const SCase* cases, size_t count)
{
	for (size_t i = 0; i < count; ++i)
	{
		const std::string input = cases[i].Input;
		const std::string output = rewritten(input);
		EXPECT_EQ(cases[i].Expected, output) << "input: " << input;
		// A line break added or lost would shift the line number of everything after it.
		EXPECT_EQ(lines(input), lines(output)) << "input: " << input;
		// What comes out holds neither form any more.
		EXPECT_EQ(output, rewritten(output)) << "input: " << input;
	}
}

// "each" goes, the loop's "in" becomes "of" and the object is wrapped in a helper call. The
// wrapping ends right after the object's last token, so a comment behind it stays outside the
// call.
TEST(ScriptSourceRewriter, ForEachLoopsIterateValues)
{
	const SCase cases[] = {
		{ "for each (var x in obj) sum += x;", "for (var x of __prismoraEachValues(obj)) sum += x;" },
		{ "for each (x in o) {}", "for (x of __prismoraEachValues(o)) {}" },
		{ "for each (let x in o) {}", "for (let x of __prismoraEachValues(o)) {}" },
		{ "for each(x in o);", "for (x of __prismoraEachValues(o));" },
		{ "for each (var [a, b] in pairs) f(a, b);", "for (var [a, b] of __prismoraEachValues(pairs)) f(a, b);" },
		// The object is everything up to the loop's own ")", "in" and conditionals included.
		{ "for each (var v in a.b[c in d ? 1 : 2].e(f, g)) n++;",
			"for (var v of __prismoraEachValues(a.b[c in d ? 1 : 2].e(f, g))) n++;" },
		{ "for each (var v in 'in' in o ? p : q) {}", "for (var v of __prismoraEachValues('in' in o ? p : q)) {}" },
		// Line breaks and comments stay where they were.
		{ "for /* c */ each\n(var x\nin\nobj /* o */) {}", "for /* c */ \n(var x\nof\n__prismoraEachValues(obj) /* o */) {}" },
		{ "for each (var x in o)\n  for each (var y in x) n += y;",
			"for (var x of __prismoraEachValues(o))\n  for (var y of __prismoraEachValues(x)) n += y;" },
		{ "function f() {\n\tfor each (var k in this.list) g(k);\n}",
			"function f() {\n\tfor (var k of __prismoraEachValues(this.list)) g(k);\n}" },
	};
	expectRewrites(cases, sizeof(cases) / sizeof(cases[0]));
}

// The body becomes "{ return (body); }". The opening part goes directly before the body's first
// token, even on a later line, and the closing part directly after its last one; put behind "x //
// half", it would be swallowed by the comment. In "a ? function(b) b ? 1 : 2 : 3" the first ":"
// answers the inner "?", the second finds none open in the inner body and ends it, and the outer
// body goes on to 3.
TEST(ScriptSourceRewriter, ExpressionClosuresGetABody)
{
	const SCase cases[] = {
		{ "var sq = function(x) x * x;", "var sq = function(x) { return (x * x); };" },
		{ "var sq = function (x) x * x", "var sq = function (x) { return (x * x); }" },
		{ "function add(a, b) a + b\nprint(add(1, 2));", "function add(a, b) { return (a + b); }\nprint(add(1, 2));" },
		// As arguments: the body ends at the "," or ")" of the call.
		{ "list.map(function(x) x * 2, thisArg)", "list.map(function(x) { return (x * 2); }, thisArg)" },
		{ "a.sort(function(p, q) p - q);", "a.sort(function(p, q) { return (p - q); });" },
		{ "var o = { f: function() 1, g: function(y) y };",
			"var o = { f: function() { return (1); }, g: function(y) { return (y); } };" },
		{ "var a = [function() 1, function() 2];", "var a = [function() { return (1); }, function() { return (2); }];" },
		// Nested: the inner body ends where the outer one does, and closes first.
		{ "var adder = function(a) function(b) a + b;",
			"var adder = function(a) { return (function(b) { return (a + b); }); };" },
		{ "f(function(a) function(b) g(function(c) a + b + c))",
			"f(function(a) { return (function(b) { return (g(function(c) { return (a + b + c); })); }); })" },
		// A ":" answering the body's own "?" belongs to the body; any other ends it.
		{ "var f = function(a) a ? 1 : 2, g = 0;", "var f = function(a) { return (a ? 1 : 2); }, g = 0;" },
		{ "var h = c ? function(x) x : null;", "var h = c ? function(x) { return (x); } : null;" },
		{ "var k = function(a) a ? function(b) b : c;",
			"var k = function(a) { return (a ? function(b) { return (b); } : c); };" },
		{ "var m = function(a) a ? function(b) b ? 1 : 2 : 3;",
			"var m = function(a) { return (a ? function(b) { return (b ? 1 : 2); } : 3); };" },
		// A line break ends the body only where the expression cannot go on.
		{ "var f = function(x) x\n  + 1;", "var f = function(x) { return (x\n  + 1); };" },
		{ "var f = function(x)\n  x * 2;", "var f = function(x)\n  { return (x * 2); };" },
		{ "var f = function() i++\n++j;", "var f = function() { return (i++); }\n++j;" },
		{ "var f = function(x) x\nvar g = function(y) y\nfunction h(z) z\n",
			"var f = function(x) { return (x); }\nvar g = function(y) { return (y); }\nfunction h(z) { return (z); }\n" },
		{ "var f = function(x) x // half\n", "var f = function(x) { return (x); } // half\n" },
		{ "var f = function(x) x /* a\n b */ var y;", "var f = function(x) { return (x); } /* a\n b */ var y;" },
		{ "var f = function(x) x\n/* a */ in o;", "var f = function(x) { return (x\n/* a */ in o); };" },
		// Brackets, blocks and templates inside the body are the body's.
		{ "var f = function(x) [x, function() { return x; }]\nvar y;",
			"var f = function(x) { return ([x, function() { return x; }]); }\nvar y;" },
		{ "var f = function(x) ({a: x, b: [1, 2]});", "var f = function(x) { return (({a: x, b: [1, 2]})); };" },
		{ "var f = function(x) `<${x}, ${x + 1}>`;", "var f = function(x) { return (`<${x}, ${x + 1}>`); };" },
		{ "var t = `a${(function(x) x * 2)(3)}b`;", "var t = `a${(function(x) { return (x * 2); })(3)}b`;" },
		{ "var t = function(s) /a+\\/[/]/.test(s);", "var t = function(s) { return (/a+\\/[/]/.test(s)); };" },
		{ "var n = function(x) !x, p = function(x) -x;",
			"var n = function(x) { return (!x); }, p = function(x) { return (-x); };" },
		{ "var r = x / 2; var f = function(y) y / 3; var b = 4 / 2;",
			"var r = x / 2; var f = function(y) { return (y / 3); }; var b = 4 / 2;" },
		// Both forms together.
		{ "for each (var v in list.filter(function(x) x > 1)) n++;",
			"for (var v of __prismoraEachValues(list.filter(function(x) { return (x > 1); }))) n++;" },
	};
	expectRewrites(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ScriptSourceRewriter, EverythingElseIsLeftAlone)
{
	// The older forms inside strings, comments, templates and regular expressions are only text.
	// Slashes are the hard part: after "if (a)" one starts a regular expression, after "= (b)" it
	// divides. Were " / 2 /" read as an expression in the latter case, the comment behind it would
	// be taken for code and its function rewritten. "\xa0" stands in a literal of its own because
	// a hex escape would also take the "f" of "for".
	const char* const cases[] = {
		"var s = \"for each (var x in o)\";",
		"var s = 'function (x) x', t = \"\\\"function(x) x\";",
		"var s = 'it\\'s for each (x in o)';",
		"// for each (var x in o)\n/* function (x) x */ var a;",
		"var t = `for each (x in o) function(x) x`;",
		"var t = `${\"function(x) x\"} and ${'for each (x in o)'}`;",
		"var t = `${ {a: `function(x) x`}.a }`;",
		"var r = /for each (x in o)/; var q = /function(x) x/g;",
		"s.replace(/function (x) x/, '');",
		"var r = /[/]function(x) x/;",
		"if (a) /function(x) x/.test(s);",
		"var a = (b) / 2 /* function(x) x */;",
		"var f = function(x) { return x; }, g = function named(y) { return y; };",
		"function f(x) { return x; }\nfunction g() {}",
		"var f = (x) => x * 2; var g = x => function() { return x; };",
		"obj.function(x) + 1; var o = { function(x) { return x; } };",
		"for (var k in o) {} for (var x of each(o)) {} for (each in o) {}",
		"var each = 1; each (x); a.each (b in c);",
		// Not quite the older forms: the engine reports them.
		"for each (var x of o) {}",
		"for each (var i = 0; i < 3; i++) {}",
		"for each (x in ) {}",
		"var f = function(x)",
		"var f = function(x) , y;",
		"var g = function* (x) x;",
		"/* function(x) x",
		"var s = 'function(x) x",
		"#!/usr/bin/env js\nvar a; <!-- function(x) x\n--> for each (x in o)\n",
		"var caf\xe9 = '\xff\x80 function(x) x'; // \xa0" "for each (x in o)",
	};
	for (const char* input : cases)
	{
		std::string out = "(unchanged)";
		CScriptSourceRewriter rewriter(input, strlen(input));
		EXPECT_FALSE(rewriter.rewrite(out)) << input << " became " << out;
		// A false result must also leave the caller's string untouched, not emptied or half
		// filled.
		EXPECT_EQ("(unchanged)", out) << input;
	}
}

TEST(ScriptSourceRewriter, AnyBytesComeThroughUnchanged)
{
	// Bytes that are not UTF-8 in strings, comments and names, and a zero byte.
	static const char input[] = "var caf\xe9 = function(x) x + '\xff\x80\xa0';\n// \xc3(\n"
								"for each (var v in { \xe9: 1 }) print('\0', v);\n";
	static const char expected[] = "var caf\xe9 = function(x) { return (x + '\xff\x80\xa0'); };\n// \xc3(\n"
								   "for (var v of __prismoraEachValues({ \xe9: 1 })) print('\0', v);\n";
	// The explicit length keeps the zero byte inside the text, where a plain pointer would end the
	// string; the 1 taken off is the literal's own terminator.
	EXPECT_EQ(std::string(expected, sizeof(expected) - 1), rewritten(std::string(input, sizeof(input) - 1)));
}

TEST(ScriptSourceRewriter, BrokenTextEndsWithoutHarm)
{
	// Every prefix of a script holding both forms, cut anywhere (inside strings, templates, comments,
	// brackets), keeps its line breaks, and every closure opened is closed.
	const std::string script = "var t = `a${ {b: function(x) x} }c`, r = /[/]x/g; // each\n"
							   "for each (var v in [1, 2].map(function(x) x * 2)) { s += 'v\\'' + v; }\n"
							   "/* function (x) x */ var f = function(a, b) a ? (b, [a]) : `${a}`\n";
	// Runs from the empty text up to and including the whole script.
	for (size_t size = 0; size <= script.size(); ++size)
	{
		const std::string prefix = script.substr(0, size);
		const std::string output = rewritten(prefix);
		EXPECT_EQ(lines(prefix), lines(output)) << prefix;
		// The script itself contains neither text, so both counts cover only what was inserted;
		// they must agree even where the input ends in the middle of a body.
		EXPECT_EQ(occurrences(output, "{ return ("), occurrences(output, "); }")) << output;
	}
	// Deep nesting and unbalanced brackets are fine too.
	std::string deep;
	// Each round opens a closure and a bracket that are never closed, so all 100000 bodies are
	// still open at the end. A rewriter that recursed per level could run out of stack here.
	for (int i = 0; i < 100000; ++i)
		deep += "function(a) (";
	std::string out;
	CScriptSourceRewriter deepRewriter(deep.data(), deep.size());
	EXPECT_TRUE(deepRewriter.rewrite(out));
	// Each closure adds the 14 characters of "{ return (); }" and nothing else: 1300000 characters
	// in, 2700000 out.
	EXPECT_EQ(deep.size() + 100000 * std::string("{ return (); }").size(), out.size());
	const std::string closers(100000, ')');
	// The first surplus ")" ends the body, as no bracket is open in it; that one and all the
	// others are then copied unchanged.
	EXPECT_EQ("function(a) { return (x); }" + closers, rewritten("function(a) x" + closers));
}

} // namespace
} // namespace test
} // namespace prismora
