/*
 * Parses docs/scripting.md into its full text and its table rows, then checks them in three tests.
 * The first compares rows that name a function with the three native tables, in both directions,
 * and looks for unknown pmb names in the prose. The other two pick rows by section heading and run
 * the code in their cells through the engine of ScriptFixture. Those two headings are matched
 * literally, and a test that finds no row under its heading fails.
 */
#include "ScriptTestSupport.h"

#include "scripting/CScriptSourceRewriter.h"
#include "scripting/ScriptNativeTable.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

// docs/scripting.md against the registration tables, so the reference cannot drift from the code, and its
// table of older syntax against the engine, so every claim there holds.

namespace prismora
{
namespace test
{
namespace
{

struct SDocumentRow
{
	// The last "## " heading above the row, empty before the first one; deeper headings such as
	// "### " do not change it.
	std::string Section;
	std::vector<std::string> Cells;
	irr::u32 Line;
};

struct SDocument
{
	std::string Text;
	std::vector<SDocumentRow> Rows;
};

std::string trim(const std::string& text)
{
	const size_t first = text.find_first_not_of(" \t");
	// Blank text has to leave here: substr() throws when it starts at npos.
	if (first == std::string::npos)
		return "";
	return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cells of a table line; "\|" is a pipe inside a cell.
std::vector<std::string> cellsOf(const std::string& line)
{
	std::vector<std::string> cells;
	std::string cell;
	// Starts behind the leading pipe and stores a cell only at its closing one, so text after the
	// last pipe is dropped: "| a | b\|c |" gives "a" and "b|c".
	for (size_t i = 1; i < line.size(); ++i)
	{
		if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|')
		{
			cell += '|';
			++i;
		}
		else if (line[i] == '|')
		{
			cells.push_back(trim(cell));
			cell.clear();
		}
		else
			cell += line[i];
	}
	return cells;
}

SDocument readReference()
{
	SDocument document;
	std::ifstream file(PRISMORA_SOURCE_DIR "/docs/scripting.md");
	std::stringstream whole;
	whole << file.rdbuf();
	document.Text = whole.str();
	std::istringstream lines(document.Text);
	std::string line;
	std::string section;
	irr::u32 number = 0;
	while (std::getline(lines, line))
	{
		++number;
		// A separator line is known by "|---" without a blank. A header line does become a row,
		// which the tests pass over as long as its first cell is no code span.
		if (line.compare(0, 3, "## ") == 0)
			section = line.substr(3);
		else if (!line.empty() && line[0] == '|' && line.compare(0, 4, "|---") != 0)
			document.Rows.push_back({ section, cellsOf(line), number });
	}
	return document;
}

// A cell that is exactly one code span, without the backticks; empty otherwise.
std::string codeOf(const std::string& cell)
{
	// The second backtick must be the last character, so "`a` or `b`" gives nothing, as does an
	// empty span.
	if (cell.size() < 3 || cell.front() != '`' || cell.back() != '`' ||
		cell.find('`', 1) != cell.size() - 1)
		return "";
	return cell.substr(1, cell.size() - 2);
}

const std::regex functionName("[A-Za-z_][A-Za-z0-9_]*");

TEST(ScriptReference, DocumentsExactlyTheRegisteredNatives)
{
	const SDocument document = readReference();
	ASSERT_FALSE(document.Text.empty()) << "docs/scripting.md not found";

	// Holds pointers into the entry arrays, which therefore have to outlive the temporary list of
	// tables in the loop.
	std::map<std::string, const SScriptNativeEntry*> registered;
	for (const SScriptNativeTable& table : { getSceneNodeNatives(), getMeshBufferNatives(), getPlayerNatives() })
		for (irr::u32 i = 0; i < table.Count; ++i)
		{
			const SScriptNativeEntry& entry = table.Entries[i];
			EXPECT_TRUE(registered.emplace(entry.Name, &entry).second) << entry.Name << " registered twice";
			EXPECT_TRUE(entry.Function) << entry.Name;
			EXPECT_STRNE("", entry.Arguments) << entry.Name;
			EXPECT_STRNE("", entry.Result) << entry.Name;
		}

	std::map<std::string, const SDocumentRow*> documented;
	for (const SDocumentRow& row : document.Rows)
	{
		// A lone identifier in backticks makes a row count as a function, whatever its section; an
		// empty name never matches the pattern.
		const std::string name = row.Cells.empty() ? "" : codeOf(row.Cells[0]);
		if (!std::regex_match(name, functionName))
			continue;
		EXPECT_TRUE(documented.emplace(name, &row).second) << name << " documented twice, line " << row.Line;
		EXPECT_TRUE(registered.count(name)) << name << " is documented (line " << row.Line << ") but not registered";
	}
	for (const auto& entry : registered)
	{
		const auto row = documented.find(entry.first);
		if (row == documented.end())
		{
			ADD_FAILURE() << entry.first << " is registered but not documented";
			continue;
		}
		const std::vector<std::string>& cells = row->second->Cells;
		// Stops the whole test on a wrong column count, since the lines below index up to
		// cells[3].
		ASSERT_EQ(4u, cells.size()) << "line " << row->second->Line << ": function | arguments | result | messages";
		EXPECT_EQ(entry.second->Arguments, cells[1]) << entry.first << ", line " << row->second->Line;
		EXPECT_EQ(entry.second->Result, cells[2]) << entry.first << ", line " << row->second->Line;
		EXPECT_NE("", cells[3]) << entry.first << ": say \"none\" when it logs nothing";
	}

	// Prose may only name functions that exist; the messages column quotes the system's own texts, one of
	// which names a function that never existed ("pmbLibAddMeshBufferVertex").
	std::string prose = document.Text;
	// Each erase restarts the search from the front, which ends because the text shrinks. Empty
	// cells are left out because find() would match them forever.
	for (const SDocumentRow& row : document.Rows)
		if (row.Cells.size() == 4 && !row.Cells[3].empty())
			for (size_t at = prose.find(row.Cells[3]); at != std::string::npos; at = prose.find(row.Cells[3]))
				prose.erase(at, row.Cells[3].size());
	const std::regex mentioned("pmb[A-Z][A-Za-z0-9]*");
	std::set<std::string> names;
	for (std::sregex_iterator it(prose.begin(), prose.end(), mentioned), end; it != end; ++it)
		names.insert(it->str());
	for (const std::string& name : names)
		EXPECT_TRUE(registered.count(name)) << name << " is mentioned but not registered";
}

// GoogleTest does not let one suite mix TEST and TEST_F, so the tests that need an engine get a
// suite name of their own.
class ScriptReferenceSyntaxTest : public ScriptFixture
{
};

TEST_F(ScriptReferenceSyntaxTest, OlderFormsFailAndTheirReplacementsWork)
{
	const SDocument document = readReference();
	irr::u32 rows = 0;
	for (const SDocumentRow& row : document.Rows)
	{
		if (row.Section != "Older script syntax" || row.Cells.size() != 2 || codeOf(row.Cells[0]).empty())
			continue;
		++rows;
		const std::string older = codeOf(row.Cells[0]);
		const std::string replacement = codeOf(row.Cells[1]);
		ASSERT_FALSE(replacement.empty()) << "line " << row.Line;
		// Drops what earlier rows logged, so the count below belongs to this snippet alone;
		// globals of earlier rows do stay in the engine.
		Log.Lines.clear();
		EXPECT_FALSE(Engine->executeCode(older.c_str())) << "line " << row.Line << " still works: " << older;
		EXPECT_EQ(1u, Log.Lines.size()) << older;
		Log.Lines.clear();
		EXPECT_TRUE(Engine->executeCode(replacement.c_str()))
			<< "line " << row.Line << ": " << replacement << ": " << (Log.Lines.empty() ? "" : Log.Lines[0]);
	}
	EXPECT_LT(0u, rows) << "no rows found in the section \"Older script syntax\"";
}

TEST_F(ScriptReferenceSyntaxTest, RewrittenFormsRunAsDocumented)
{
	const SDocument document = readReference();
	irr::u32 rows = 0;
	for (const SDocumentRow& row : document.Rows)
	{
		if (row.Section != "Older forms that are rewritten" || row.Cells.size() != 2 || codeOf(row.Cells[0]).empty())
			continue;
		++rows;
		const std::string older = codeOf(row.Cells[0]);
		std::string rewritten;
		CScriptSourceRewriter rewriter(older.data(), older.size());
		EXPECT_TRUE(rewriter.rewrite(rewritten)) << "line " << row.Line << " is not rewritten: " << older;
		EXPECT_EQ(codeOf(row.Cells[1]), rewritten) << "line " << row.Line;
		Log.Lines.clear();
		// Runs the older text, not the rewritten one, so the engine has to accept it by itself.
		EXPECT_TRUE(Engine->executeCode(older.c_str()))
			<< "line " << row.Line << ": " << older << ": " << (Log.Lines.empty() ? "" : Log.Lines[0]);
	}
	EXPECT_LT(0u, rows) << "no rows found in the section \"Older forms that are rewritten\"";
}

} // namespace
} // namespace test
} // namespace prismora
