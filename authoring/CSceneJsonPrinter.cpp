/*
 * Turns a JSON value into tab-indented text. print starts printValue at depth 0, which appends to
 * the output string and calls itself for members and elements. The caller has already written the
 * indentation of a value's first line, so a value indents only its own further lines.
 * Floating-point numbers go through printNumber and shortestText, while other scalars and the keys
 * are left to the library's dump. One counter travels by reference through the recursion and adds
 * up the strings and keys that are not UTF-8.
 */
#include "authoring/CSceneJsonPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace prismora
{

namespace
{
const size_t ONE_LINE_ELEMENTS = 16;
const size_t ONE_LINE_CHARACTERS = 100;

void indent(std::string& out, unsigned depth)
{
	out.append(depth, '\t');
}

std::string plain(const nlohmann::json& value)
{
	// The replace handler matters: the library's default, strict handling throws on bytes that are
	// not UTF-8.
	return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

//! True when the bytes are UTF-8: JSON text can carry nothing else, so other bytes print as U+FFFD.
bool isUtf8(const std::string& text)
{
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
	const size_t size = text.size();
	for (size_t i = 0; i < size;)
	{
		const unsigned char lead = bytes[i];
		size_t follow = 0;
		unsigned int point = lead;
		if (lead < 0x80)
			follow = 0;
		else if (lead >= 0xC2 && lead <= 0xDF)
			follow = 1, point = lead & 0x1F;
		else if (lead >= 0xE0 && lead <= 0xEF)
			follow = 2, point = lead & 0x0F;
		else if (lead >= 0xF0 && lead <= 0xF4)
			follow = 3, point = lead & 0x07;
		else
			return false;
		// Each following byte must be 10xxxxxx and adds six bits: C3 A9 gives 3, then (3 << 6) |
		// 0x29 = 0xE9. A sequence cut off by the end of the text fails here.
		for (size_t k = 1; k <= follow; ++k)
		{
			if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80)
				return false;
			point = (point << 6) | (bytes[i + k] & 0x3F);
		}
		// Overlong forms, surrogates and points past U+10FFFF are not UTF-8 either.
		if ((follow == 2 && point < 0x800) || (follow == 3 && (point < 0x10000 || point > 0x10FFFF)) ||
			(point >= 0xD800 && point <= 0xDFFF))
			return false;
		i += follow + 1;
	}
	return true;
}
} // namespace

std::string CSceneJsonPrinter::print(const nlohmann::json& value, unsigned* replacedStrings)
{
	std::string out;
	unsigned replaced = 0;
	printValue(value, out, 0, replaced);
	if (replacedStrings)
		*replacedStrings = replaced;
	out += '\n';
	return out;
}

void CSceneJsonPrinter::printNumber(double number, std::string& out)
{
	if (!std::isfinite(number))
	{
		out += "null"; // as the library prints it: JSON has no infinities
		return;
	}
	// A float's value, or a double read from a float's text, prints as that float's text; so printing what
	// was read gives the same text again.
	const float single = static_cast<float>(number);
	if (std::isfinite(single))
	{
		const std::string text = shortestText(single, true);
		// The first test catches a widened float (0.800000011920929), the second the double read
		// from "0.8"; both print "0.8". A double that needs more precision passes neither and is
		// printed from its own digits below.
		if (static_cast<double>(single) == number || strtod(text.c_str(), 0) == number)
		{
			out += text;
			return;
		}
	}
	out += shortestText(number, false);
}

std::string CSceneJsonPrinter::shortestText(double number, bool asFloat)
{
	char text[64];
	int digits = 1;
	for (; digits < 17; ++digits)
	{
		snprintf(text, sizeof(text), "%.*e", digits - 1, number);
		if (asFloat ? strtof(text, 0) == static_cast<float>(number) : strtod(text, 0) == number)
			break;
	}
	// 17 significant digits identify any double, so they need no test; the buffer still holds the
	// 16-digit attempt that failed.
	if (digits == 17)
		snprintf(text, sizeof(text), "%.16e", number);
	// Plain notation for the magnitudes people write, exponents beyond.
	const int exponent = atoi(strchr(text, 'e') + 1);
	// Digits left after the point: 1234.5 has 5 digits and exponent 3, so 5 - 1 - 3 = 1. For 100
	// the result is -2, raised to 1 to give "100.0", which reads back as a float and not an
	// integer.
	if (exponent >= -5 && exponent < 17)
		snprintf(text, sizeof(text), "%.*f", std::max(1, digits - 1 - exponent), number);
	else
		snprintf(text, sizeof(text), "%.*g", digits, number);
	std::string printed(text);
	// Keep it a floating-point number when read again.
	if (printed.find_first_of(".eE") == std::string::npos)
		printed += ".0";
	return printed;
}

bool CSceneJsonPrinter::isPlain(const nlohmann::json& array)
{
	for (const nlohmann::json& element : array)
		if (element.is_structured())
			return false;
	return true;
}

bool CSceneJsonPrinter::printsOnOneLine(const nlohmann::json& array)
{
	if (array.empty() || array.size() > ONE_LINE_ELEMENTS)
		return array.empty();
	size_t characters = 0;
	for (const nlohmann::json& element : array)
	{
		if (element.is_structured())
			return false;
		// An estimate, not the printed length: a string counts its bytes plus quotes and
		// separator, anything else 8. Twelve numbers make 96 and fit, thirteen make 104 and do
		// not.
		characters += element.is_string() ? element.get_ref<const std::string&>().size() + 4 : 8;
	}
	return characters <= ONE_LINE_CHARACTERS;
}

void CSceneJsonPrinter::printValue(const nlohmann::json& value, std::string& out, unsigned depth, unsigned& replaced)
{
	if (value.is_number_float())
	{
		printNumber(value.get<double>(), out);
		return;
	}
	if (value.is_object())
	{
		if (value.empty())
		{
			out += "{}";
			return;
		}
		out += "{\n";
		size_t left = value.size();
		for (auto member = value.begin(); member != value.end(); ++member)
		{
			indent(out, depth + 1);
			if (!isUtf8(member.key()))
				++replaced;
			out += plain(nlohmann::json(member.key()));
			out += ": ";
			printValue(member.value(), out, depth + 1, replaced);
			out += --left ? ",\n" : "\n";
		}
		indent(out, depth);
		out += '}';
		return;
	}
	if (value.is_array())
	{
		if (printsOnOneLine(value))
		{
			out += '[';
			for (size_t i = 0; i < value.size(); ++i)
			{
				if (i)
					out += ", ";
				printValue(value[i], out, depth + 1, replaced);
			}
			out += ']';
			return;
		}
		out += "[\n";
		if (isPlain(value))
		{
			// Long lists of plain values (vertices, indices) are packed into lines of about 100 characters.
			std::string line;
			for (size_t i = 0; i < value.size(); ++i)
			{
				std::string element;
				printValue(value[i], element, depth + 1, replaced);
				if (i + 1 < value.size())
					element += ',';
				// The 1 is the joining space. An element longer than the limit still gets a line
				// of its own, since an empty line is never flushed.
				if (!line.empty() && line.size() + element.size() + 1 > ONE_LINE_CHARACTERS)
				{
					indent(out, depth + 1);
					out += line + '\n';
					line.clear();
				}
				line += line.empty() ? element : ' ' + element;
			}
			// The last line is still pending here and is never empty, because empty arrays took
			// the one-line path.
			indent(out, depth + 1);
			out += line + '\n';
		}
		else
		{
			for (size_t i = 0; i < value.size(); ++i)
			{
				indent(out, depth + 1);
				printValue(value[i], out, depth + 1, replaced);
				out += i + 1 < value.size() ? ",\n" : "\n";
			}
		}
		indent(out, depth);
		out += ']';
		return;
	}
	if (value.is_string() && !isUtf8(value.get_ref<const std::string&>()))
		++replaced;
	out += plain(value);
}

} // namespace prismora
