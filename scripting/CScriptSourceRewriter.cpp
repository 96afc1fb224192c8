/*
 * Turns two old script forms, functions whose body is a bare expression and "for each" loops, into
 * standard syntax by editing the text. rewrite() makes a single pass: nextToken() splits the text,
 * and the trackers compare each token with the last three and with the stack of open brackets.
 * They only collect edits, as offsets into the unchanged source, which apply() sorts and merges at
 * the end. Strings, templates, comments and regular expressions must be told from code, since a
 * bracket misread in one would upset the depths the trackers compare.
 */
#include "scripting/CScriptSourceRewriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using namespace irr;

namespace prismora
{

namespace
{
// Inserted around an expression body: function(x) x * 2 becomes function(x) { return (x * 2); }.
const char* const CLOSURE_OPENING = "{ return (";
const char* const CLOSURE_CLOSING = "); }";

// Longest first, so the scanner takes the longest punctuator at a position.
const char* const PUNCTUATORS[] = { ">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "?\?=",
	"=>", "==", "!=", "<=", ">=", "&&", "||", "??", "?.", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=",
	"^=", "<<", ">>", "**" };

// Names after which an expression, and so a regular expression, begins.
const char* const OPERATOR_NAMES[] = { "return", "typeof", "instanceof", "in", "of", "new", "delete", "void",
	"throw", "case", "do", "else", "yield", "await", "extends" };

bool isLineBreak(u8 c)
{
	return c == '\n' || c == '\r';
}

// 0xA0 is the no-break space of an 8-bit script.
bool isBlank(u8 c)
{
	return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0xA0;
}

bool isDigit(u8 c)
{
	return c >= '0' && c <= '9';
}

// Bytes above 0x7F are letters of 8-bit text or parts of UTF-8 ones; a backslash starts a \u escape.
bool isNameByte(u8 c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' || c == '$' || c == '\\' ||
		(c >= 0x80 && c != 0xA0);
}
} // namespace

CScriptSourceRewriter::CScriptSourceRewriter(const c8* text, size_t length)
	: Text(reinterpret_cast<const u8*>(text)), Length(text ? length : 0), Position(0), AfterParameters(false)
{
	for (SToken& token : Previous)
		token = SToken{ ETK_END, 0, 0, 0, EN_NONE, false };
}

bool CScriptSourceRewriter::rewrite(std::string& out)
{
	// Neither form can occur without these words: most scripts need no scan at all.
	const std::string_view whole(reinterpret_cast<const char*>(Text), Length);
	if (whole.find("each") == std::string_view::npos && whole.find("function") == std::string_view::npos)
		return false;

	SToken token;
	for (;;)
	{
		const bool more = nextToken(token);
		// Runs before trackConditionals(): in function(x) x ? 1 : 2 the colon must still find
		// OpenConditionals at 1. Counted first, it would bring it to 0 and the closure would seem
		// to end there. The end token passes through here too, so a closure that reaches the end
		// of the text is closed.
		closeEndedClosures(token);
		if (!more)
			break;
		trackConditionals(token);
		trackEachLoops(token);
		if (AfterParameters)
			openClosure(token);
		AfterParameters = token.Kind == ETK_PUNCTUATOR && token.Closed == EN_PARAMETER_PAREN;
		Previous[2] = Previous[1];
		Previous[1] = Previous[0];
		Previous[0] = token;
	}
	if (Edits.empty())
		return false;
	apply(out);
	return true;
}

bool CScriptSourceRewriter::nextToken(SToken& token)
{
	token.LineBefore = skipBlanks();
	token.Start = Position;
	// Taken before the token is scanned, so an opening bracket has the depth outside it and a
	// closing one the depth inside: the tokens of f(a) have 0, 0, 1, 1. endsClosure() and
	// trackEachLoops() rely on this.
	token.Depth = Nesting.size();
	token.Closed = EN_NONE;
	if (Position >= Length)
	{
		token.Kind = ETK_END;
		token.End = Length;
		return false;
	}
	const u8 c = Text[Position];
	const u8 next = Position + 1 < Length ? Text[Position + 1] : 0;
	if (isDigit(c) || (c == '.' && isDigit(next)))
	{
		token.Kind = ETK_NUMBER;
		scanNumber();
	}
	else if (isNameByte(c))
	{
		token.Kind = ETK_NAME;
		scanName();
	}
	else if (c == '"' || c == '\'')
	{
		token.Kind = ETK_STRING;
		scanString(c);
	}
	else if (c == '`')
	{
		// Template text up to a "${" is one token. EN_TEMPLATE then marks the stack, so that the
		// matching "}" resumes the text in the next branch, while the "}" of an object literal
		// inside still closes its own EN_BRACE.
		++Position;
		const bool part = scanTemplate();
		token.Kind = part ? ETK_TEMPLATE_HEAD : ETK_TEMPLATE;
		if (part)
			Nesting.push_back(EN_TEMPLATE);
	}
	else if (c == '}' && !Nesting.empty() && Nesting.back() == EN_TEMPLATE)
	{
		++Position;
		Nesting.pop_back();
		token.Closed = EN_TEMPLATE;
		const bool part = scanTemplate();
		token.Kind = part ? ETK_TEMPLATE_MIDDLE : ETK_TEMPLATE_TAIL;
		if (part)
			Nesting.push_back(EN_TEMPLATE);
	}
	else if (c == '/' && regexAllowed() && scanRegex())
		token.Kind = ETK_REGEX;
	else
	{
		token.Kind = ETK_PUNCTUATOR;
		scanPunctuator(token);
	}
	token.End = Position;
	return true;
}

bool CScriptSourceRewriter::skipBlanks()
{
	// A line break inside a block comment counts too, as it does for the language's automatic
	// semicolons; endsClosure() reads the result as LineBefore.
	bool lineBreak = false;
	while (Position < Length)
	{
		const u8 c = Text[Position];
		const u8 next = Position + 1 < Length ? Text[Position + 1] : 0;
		if (isBlank(c))
			++Position;
		else if (isLineBreak(c))
		{
			lineBreak = true;
			++Position;
		}
		else if (c == '/' && next == '/')
			skipLine();
		else if (c == '/' && next == '*')
		{
			Position += 2;
			while (Position < Length && !(Text[Position] == '*' && Position + 1 < Length && Text[Position + 1] == '/'))
				lineBreak = isLineBreak(Text[Position++]) || lineBreak;
			Position = std::min(Position + 2, Length);
		}
		// The comments scripts may still hide from HTML: "<!--" anywhere, "-->" first on a line.
		else if (c == '<' && Length - Position >= 4 && memcmp(Text + Position, "<!--", 4) == 0)
			skipLine();
		else if (c == '-' && (lineBreak || Previous[0].Kind == ETK_END) && Length - Position >= 3 &&
			memcmp(Text + Position, "-->", 3) == 0)
			skipLine();
		else if (c == '#' && next == '!' && Position == 0)
			skipLine();
		else
			break;
	}
	return lineBreak;
}

void CScriptSourceRewriter::skipLine()
{
	while (Position < Length && !isLineBreak(Text[Position]))
		++Position;
}

void CScriptSourceRewriter::scanName()
{
	while (Position < Length && isNameByte(Text[Position]))
		++Position;
}

void CScriptSourceRewriter::scanNumber()
{
	const bool radix = Length - Position >= 2 && Text[Position] == '0' && isNameByte(Text[Position + 1]) &&
		!isDigit(Text[Position + 1]);
	while (Position < Length)
	{
		const u8 c = Text[Position];
		if (isNameByte(c) || c == '.')
			++Position;
		// The sign of a decimal exponent (1e-5); in 0x1e-5 it is a subtraction.
		else if ((c == '+' || c == '-') && !radix && (Text[Position - 1] == 'e' || Text[Position - 1] == 'E'))
			++Position;
		else
			break;
	}
}

void CScriptSourceRewriter::scanString(u8 quote)
{
	++Position;
	while (Position < Length)
	{
		const u8 c = Text[Position];
		if (c == quote)
		{
			++Position;
			return;
		}
		// An unclosed string ends at its line, where the engine reports it.
		if (isLineBreak(c))
			return;
		if (c == '\\')
		{
			++Position;
			// A backslash before CR LF continues the line over both bytes; without this step the
			// LF left behind would end the string.
			if (Position + 1 < Length && Text[Position] == '\r' && Text[Position + 1] == '\n')
				++Position;
		}
		if (Position < Length)
			++Position;
	}
}

bool CScriptSourceRewriter::scanTemplate()
{
	while (Position < Length)
	{
		const u8 c = Text[Position];
		if (c == '`')
		{
			++Position;
			return false;
		}
		if (c == '$' && Position + 1 < Length && Text[Position + 1] == '{')
		{
			Position += 2;
			return true;
		}
		Position += c == '\\' && Position + 1 < Length ? 2 : 1;
	}
	return false;
}

// Works on its own index and moves Position only on success, so nextToken() can fall back to
// reading the "/" as an operator. A slash inside a class, as in /[/]/, does not end the
// expression.
bool CScriptSourceRewriter::scanRegex()
{
	size_t at = Position + 1;
	bool inClass = false;
	while (at < Length)
	{
		const u8 c = Text[at];
		if (isLineBreak(c))
			return false;
		if (c == '\\')
		{
			if (at + 1 >= Length || isLineBreak(Text[at + 1]))
				return false;
			at += 2;
			continue;
		}
		++at;
		if (c == '[')
			inClass = true;
		else if (c == ']')
			inClass = false;
		else if (c == '/' && !inClass)
		{
			while (at < Length && isNameByte(Text[at]))
				++at;
			Position = at;
			return true;
		}
	}
	return false;
}

void CScriptSourceRewriter::scanPunctuator(SToken& token)
{
	const u8 c = Text[Position];
	for (const char* punctuator : PUNCTUATORS)
	{
		const size_t size = strlen(punctuator);
		if (Length - Position < size || memcmp(Text + Position, punctuator, size) != 0)
			continue;
		// "a?.5:1" is a conditional, not an optional chain.
		if (strcmp(punctuator, "?.") == 0 && Position + 2 < Length && isDigit(Text[Position + 2]))
			continue;
		Position += size;
		return;
	}
	++Position;
	if (c == '(')
	{
		// The kind must be settled here, while the words before the "(" are still at hand: after
		// if (a) a slash starts a regular expression, after f(a) it divides. A parameter list
		// follows function directly or after one name; x.function( is a plain call, and the star
		// of a generator leaves its list an EN_PAREN.
		E_NESTING kind = EN_PAREN;
		if (Previous[0].Kind == ETK_NAME && !isPropertyName(Previous[0], Previous[1]))
		{
			if (is(Previous[0], "if") || is(Previous[0], "while") || is(Previous[0], "for") ||
				is(Previous[0], "with") || (is(Previous[0], "each") && is(Previous[1], "for")))
				kind = EN_CONTROL_PAREN;
			else if (is(Previous[0], "function") ||
				(is(Previous[1], "function") && !isPropertyName(Previous[1], Previous[2])))
				kind = EN_PARAMETER_PAREN;
		}
		Nesting.push_back(kind);
	}
	else if (c == '[')
		Nesting.push_back(EN_BRACKET);
	else if (c == '{')
		Nesting.push_back(EN_BRACE);
	else if ((c == ')' || c == ']' || c == '}') && !Nesting.empty() && Nesting.back() != EN_TEMPLATE)
	{
		// The kinds of bracket are not compared. A stray closer at depth 0 pops nothing, and a ")"
		// or "]" directly inside a template's code part leaves the EN_TEMPLATE for its "}".
		token.Closed = static_cast<E_NESTING>(Nesting.back());
		Nesting.pop_back();
	}
}

bool CScriptSourceRewriter::regexAllowed() const
{
	// A slash is read by what stands before it: after a value it divides (x / 2, a.return / 2),
	// after an operator or a name such as return it opens a regular expression.
	const SToken& last = Previous[0];
	switch (last.Kind)
	{
	case ETK_END:
	case ETK_TEMPLATE_HEAD:
	case ETK_TEMPLATE_MIDDLE:
		return true;
	case ETK_NAME:
		if (isPropertyName(last, Previous[1]))
			return false;
		for (const char* name : OPERATOR_NAMES)
			if (is(last, name))
				return true;
		return false;
	case ETK_PUNCTUATOR:
		if (isPunctuator(last, ")"))
			return last.Closed == EN_CONTROL_PAREN || last.Closed == EN_PARAMETER_PAREN;
		// After a block's "}" a statement begins; "{...} / x" is rare enough to be read that way too.
		return !isPunctuator(last, "]") && !isPunctuator(last, "++") && !isPunctuator(last, "--");
	default:
		return false;
	}
}

void CScriptSourceRewriter::closeEndedClosures(const SToken& token)
{
	// One token may end several closures: at the ";" of function(a) function(b) a + b; the inner
	// and then the outer one close, both right behind b. Blanks and comments before the ending
	// token stay outside.
	while (!Closures.empty() && endsClosure(Closures.back(), token))
	{
		Edits.push_back(SEdit{ Previous[0].End, 0, CLOSURE_CLOSING });
		Closures.pop_back();
	}
}

bool CScriptSourceRewriter::endsClosure(const SClosure& closure, const SToken& token) const
{
	if (token.Kind == ETK_END || token.Depth < closure.Depth)
		return true;
	// Deeper tokens belong to brackets within the body: in f(function(x) g(x, 1), 2) the first
	// comma has depth 2 and is passed over, the second has the closure's depth 1 and ends it.
	if (token.Depth > closure.Depth)
		return false;
	if (isClosing(token) || isPunctuator(token, ",") || isPunctuator(token, ";"))
		return true;
	// In c ? function(x) x : y the colon belongs to the conditional around the closure, since none
	// was opened within it.
	if (isPunctuator(token, ":") && closure.OpenConditionals == 0)
		return true;
	// Without a semicolon, a line break ends the body only between a finished expression and a
	// token that cannot carry it on: after x + 1 a name on the next line ends it, a "+" there
	// continues it.
	return token.LineBefore && endsExpression(Previous[0], Previous[1]) && cannotContinue(token);
}

void CScriptSourceRewriter::trackConditionals(const SToken& token)
{
	// A conditional belongs to the innermost closure at its level.
	if (Closures.empty() || Closures.back().Depth != token.Depth)
		return;
	if (isPunctuator(token, "?"))
		++Closures.back().OpenConditionals;
	else if (isPunctuator(token, ":") && Closures.back().OpenConditionals)
		--Closures.back().OpenConditionals;
}

void CScriptSourceRewriter::trackEachLoops(const SToken& token)
{
	if (!EachLoops.empty() && token.Depth == EachLoops.back().Depth)
	{
		SEachLoop& loop = EachLoops.back();
		// The edits are made only at the ")" of a head with both an "in" and an object; a ";" or a
		// head without them drops the loop and leaves its text as it was.
		if (isClosing(token) || isPunctuator(token, ";"))
		{
			if (isPunctuator(token, ")") && loop.HasObject)
			{
				// The deleted "each" takes the blanks after it along: "for each (" becomes "for (".
				size_t eachEnd = loop.EachEnd;
				while (eachEnd < Length && (Text[eachEnd] == ' ' || Text[eachEnd] == '\t'))
					++eachEnd;
				Edits.push_back(SEdit{ loop.EachStart, eachEnd - loop.EachStart, std::string() });
				Edits.push_back(SEdit{ loop.InStart, 2, "of" });
				Edits.push_back(SEdit{ loop.ObjectStart, 0, std::string(EACH_VALUES) + "(" });
				Edits.push_back(SEdit{ Previous[0].End, 0, ")" });
			}
			EachLoops.pop_back();
		}
		else if (!loop.HasIn)
		{
			// Only the first "in" at the head's own depth counts; one within brackets is deeper,
			// and x.in is a property.
			if (is(token, "in") && !isPropertyName(token, Previous[0]))
			{
				loop.HasIn = true;
				loop.InStart = token.Start;
			}
		}
		else if (!loop.HasObject)
		{
			loop.HasObject = true;
			loop.ObjectStart = token.Start;
		}
	}
	if (isPunctuator(token, "(") && is(Previous[0], "each") && is(Previous[1], "for") &&
		!isPropertyName(Previous[1], Previous[2]))
		EachLoops.push_back(SEachLoop{ token.Depth + 1, Previous[0].Start, Previous[0].End, false, 0, false, 0 });
}

void CScriptSourceRewriter::openClosure(const SToken& token)
{
	// A "{" is not among the accepted tokens, so a function with an ordinary block body stays as
	// it is.
	if (!startsExpression(token))
		return;
	Edits.push_back(SEdit{ token.Start, 0, CLOSURE_OPENING });
	Closures.push_back(SClosure{ token.Depth, 0 });
}

// A loop's edits are added at its ")", later than those of closures inside its head, so the list
// is not in text order until sorted. For the text "for each (a in b)" the edits start at 4, 12, 15
// and 16, and copied moves from 0 to 9, 14, 15 and 16.
void CScriptSourceRewriter::apply(std::string& out)
{
	// Edits at one place stay in the order made: an inner closure's end comes before the outer one's.
	std::stable_sort(Edits.begin(), Edits.end(), [](const SEdit& a, const SEdit& b) { return a.Start < b.Start; });
	size_t extra = 0;
	for (const SEdit& edit : Edits)
		extra += edit.Inserted.size();
	out.clear();
	out.reserve(Length + extra);
	size_t copied = 0;
	for (const SEdit& edit : Edits)
	{
		if (edit.Start < copied)
			continue;
		out.append(reinterpret_cast<const char*>(Text) + copied, edit.Start - copied);
		out += edit.Inserted;
		copied = edit.Start + edit.Removed;
	}
	out.append(reinterpret_cast<const char*>(Text) + copied, Length - copied);
}

bool CScriptSourceRewriter::is(const SToken& token, const char* text) const
{
	const size_t size = strlen(text);
	return token.Kind == ETK_NAME && token.End - token.Start == size && memcmp(Text + token.Start, text, size) == 0;
}

bool CScriptSourceRewriter::isPunctuator(const SToken& token, const char* text) const
{
	const size_t size = strlen(text);
	return token.Kind == ETK_PUNCTUATOR && token.End - token.Start == size &&
		memcmp(Text + token.Start, text, size) == 0;
}

bool CScriptSourceRewriter::isPropertyName(const SToken& token, const SToken& before) const
{
	return token.Kind == ETK_NAME && (isPunctuator(before, ".") || isPunctuator(before, "?."));
}

bool CScriptSourceRewriter::isClosing(const SToken& token) const
{
	return token.Kind == ETK_TEMPLATE_MIDDLE || token.Kind == ETK_TEMPLATE_TAIL || isPunctuator(token, ")") ||
		isPunctuator(token, "]") || isPunctuator(token, "}");
}

bool CScriptSourceRewriter::startsExpression(const SToken& token) const
{
	switch (token.Kind)
	{
	case ETK_NAME:
	case ETK_NUMBER:
	case ETK_STRING:
	case ETK_TEMPLATE:
	case ETK_TEMPLATE_HEAD:
	case ETK_REGEX:
		return true;
	case ETK_PUNCTUATOR:
		return isPunctuator(token, "(") || isPunctuator(token, "[") || isPunctuator(token, "!") ||
			isPunctuator(token, "~") || isPunctuator(token, "+") || isPunctuator(token, "-") ||
			isPunctuator(token, "++") || isPunctuator(token, "--");
	default:
		return false;
	}
}

bool CScriptSourceRewriter::endsExpression(const SToken& token, const SToken& before) const
{
	switch (token.Kind)
	{
	case ETK_NAME:
		if (isPropertyName(token, before))
			return true;
		// After these names an operand is still due, so a line break behind them does not end the
		// body.
		for (const char* name : OPERATOR_NAMES)
			if (is(token, name))
				return false;
		return true;
	case ETK_NUMBER:
	case ETK_STRING:
	case ETK_TEMPLATE:
	case ETK_TEMPLATE_TAIL:
	case ETK_REGEX:
		return true;
	case ETK_PUNCTUATOR:
		return isPunctuator(token, ")") || isPunctuator(token, "]") || isPunctuator(token, "}") ||
			isPunctuator(token, "++") || isPunctuator(token, "--");
	default:
		return false;
	}
}

bool CScriptSourceRewriter::cannotContinue(const SToken& token) const
{
	switch (token.Kind)
	{
	case ETK_NAME:
		// Two names side by side form no expression, so a name begins a new statement unless it is
		// one of these binary operators.
		return !is(token, "in") && !is(token, "instanceof");
	case ETK_NUMBER:
	case ETK_STRING:
	case ETK_REGEX:
		return true;
	case ETK_PUNCTUATOR:
		// "(", "[", "+", "-" and "/" are left out, because on a new line they still continue the
		// expression before. "++" and "--" are in, because a postfix operator may not follow a
		// line break.
		return isPunctuator(token, "{") || isPunctuator(token, "!") || isPunctuator(token, "~") ||
			isPunctuator(token, "++") || isPunctuator(token, "--");
	default:
		return false;
	}
}

} // namespace prismora
