#include "document/CSceneJsonPrinter.h"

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
	// Strings the format holds are valid UTF-8 already; replace keeps a stray byte from ending the print.
	return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

std::string CSceneJsonPrinter::print(const nlohmann::json& value)
{
	std::string out;
	printValue(value, out, 0);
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
		// The second test catches doubles parsed from short text: 0.8 differs from the float's
		// value, yet the float's text "0.8" reads back to it. 0.1234567891 fails both tests and
		// gets its double digits below.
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
	// Tries 1 to 16 significant digits. Leaving without a break means 17, which is enough for any
	// double, but the buffer then still holds the 16-digit text and is written again.
	for (; digits < 17; ++digits)
	{
		snprintf(text, sizeof(text), "%.*e", digits - 1, number);
		if (asFloat ? strtof(text, 0) == static_cast<float>(number) : strtod(text, 0) == number)
			break;
	}
	if (digits == 17)
		snprintf(text, sizeof(text), "%.16e", number);
	// Plain notation for the magnitudes people write, exponents beyond.
	const int exponent = atoi(strchr(text, 'e') + 1);
	// Digits after the point follow from the exponent, with at least one kept: 0.8 has 1 digit and
	// exponent -1, giving 1; 1500 has 2 digits and exponent 3, giving -2, raised to 1, so
	// "1500.0".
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
		// An estimate, not the printed length: strings count their quotes and separator, anything
		// else a flat 8. Twelve numbers make 96 and stay on one line; thirteen make 104 and do
		// not.
		characters += element.is_string() ? element.get_ref<const std::string&>().size() + 4 : 8;
	}
	return characters <= ONE_LINE_CHARACTERS;
}

void CSceneJsonPrinter::printValue(const nlohmann::json& value, std::string& out, unsigned depth)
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
			out += plain(nlohmann::json(member.key()));
			out += ": ";
			printValue(member.value(), out, depth + 1);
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
				printValue(value[i], out, depth + 1);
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
				printValue(value[i], element, depth + 1);
				if (i + 1 < value.size())
					element += ',';
				if (!line.empty() && line.size() + element.size() + 1 > ONE_LINE_CHARACTERS)
				{
					indent(out, depth + 1);
					out += line + '\n';
					line.clear();
				}
				line += line.empty() ? element : ' ' + element;
			}
			indent(out, depth + 1);
			out += line + '\n';
		}
		else
		{
			for (size_t i = 0; i < value.size(); ++i)
			{
				indent(out, depth + 1);
				printValue(value[i], out, depth + 1);
				out += i + 1 < value.size() ? ",\n" : "\n";
			}
		}
		indent(out, depth);
		out += ']';
		return;
	}
	out += plain(value);
}

} // namespace prismora
