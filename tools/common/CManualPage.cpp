/*
 * Turns one SManualPage into two texts: plain --help output and roff source for man. Both walk the
 * same option table, so an entry added there appears in each. The help side aligns and indents
 * with spaces, while the roff side passes most text through escapeRoff and breaks longer prose
 * into paragraphs first. Nothing is kept between calls, so they may come in any order.
 */
#include "tools/common/CManualPage.h"

namespace prismora
{

std::string CManualPage::formOf(const SToolOption& option)
{
	// Without a value the joiner is dropped too, so a lone switch does not end in a stray "=".
	return option.Value.empty() ? option.Name : option.Name + option.Joiner + option.Value;
}

std::string CManualPage::formatHelp(const SManualPage& page, size_t column, bool helpBelow)
{
	std::string text;
	for (size_t i = 0; i < page.Synopsis.size(); ++i)
		text += std::string(i == 0 ? "Usage: " : "       ") + page.Synopsis[i] + "\n";
	if (!page.Description.empty())
		text += "\n" + page.Description + "\n";
	if (!page.TableHeading.empty())
		text += "\n" + page.TableHeading + "\n";
	else if (!page.Table.empty())
		text += "\n";
	const std::string indent = helpBelow ? std::string(6, ' ') : std::string(column, ' ');
	for (const SToolOption& option : page.Table)
	{
		std::string line = "  " + formOf(option);
		// With column 24, "  --frames=N" is 12 characters and gets 12 spaces. A form that reaches
		// the column gets one space, and only its continuation lines start at the column.
		if (helpBelow)
			line += "\n" + indent;
		else
			line += line.size() < column ? std::string(column - line.size(), ' ') : std::string(" ");
		for (char c : option.Help)
			line += c == '\n' ? "\n" + indent : std::string(1, c);
		text += line + "\n";
	}
	if (!page.Notes.empty())
		text += "\n" + page.Notes + "\n";
	return text;
}

std::string CManualPage::escapeRoff(const std::string& text)
{
	std::string out;
	bool lineStart = true;
	for (char c : text)
	{
		if (c == '\n')
		{
			out += '\n';
			lineStart = true;
			continue;
		}
		// A line may not start with a control character; a '\&' before it makes it text.
		if (lineStart && (c == '.' || c == '\''))
			out += "\\&";
		// Only the first character of a line needs the guard: ".5 - x" becomes "\&.5 \- x", and
		// later dots stay as they are.
		lineStart = false;
		if (c == '\\')
			out += "\\e";
		else if (c == '-')
			out += "\\-";
		else
			out += c;
	}
	return out;
}

namespace
{
//! Paragraphs of text: blank lines start new ones, single line breaks are spaces.
std::string paragraphs(const std::string& text)
{
	std::string out, line;
	size_t start = 0;
	bool first = true;
	while (start <= text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		line = text.substr(start, end - start);
		start = end + 1;
		if (line.empty())
		{
			// Blank lines ahead of the first text add nothing; each later one, even the empty
			// piece after a final '\n', adds a break.
			if (!first)
				out += ".PP\n";
			continue;
		}
		first = false;
		out += CManualPage::escapeRoff(line) + "\n";
	}
	return out;
}

std::string upper(std::string text)
{
	for (char& c : text)
		if (c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 'a' + 'A');
	return text;
}
} // namespace

std::string CManualPage::formatRoff(const SManualPage& page, const std::string& version)
{
	std::string roff = ".TH " + upper(page.Name) + " 1 \"\" \"" + page.Name + " " + version + "\" \"User Commands\"\n";
	roff += ".SH NAME\n" + escapeRoff(page.Name) + " \\- " + escapeRoff(page.Summary) + "\n";
	roff += ".SH SYNOPSIS\n";
	for (size_t i = 0; i < page.Synopsis.size(); ++i)
		roff += std::string(i ? ".br\n" : "") + escapeRoff(page.Synopsis[i]) + "\n";
	if (!page.Description.empty())
		roff += ".SH DESCRIPTION\n" + paragraphs(page.Description);
	if (!page.Table.empty())
	{
		roff += ".SH " + page.TableTitle + "\n";
		for (const SToolOption& option : page.Table)
		{
			// .TP takes the next line as the tag and what follows as its indented body, so the
			// name and value must stay on one line.
			roff += ".TP\n\\fB" + escapeRoff(option.Name) + "\\fR";
			if (!option.Value.empty())
				roff += escapeRoff(option.Joiner) + "\\fI" + escapeRoff(option.Value) + "\\fR";
			roff += "\n" + escapeRoff(option.Help) + "\n";
		}
	}
	if (!page.Notes.empty())
		roff += ".PP\n" + paragraphs(page.Notes);
	for (const std::string& section : page.ManualSections)
	{
		// The first '\n' ends the title, so each section must hold one.
		const size_t newline = section.find('\n');
		roff += ".SH " + section.substr(0, newline) + "\n" + paragraphs(section.substr(newline + 1));
	}
	if (!page.SeeAlso.empty())
	{
		roff += ".SH SEE ALSO\n";
		for (size_t i = 0; i < page.SeeAlso.size(); ++i)
		{
			const std::string& entry = page.SeeAlso[i];
			// "prismora-scene(1)" is split at the parenthesis because .BR sets its arguments
			// alternately bold and roman. An entry without '(' would make substr throw.
			const size_t open = entry.find('(');
			roff += ".BR " + escapeRoff(entry.substr(0, open)) + " " + entry.substr(open) +
				(i + 1 < page.SeeAlso.size() ? "," : "") + "\n";
		}
	}
	return roff;
}

} // namespace prismora
