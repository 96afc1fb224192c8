#ifndef PRISMORA_C_SCRIPT_SOURCE_REWRITER_H
#define PRISMORA_C_SCRIPT_SOURCE_REWRITER_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Rewrites the two older-engine forms SpiderMonkey refuses into forms it runs, before compiling.
/** Scripts written for JavaScript 1.8 use `for each (x in o)` and expression closures (`function (x) x * 2`).
The text is read as tokens, byte by byte (any 8-bit text, valid UTF-8 or not): strings, template literals
with their `${}` parts, comments, regular expressions (told from a division by the token before them),
names, numbers and punctuators with their nesting. Only those two forms change; every other byte stays,
and no line break is added or removed, so error lines still match the script.

- `for each (HEAD in OBJECT)` becomes `for (HEAD of EACH_VALUES(OBJECT))`, where the prelude's generator
  EACH_VALUES yields `OBJECT[key]` for every key a for-in loop visits, read when the loop reaches it, as
  the older loop did (inherited enumerable properties included; null and undefined give no values).
- `function NAME(PARAMETERS) BODY` without a brace becomes `function NAME(PARAMETERS) { return (BODY); }`.
  BODY is what the older grammar took, one assignment expression: it ends before the first of these at its
  own nesting level (outside any bracket it opened): `,` `;` a closing bracket, `:` that answers no `?` of
  the body, or a token on a new line that cannot continue the expression after the one before it (a name,
  number, string, `{`, `!`, `~`, `++` or `--` after a name, literal or closing bracket), as automatic
  semicolon insertion would end it; or at the end of the text.

Anything that is not exactly one of these forms (a `for each` without `in`, a closure without a body)
is left for the engine to report. */
class CScriptSourceRewriter
{
public:
	//! The generator the prelude defines for rewritten `for each` loops.
	static constexpr const char* EACH_VALUES = "__prismoraEachValues";

	//! The text is not copied: it must outlive the rewriter.
	CScriptSourceRewriter(const irr::c8* text, size_t length);

	//! Puts the rewritten text in out; false, leaving out alone, when the text holds neither form.
	bool rewrite(std::string& out);

private:
	enum E_TOKEN_KIND
	{
		ETK_END,
		ETK_NAME,
		ETK_NUMBER,
		ETK_STRING,
		//! A template literal without `${`.
		ETK_TEMPLATE,
		//! From the backtick to the first `${`.
		ETK_TEMPLATE_HEAD,
		//! From a `}` ending a `${` part to the next `${`.
		ETK_TEMPLATE_MIDDLE,
		//! From a `}` ending a `${` part to the closing backtick.
		ETK_TEMPLATE_TAIL,
		ETK_REGEX,
		ETK_PUNCTUATOR
	};

	//! What an open bracket is, for the regular-expression decision after its closing one.
	enum E_NESTING
	{
		EN_NONE,
		EN_PAREN,
		//! The condition of if, while, for, with: a regular expression may follow its `)`.
		EN_CONTROL_PAREN,
		//! A function's parameters: the body, possibly an expression closure's, follows its `)`.
		EN_PARAMETER_PAREN,
		EN_BRACKET,
		EN_BRACE,
		EN_TEMPLATE
	};

	struct SToken
	{
		E_TOKEN_KIND Kind;
		size_t Start;
		size_t End;
		//! Nesting depth before the token.
		size_t Depth;
		//! What a closing token closed (EN_NONE otherwise).
		E_NESTING Closed;
		//! A line break (or a comment holding one) comes between this token and the one before.
		bool LineBefore;
	};

	//! An expression closure whose body has begun and not yet ended.
	struct SClosure
	{
		size_t Depth;
		//! `?` of the body not yet answered by a `:`.
		irr::u32 OpenConditionals;
	};

	//! A `for each (` whose head has not closed yet.
	struct SEachLoop
	{
		//! Depth inside its parenthesis.
		size_t Depth;
		size_t EachStart;
		size_t EachEnd;
		bool HasIn;
		size_t InStart;
		bool HasObject;
		size_t ObjectStart;
	};

	struct SEdit
	{
		size_t Start;
		size_t Removed;
		std::string Inserted;
	};

	bool nextToken(SToken& token);
	//! Skips blanks and comments; true when a line break was among them.
	bool skipBlanks();
	void skipLine();
	void scanName();
	void scanNumber();
	void scanString(irr::u8 quote);
	//! After a backtick or the `}` of a `${` part; true when it stopped at a `${`.
	bool scanTemplate();
	//! Scans a regular expression at the `/`; false (nothing consumed) when none ends on this line.
	bool scanRegex();
	void scanPunctuator(SToken& token);
	bool regexAllowed() const;

	void closeEndedClosures(const SToken& token);
	bool endsClosure(const SClosure& closure, const SToken& token) const;
	void trackConditionals(const SToken& token);
	void trackEachLoops(const SToken& token);
	void openClosure(const SToken& token);
	void apply(std::string& out);

	bool is(const SToken& token, const char* text) const;
	bool isPunctuator(const SToken& token, const char* text) const;
	bool isPropertyName(const SToken& token, const SToken& before) const;
	bool isClosing(const SToken& token) const;
	bool startsExpression(const SToken& token) const;
	bool endsExpression(const SToken& token, const SToken& before) const;
	bool cannotContinue(const SToken& token) const;

	const irr::u8* Text;
	const size_t Length;
	size_t Position;
	std::vector<irr::u8> Nesting;
	//! The last three tokens, most recent first.
	SToken Previous[3];
	bool AfterParameters;
	std::vector<SClosure> Closures;
	std::vector<SEachLoop> EachLoops;
	std::vector<SEdit> Edits;
};

} // namespace prismora

#endif
