/*
 * Turns arbitrary bytes into a script that calls the player's natives, and collects input events
 * on the side. write reads operations until the bytes or the operation budget run out; statement
 * emits each one, drawing arguments through typedValue and value, which may open nested blocks and
 * so come back to statement. encodeCall goes the other way and produces bytes that decode to one
 * chosen call, so the order in which the reading methods take bytes is a format it must match.
 * Operations and Events are state of the running write, which makes a writer usable for one script
 * at a time.
 */
#include "CFuzzScriptWriter.h"

#include "scripting/ScriptNativeTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Deepest nesting of blocks (handlers, loops, callbacks inside callbacks).
const u32 MAX_DEPTH = 3;
// Operations one input writes at most, nested ones included.
const u32 MAX_OPERATIONS = 256;
// The prelude declares exactly fzH0 to fzH7, so a change here needs the same change there.
const u32 HANDLER_SLOTS = 8;

// These are pasted in as script source. encodeCall refers to them by index (2 is "1", 3 is "-1", 4
// is "2"), so new entries belong at the end.
const char* const SPECIAL_NUMBERS[] = { "0", "-0", "1", "-1", "2", "3", "7", "0.5", "-0.5", "16", "24", "255", "256",
	"65535", "65536", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "1e9",
	"1e10", "1e20", "1e38", "3.5e38", "1e308", "-1e308", "5e-324", "1e-7", "NaN", "Infinity", "-Infinity",
	"Number.MAX_SAFE_INTEGER", "Number.MAX_VALUE", "-Number.MAX_VALUE", "0x80FFFFFF", "0xFFFFFFFF" };

// Script expressions of types a native may not expect, among them a proxy that throws when a
// property is read. value puts parentheses around them.
const char* const OTHER_VALUES[] = { "true", "false", "null", "undefined", "[]", "[1, \"a\", null]", "function() {}",
	"fzH0", "Symbol(\"s\")", "10n", "new Date(0)", "({})", "Object.create(null)",
	"new Proxy({}, { get: function() { throw 1; } })", "fzN", "fzV" };

// Helpers the generated statements rely on. fzKeep and fzNode return their argument, so they can
// wrap any expression, and their limits of 64 and 32 match the indices value and nodeValue
// produce. fzLong repeats a text up to n times within fzMaxLength, which write declares ahead of
// this; an empty text is returned as it is, which avoids dividing by its length.
const char* const PRELUDE = "var fzN = [], fzV = [];\n"
							"var fzOnAction = function(k) {};\n"
							"var fzH0, fzH1, fzH2, fzH3, fzH4, fzH5, fzH6, fzH7;\n"
							"function fzKeep(v) { if (fzV.length < 64) fzV.push(v); return v; }\n"
							"function fzNode(n) { if (fzN.length < 32) fzN.push(n); return n; }\n"
							"function fzLong(s, n) { s = String(s); return s.length ? "
							"s.repeat(Math.min(n, Math.floor(fzMaxLength / s.length))) : s; }\n";

bool contains(const std::string& text, const char* part)
{
	return text.find(part) != std::string::npos;
}
} // namespace

// Besides the real scenes and files, the pools hold names meant to miss, such as "First",
// "nowhere" and "missing.png".
CFuzzScriptWriter::CFuzzScriptWriter(const std::vector<const SScriptNativeEntry*>& natives,
	const std::vector<std::string>& nodes, const std::vector<std::string>& properties,
	const std::vector<std::string>& variables)
	: Nodes(nodes), Properties(properties), Scenes({ "first", "second", "First", "nowhere", "" }),
	  Files({ "image.bmp", "image.png", "image.tga", "sound.wav", "text.txt", "scene.vxl", "missing.png", "out.txt",
		  "sub", "." }),
	  Operations(0), Events(0)
{
	for (const SScriptNativeEntry* entry : natives)
		Natives.push_back({ entry->Name, parseArguments(entry->Name, entry->Arguments) });
	for (u32 i = 0; i < HANDLER_SLOTS; ++i)
		Handlers.push_back("fzH" + std::to_string(i));
	// Names joins all pools for arguments of no particular kind. It copies them, so Handlers has
	// to be filled before.
	const std::vector<std::string>* const pools[] = { &Nodes, &Properties, &variables, &Scenes, &Handlers, &Files };
	for (const std::vector<std::string>* pool : pools)
		Names.insert(Names.end(), pool->begin(), pool->end());
}

// Reads a native's argument description into lists of kinds, one list per alternative. Commas part
// arguments, '|' parts alternatives, and text in parentheses is ignored: "node, name | index (from
// 0)" gives {node, name} and {number}. There is always at least one list, possibly empty, which
// call and encodeCall depend on when they index it.
std::vector<std::vector<CFuzzScriptWriter::E_ARGUMENT>> CFuzzScriptWriter::parseArguments(const char* native,
	const char* text)
{
	const bool ofProperty = contains(native ? native : "", "Property");
	std::vector<std::vector<E_ARGUMENT>> forms(1);
	std::string word;
	bool inParentheses = false;
	const auto finish = [&]() {
		while (!word.empty() && word.front() == ' ')
			word.erase(word.begin());
		while (!word.empty() && word.back() == ' ')
			word.pop_back();
		// Empty pieces add no argument, so a null or blank description means a call without
		// arguments.
		if (word.empty())
			return;
		// The first match wins, so the order of the tests matters: "scene node" is a node, "file
		// name" is a file and "scene name" is a scene. Words that match nothing count as numbers,
		// and "value" must match exactly.
		E_ARGUMENT kind = ARG_NUMBER;
		if (contains(word, "camera"))
			kind = ARG_CAMERA;
		else if (contains(word, "node"))
			kind = ARG_NODE;
		else if (contains(word, "function"))
			kind = ARG_HANDLER;
		else if (contains(word, "scene"))
			kind = ARG_SCENE;
		else if (contains(word, "file") || contains(word, "path"))
			kind = ARG_FILE;
		else if (contains(word, "name"))
			kind = ofProperty ? ARG_PROPERTY : ARG_NAME;
		else if (contains(word, "text") || contains(word, "command"))
			kind = ARG_TEXT;
		else if (contains(word, "boolean") || contains(word, "loop"))
			kind = ARG_BOOL;
		else if (contains(word, "position") || contains(word, "normal") || contains(word, "coordinates") ||
			contains(word, "color"))
			kind = ARG_VECTOR;
		else if (word == "value")
			kind = ARG_ANY;
		forms.back().push_back(kind);
		word.clear();
	};
	for (const char* c = text ? text : ""; *c; ++c)
	{
		if (*c == '(')
			inParentheses = true;
		else if (*c == ')')
			inParentheses = false;
		else if (inParentheses)
			continue;
		else if (*c == ',')
			finish();
		else if (*c == '|')
		{
			finish();
			// Starts the next alternative; the words that follow go to this new list.
			forms.emplace_back();
		}
		else
			word += *c;
	}
	finish();
	return forms;
}

std::string CFuzzScriptWriter::write(const u8* data, size_t size, std::vector<SInputEvent>& events)
{
	CFuzzByteReader in(data, size);
	Operations = 0;
	Events = &events;
	// fzMaxLength comes first, so that it is set before any fzLong call runs.
	std::string out = "var fzMaxLength = " + std::to_string(MAX_STRING_CHARS) + ";\n" + PRELUDE;
	while (!in.atEnd() && Operations < MAX_OPERATIONS)
		statement(in, 0, out);
	// The list belongs to the caller, so the pointer is not kept past this call.
	Events = 0;
	return out;
}

void CFuzzScriptWriter::encodeCall(size_t native, const std::string& node, bool numbersForVectors,
	std::vector<u8>& out) const
{
	if (native >= Natives.size())
		return;
	out.push_back(OP_CALL);
	// Low byte first: native 300 is written as 44, 1. call reads the two bytes back as one number
	// and takes it modulo the number of natives.
	out.push_back(static_cast<u8>(native));
	out.push_back(static_cast<u8>(native >> 8));
	// Form 0: the row's first argument list.
	out.push_back(0);
	const std::vector<E_ARGUMENT>& arguments = Natives[native].Forms[0];
	for (size_t i = 0; i < arguments.size(); ++i)
	{
		// Not 0 modulo 8: the row's kind.
		out.push_back(1);
		switch (arguments[i])
		{
		// nodeValue reads a form, then an index byte even for forms that ignore it, then a name
		// index; hence the 0 in the middle.
		case ARG_NODE:
		case ARG_CAMERA:
			// Form 3: looked up by name.
			out.insert(out.end(),
				{ 3, 0, static_cast<u8>(findName(Nodes, arguments[i] == ARG_CAMERA ? "camera" : node)) });
			break;
		case ARG_PROPERTY:
			out.push_back(static_cast<u8>(findName(Properties, "Position")));
			break;
		// The argument's position serves as the pool index, so several names in one call differ
		// from each other.
		case ARG_NAME:
		case ARG_SCENE:
		case ARG_HANDLER:
		case ARG_FILE:
			out.push_back(static_cast<u8>(i));
			break;
		// In typedValue the 1 chooses stringValue, which then reads the length 5 and one byte for
		// each character.
		case ARG_TEXT:
			out.insert(out.end(), { 1, 5, 'h', 'e', 'l', 'l', 'o' });
			break;
		case ARG_BOOL:
			out.push_back(1);
			break;
		// The second case decodes to new vector3d((1), (-1), (2)), the first to the plain number
		// (0).
		case ARG_VECTOR:
			// 0 modulo 4: a number instead of the vector.
			if (numbersForVectors)
				out.insert(out.end(), { 0, NUMBER_SMALL, 0 });
			else
				out.insert(out.end(), { 1, NUMBER_SPECIAL, 2, NUMBER_SPECIAL, 3, NUMBER_SPECIAL, 4 });
			break;
		case ARG_NUMBER:
			// 0: the first buffer, vertex or index.
			out.insert(out.end(), { NUMBER_SMALL, 0 });
			break;
		case ARG_ANY:
			out.insert(out.end(), { VALUE_SPECIAL_NUMBER, 2 });
			break;
		}
	}
}

// Stops at 256 because the index is stored in one byte. An unknown name gives 0, the same as the
// first entry.
u32 CFuzzScriptWriter::findName(const std::vector<std::string>& pool, const std::string& name)
{
	for (size_t i = 0; i < pool.size() && i < 256; ++i)
		if (pool[i] == name)
			return static_cast<u32>(i);
	return 0;
}

void CFuzzScriptWriter::block(CFuzzByteReader& in, u32 depth, std::string& out)
{
	// At the limit no byte is read and the body stays empty, which ends the recursion through
	// handlers, loops and callbacks.
	if (depth >= MAX_DEPTH)
		return;
	// Up to five statements. The budget is checked on each round because a nested statement uses
	// it up too.
	for (u32 count = in.below(6); count > 0 && Operations < MAX_OPERATIONS; --count)
		statement(in, depth, out);
}

// Writes one operation. Most cases build their text in body, which is wrapped in try and catch at
// the end; the event, throw and endless loop cases return early and skip that.
void CFuzzScriptWriter::statement(CFuzzByteReader& in, u32 depth, std::string& out)
{
	++Operations;
	std::string body;
	switch (in.below(OP_COUNT))
	{
	case OP_CALL:
		call(in, depth, body);
		break;
	case OP_KEEP_NODE:
		body = "fzNode(";
		nodeValue(in, depth, body);
		body += ");";
		break;
	case OP_REMOVE_NODE:
		body = "pmbRemoveSceneNode(";
		nodeValue(in, depth, body);
		body += ");";
		break;
	case OP_SWITCH_SCENE:
		body = "pmbSwitchToScene(";
		typedValue(in, ARG_SCENE, depth, body);
		body += ");";
		break;
	case OP_HANDLER:
	{
		const std::string slot = Handlers[in.below(HANDLER_SLOTS)];
		std::vector<const SNative*> registrations;
		for (const SNative& native : Natives)
			if (native.Name.compare(0, 11, "pmbRegister") == 0)
				registrations.push_back(&native);
		// Read before the block, whose length varies, and even when there is nothing to register,
		// so the bytes after it decode the same way.
		const u32 which = in.byte();
		body = slot + " = function(a) {\n";
		block(in, depth + 1, body);
		body += "};";
		// The handler is registered by its name in quotes, after the assignment has given that
		// name a function.
		if (!registrations.empty())
			body += " " + registrations[which % registrations.size()]->Name + "(\"" + slot + "\");";
		break;
	}
	case OP_LOOP:
	{
		// The variable carries the depth, because var is shared by the whole function and a nested
		// loop would otherwise change the counter of the outer one.
		const std::string index = "fzI" + std::to_string(depth);
		body = "for (var " + index + " = 0; " + index + " < " + std::to_string(in.below(9)) + "; " + index +
			"++) {\n";
		block(in, depth + 1, body);
		body += "}";
		break;
	}
	case OP_ACTION:
		body = "fzOnAction = function(k) {\n";
		block(in, depth + 1, body);
		body += "};";
		break;
	case OP_EVENT:
	{
		// Kinds 0 and 1 are key down and up, 2 and 3 mouse button down and up. Kind 3 with code 7
		// is the release of button 7 % 3 = 1.
		const u32 kind = in.below(4);
		const u32 code = in.byte();
		// At most 32 events are kept. The bytes are read either way, so a full list does not shift
		// what follows.
		if (Events && Events->size() < 32)
			Events->push_back({ kind < 2, kind % 2 == 0, kind < 2 ? code : code % 3 });
		return;
	}
	case OP_KEEP_VALUE:
		body = "fzKeep(";
		value(in, depth, body);
		body += ");";
		break;
	case OP_CLONE_NODE:
		body = "fzNode(pmbCloneSceneNode(";
		nodeValue(in, depth, body);
		body += "));";
		break;
	case OP_THROW:
		// Uncaught: it ends the function it is in, and the host reports it.
		out += "throw ";
		value(in, depth, out);
		out += ";\n";
		return;
	case OP_SPIN:
		// Only the time limit CFuzzPlayer::play sets on the engine ends this.
		out += "for (;;) {}\n";
		return;
	}
	// One failing operation must not end the ones after it.
	out += "try { " + body + " } catch (fzE) {}\n";
}

void CFuzzScriptWriter::call(CFuzzByteReader& in, u32 depth, std::string& out)
{
	if (Natives.empty())
		return;
	const SNative& native = Natives[in.u16() % Natives.size()];
	// Values below 192, three quarters of a byte's range, choose a described list: 5 with two
	// lists takes 5 % 2 = 1, the second. Higher values set only a count: 203 gives 203 % 8 = 3
	// arguments of any kind.
	const u32 form = in.byte();
	// Mostly the arguments the row asks for, else any number of any kind.
	std::vector<E_ARGUMENT> arguments;
	if (form < 192)
		arguments = native.Forms[form % native.Forms.size()];
	else
		arguments.assign(form % 8, ARG_ANY);
	// The result is kept in fzV, so later operations can pass it on to other natives.
	out += "fzKeep(" + native.Name + "(";
	for (size_t i = 0; i < arguments.size(); ++i)
	{
		if (i)
			out += ", ";
		// Now and then an argument of another kind than the row says.
		typedValue(in, in.below(8) == 0 ? ARG_ANY : arguments[i], depth, out);
	}
	out += "));";
}

// Writes one argument of the given kind. encodeCall has a matching case for each kind, so a change
// in what is read here must be made there as well.
void CFuzzScriptWriter::typedValue(CFuzzByteReader& in, E_ARGUMENT kind, u32 depth, std::string& out)
{
	switch (kind)
	{
	case ARG_NODE:
	case ARG_CAMERA:
		nodeValue(in, depth, out);
		break;
	case ARG_NAME:
		nameValue(in, Names, out);
		break;
	case ARG_PROPERTY:
		nameValue(in, Properties, out);
		break;
	case ARG_SCENE:
		nameValue(in, Scenes, out);
		break;
	case ARG_HANDLER:
		nameValue(in, Handlers, out);
		break;
	case ARG_FILE:
		nameValue(in, Files, out);
		break;
	case ARG_TEXT:
		if (in.below(2))
			stringValue(in, out);
		else
		{
			out += "fzLong(";
			nameValue(in, Names, out);
			out += ", " + std::to_string(in.u16()) + ")";
		}
		break;
	case ARG_BOOL:
		out += in.below(2) ? "true" : "false";
		break;
	case ARG_VECTOR:
	{
		// The rows' words are not exact: a "position" is an index for some natives.
		if (in.below(4) == 0)
		{
			numberValue(in, in.below(NUMBER_FORMS), out);
			break;
		}
		out += "new vector3d(";
		for (u32 i = 0; i < 3; ++i)
		{
			if (i)
				out += ", ";
			numberValue(in, in.below(NUMBER_FORMS), out);
		}
		out += ")";
		break;
	}
	case ARG_NUMBER:
		numberValue(in, in.below(NUMBER_FORMS), out);
		break;
	case ARG_ANY:
		value(in, depth, out);
		break;
	}
}

void CFuzzScriptWriter::value(CFuzzByteReader& in, u32 depth, std::string& out)
{
	const u32 kind = in.below(VALUE_COUNT);
	switch (kind)
	{
	// The kind is handed on unchanged, so these VALUE_ constants must have the same numbers as
	// their NUMBER_ counterparts.
	case VALUE_SPECIAL_NUMBER:
	case VALUE_INT32:
	case VALUE_DOUBLE:
		numberValue(in, kind, out);
		break;
	case VALUE_NAME:
		nameValue(in, Names, out);
		break;
	case VALUE_STRING:
		stringValue(in, out);
		break;
	case VALUE_LONG_STRING:
		out += "fzLong(";
		nameValue(in, Names, out);
		out += ", " + std::to_string(in.u16()) + ")";
		break;
	case VALUE_KEPT_NODE:
	case VALUE_NODE_LOOKUP:
		nodeValue(in, depth, out);
		break;
	case VALUE_VECTOR:
	{
		// Four spellings of a vector: the script class, an object, an array, and an object that
		// lacks x. The second one reads ({x: (1), y: (2), z: (3)}).
		static const char* const forms[][4] = { { "new vector3d(", ", ", ", ", ")" }, { "{x: ", ", y: ", ", z: ", "}" },
			{ "[", ", ", ", ", "]" }, { "{z: ", ", q: ", ", y: ", "}" } };
		const u32 form = in.below(4);
		out += "(";
		for (u32 i = 0; i < 3; ++i)
		{
			out += forms[form][i];
			// Components may be callbacks too: reading a vector argument runs them.
			if (in.below(4) == 0)
				value(in, depth + 1, out);
			else
				numberValue(in, in.below(NUMBER_FORMS), out);
		}
		out += forms[form][3];
		out += ")";
		break;
	}
	// An object that runs generated statements while a native converts its argument: valueOf for a
	// number, toString for a text, the getter when x is read. That can remove a node or switch the
	// scene in the middle of a call.
	case VALUE_CALLBACK:
		if (depth >= MAX_DEPTH)
		{
			numberValue(in, NUMBER_SPECIAL, out);
			break;
		}
		out += "({valueOf: function() {\n";
		block(in, depth + 1, out);
		out += "return ";
		numberValue(in, in.below(NUMBER_FORMS), out);
		out += "; }, toString: function() {\n";
		block(in, depth + 1, out);
		out += "return ";
		nameValue(in, Names, out);
		out += "; }, get x() {\n";
		block(in, depth + 1, out);
		out += "return ";
		numberValue(in, in.below(NUMBER_FORMS), out);
		out += "; }, y: 1, z: 2})";
		break;
	case VALUE_OTHER:
		out += "(";
		out += OTHER_VALUES[in.below(sizeof(OTHER_VALUES) / sizeof(OTHER_VALUES[0]))];
		out += ")";
		break;
	case VALUE_KEPT:
		// A slot that is not filled yet reads as undefined, which is a usable argument too.
		out += "fzV[" + std::to_string(in.below(64)) + "]";
		break;
	case VALUE_NODE_TEXT:
		// Joining with an empty text makes the engine convert the node to a string.
		out += "(\"\" + ";
		nodeValue(in, depth, out);
		out += ")";
		break;
	}
}

void CFuzzScriptWriter::nodeValue(CFuzzByteReader& in, u32 depth, std::string& out)
{
	const u32 form = in.below(6);
	// Read for every form, used or not, so that the layout encodeCall writes stays the same.
	const u32 index = in.byte();
	switch (form)
	{
	// Two of the six forms give a kept node, which may have been removed from the scene since.
	case 0:
	case 1:
		out += "fzN[" + std::to_string(index % 32) + "]";
		break;
	case 2:
		out += "pmbGetRootSceneNode()";
		break;
	case 3:
		out += "pmbGetSceneNodeFromName(";
		nameValue(in, Nodes, out);
		out += ")";
		break;
	case 4:
		out += "pmbGetChildSceneNode(pmbGetRootSceneNode(), " + std::to_string(index % 24) + ")";
		break;
	case 5:
		out += "pmbGetActiveCamera()";
		break;
	}
}

void CFuzzScriptWriter::nameValue(CFuzzByteReader& in, const std::vector<std::string>& pool, std::string& out)
{
	if (pool.empty())
	{
		// An empty pool reads no byte, unlike the normal case.
		out += "\"\"";
		return;
	}
	quote(pool[in.byte() % pool.size()], out);
}

void CFuzzScriptWriter::numberValue(CFuzzByteReader& in, u32 kind, std::string& out)
{
	char text[64];
	if (kind == NUMBER_SMALL)
		snprintf(text, sizeof(text), "%u", in.below(16));
	else if (kind == NUMBER_INT32)
		snprintf(text, sizeof(text), "%d", static_cast<s32>(in.u32()));
	else if (kind == NUMBER_DOUBLE)
	{
		const double number = in.f64();
		// printf writes these as nan and inf, which a script would take for undefined variables.
		// For the rest, 17 digits are enough to get the same double back.
		if (std::isnan(number))
			snprintf(text, sizeof(text), "NaN");
		else if (std::isinf(number))
			snprintf(text, sizeof(text), number > 0 ? "Infinity" : "-Infinity");
		else
			snprintf(text, sizeof(text), "%.17g", number);
	}
	else
		snprintf(text, sizeof(text), "%s", SPECIAL_NUMBERS[in.below(sizeof(SPECIAL_NUMBERS) / sizeof(SPECIAL_NUMBERS[0]))]);
	// Parenthesised: "-0" and friends stay one operand wherever they land.
	out += "(";
	out += text;
	out += ")";
}

void CFuzzScriptWriter::stringValue(CFuzzByteReader& in, std::string& out)
{
	const u32 length = in.below(32);
	out += "\"";
	for (u32 i = 0; i < length && !in.atEnd(); ++i)
	{
		// Any code unit, lone surrogates and NUL included.
		const u32 b = in.byte();
		const u32 unit = b == 0xFF ? in.u16() : b;
		char escaped[8];
		snprintf(escaped, sizeof(escaped), "\\u%04X", unit);
		out += escaped;
	}
	out += "\"";
}

// Writes a pool name as a script literal. Bytes outside printable ASCII are escaped one by one, so
// a two-byte UTF-8 character turns into two script characters: C3 A9 becomes \xC3\xA9.
void CFuzzScriptWriter::quote(const std::string& text, std::string& out)
{
	out += "\"";
	for (unsigned char c : text)
	{
		if (c == '"' || c == '\\')
		{
			out += '\\';
			out += static_cast<char>(c);
		}
		else if (c < 0x20 || c >= 0x7F)
		{
			char escaped[8];
			snprintf(escaped, sizeof(escaped), "\\x%02X", c);
			out += escaped;
		}
		else
			out += static_cast<char>(c);
	}
	out += "\"";
}

} // namespace prismora
