// The manual pages in the build say what --help says: every entry of each command's --help is an entry
// of its page with the same words, in the same order, and the page has no others. The pages are made at
// build time and --help at run time, so a stale page or a table that one of them bypasses shows here.
#include "tools/common/CManualPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace prismora;

namespace
{
std::string run(const std::string& command)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	char buffer[4096];
	size_t got;
	while (pipe && (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, got);
	if (pipe)
		pclose(pipe);
	return output;
}

//! Runs of white space as one space, none at the ends.
std::string collapse(const std::string& text)
{
	std::string out;
	for (char c : text)
	{
		const bool space = c == ' ' || c == '\n' || c == '\t';
		if (space && (out.empty() || out.back() == ' '))
			continue;
		out += space ? ' ' : c;
	}
	while (!out.empty() && out.back() == ' ')
		out.pop_back();
	return out;
}

//! A roff line as text: font changes dropped, escapes undone.
std::string roffText(const std::string& line)
{
	std::string out;
	for (size_t i = 0; i < line.size(); ++i)
	{
		if (line[i] != '\\' || i + 1 >= line.size())
		{
			out += line[i];
			continue;
		}
		const char next = line[++i];
		if (next == 'f' && i + 1 < line.size())
			++i;
		else if (next == '-')
			out += '-';
		else if (next == 'e')
			out += '\\';
		// "\&" is nothing.
	}
	return out;
}

//! The ".TP" entries of a manual page: what each shows in bold (the form) and its text.
std::vector<std::string> manualEntries(const std::string& page)
{
	std::vector<std::string> entries;
	std::istringstream lines(page);
	std::string line;
	bool inEntry = false;
	while (std::getline(lines, line))
	{
		if (line == ".TP")
		{
			entries.push_back("");
			inEntry = true;
		}
		else if (!line.empty() && line[0] == '.' && line.compare(0, 2, "\\&") != 0)
			inEntry = false;
		else if (inEntry)
			entries.back() += roffText(line) + "\n";
	}
	for (std::string& entry : entries)
		entry = collapse(entry);
	return entries;
}
} // namespace

TEST(ManualPageTest, PagesSayWhatHelpSays)
{
	const struct
	{
		const char* Command;
		bool Options; //!< entries are options ("  --x"), else commands ("  info ...")
	} cases[] = {
		{ "prismora-player", true },
		{ "prismora-publish", true },
		{ "prismora-scene", false },
	};
	for (const auto& c : cases)
	{
		const std::string build = PRISMORA_BUILD_DIR;
		std::ifstream in(build + "/man/" + c.Command + ".1");
		ASSERT_TRUE(in.good()) << "no manual page for " << c.Command;
		std::stringstream page;
		page << in.rdbuf();
		const std::vector<std::string> entries = manualEntries(page.str());
		ASSERT_FALSE(entries.empty()) << c.Command;

		const std::string help = run(build + "/" + c.Command + " --help");
		ASSERT_FALSE(help.empty()) << c.Command;
		// The entries of --help, in order: each starts at a line of the entry pattern and runs to the next.
		std::vector<std::string> helpEntries;
		std::istringstream lines(help);
		std::string line;
		bool inTable = false;
		while (std::getline(lines, line))
		{
			const bool start = line.size() > 3 && line.compare(0, 2, "  ") == 0 && line[2] != ' ' &&
				(c.Options ? line[2] == '-' : (line[2] >= 'a' && line[2] <= 'z'));
			if (start)
			{
				helpEntries.push_back(line);
				inTable = true;
			}
			else if (inTable && line.compare(0, 3, "   ") == 0)
				helpEntries.back() += "\n" + line;
			else
				inTable = false;
		}
		for (std::string& entry : helpEntries)
			entry = collapse(entry);
		EXPECT_EQ(helpEntries, entries) << c.Command << ": the manual page and --help differ";
	}
}

TEST(ManualPageTest, RoffEscapesWhatRoffWouldRead)
{
	const struct
	{
		const char* Text;
		const char* Roff;
	} cases[] = {
		{ "--frames", "\\-\\-frames" },
		{ ".hidden at a line start", "\\&.hidden at a line start" },
		{ "'quoted' start", "\\&'quoted' start" },
		{ "a\\b", "a\\eb" },
		{ "two\n.lines", "two\n\\&.lines" },
		{ "mid.dle 'ok'", "mid.dle 'ok'" },
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.Roff, CManualPage::escapeRoff(c.Text)) << c.Text;
}
