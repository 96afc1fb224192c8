/*
 * Splits script text into name, string and punctuation tokens, then walks them once with a few
 * tokens of lookahead to note function definitions, calls of pmb names and the string literals
 * passed to them. Nothing is parsed into a tree, so scope and nesting play no part. Results gather
 * in the object's lists, which scan does not clear, and defines searches the functions found so
 * far.
 */
#include "authoring/CScriptScan.h"

#include <algorithm>
#include <cctype>

namespace prismora
{

namespace
{
bool isNameStart(char c)
{
	// The cast matters for bytes above 127: a negative char passed to isalpha is undefined
	// behavior.
	return isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool isNamePart(char c)
{
	return isNameStart(c) || isdigit(static_cast<unsigned char>(c));
}
} // namespace

void CScriptScan::tokenize(const std::string& text, std::vector<SToken>& tokens)
{
	unsigned line = 1;
	size_t i = 0;
	while (i < text.size())
	{
		const char c = text[i];
		if (c == '\n')
		{
			++line;
			++i;
		}
		else if (isspace(static_cast<unsigned char>(c)))
			++i;
		else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
		{
			while (i < text.size() && text[i] != '\n')
				++i;
		}
		else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
		{
			i += 2;
			while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/'))
				line += text[i++] == '\n';
			i += 2;
		}
		else if (c == '"' || c == '\'' || c == '`')
		{
			// The token takes the line the string opens on, before newlines inside it are counted.
			SToken token = { TOKEN_STRING, std::string(), line };
			for (++i; i < text.size() && text[i] != c; ++i)
			{
				// The character after a backslash is kept as it stands, so \" does not end the
				// string and \n yields the letter n.
				if (text[i] == '\\' && i + 1 < text.size())
					++i;
				line += text[i] == '\n';
				token.Text += text[i];
			}
			++i;
			tokens.push_back(token);
		}
		else if (isNameStart(c))
		{
			const size_t start = i;
			while (i < text.size() && isNamePart(text[i]))
				++i;
			tokens.push_back({ TOKEN_NAME, text.substr(start, i - start), line });
		}
		else
		{
			// "=>" is one token: an arrow function's sign.
			const bool arrow = c == '=' && i + 1 < text.size() && text[i + 1] == '>';
			// Digits outside names land here too, one token each: 42 gives "4" and "2".
			tokens.push_back({ TOKEN_PUNCTUATION, arrow ? "=>" : std::string(1, c), line });
			i += arrow ? 2 : 1;
		}
	}
}

void CScriptScan::scan(const std::string& text)
{
	std::vector<SToken> tokens;
	tokenize(text, tokens);
	// An index past the last token gives false, so lookahead needs no bounds checks; a null what
	// matches any text.
	const auto is = [&](size_t k, E_TOKEN kind, const char* what) {
		return k < tokens.size() && tokens[k].Kind == kind && (!what || tokens[k].Text == what);
	};
	for (size_t k = 0; k < tokens.size(); ++k)
	{
		const SToken& token = tokens[k];
		if (token.Kind != TOKEN_NAME)
			continue;
		// A member (object.pmbX) is the script's own property, not a global.
		const bool member = k > 0 && is(k - 1, TOKEN_PUNCTUATION, ".");
		if (token.Text == "function" && is(k + 1, TOKEN_NAME, 0))
			Functions.push_back(tokens[k + 1].Text);
		else if (!member && is(k + 1, TOKEN_PUNCTUATION, "=") &&
			(is(k + 2, TOKEN_NAME, "function") || is(k + 2, TOKEN_PUNCTUATION, "(") ||
				(is(k + 2, TOKEN_NAME, 0) && is(k + 3, TOKEN_PUNCTUATION, "=>"))))
			Functions.push_back(token.Text);
		if (member || token.Text.compare(0, 3, "pmb") != 0 || !is(k + 1, TOKEN_PUNCTUATION, "("))
			continue;
		// A definition of the script's own: function pmbX(...).
		if (k > 0 && is(k - 1, TOKEN_NAME, "function"))
			continue;
		NativeCalls.push_back({ token.Text, token.Line });
		// The string must be the whole first argument: in pmbSwitchToScene("a" + n) a "+" follows
		// it, so the scene counts as computed.
		const bool literal = is(k + 2, TOKEN_STRING, 0) && (is(k + 3, TOKEN_PUNCTUATION, ")") || is(k + 3, TOKEN_PUNCTUATION, ","));
		const SUse argument = { literal ? tokens[k + 2].Text : std::string(), token.Line };
		const std::string& name = token.Text;
		// The prefix has 11 characters and the suffix 5, so a size above 16 demands something
		// between them.
		if (name.compare(0, 11, "pmbRegister") == 0 && name.size() > 16 && name.compare(name.size() - 5, 5, "Event") == 0)
		{
			if (literal)
				Handlers.push_back(argument);
		}
		else if (name == "pmbGetPrismoraVariable" || name == "pmbSetPrismoraVariable")
		{
			if (!literal)
				ComputedVariable = true;
			else
				(name == "pmbGetPrismoraVariable" ? VariableReads : VariableWrites).push_back(argument);
		}
		else if (name == "pmbSwitchToScene")
		{
			if (!literal)
				ComputedSwitch = true;
			else
				SceneSwitches.push_back(argument);
		}
	}
}

bool CScriptScan::defines(const std::string& name) const
{
	return std::find(Functions.begin(), Functions.end(), name) != Functions.end();
}

} // namespace prismora
