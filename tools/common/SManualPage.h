#ifndef PRISMORA_S_MANUAL_PAGE_H
#define PRISMORA_S_MANUAL_PAGE_H

#include <string>
#include <vector>

namespace prismora
{

//! One row of a tool's option (or command) table: --help and the manual page are both printed from it.
struct SToolOption
{
	//! As typed: "--width", "-script:", "info".
	std::string Name;
	//! What follows the name ("N", "DOCUMENT [--json]"); empty when nothing does.
	std::string Value;
	//! What it does; each '\n' starts a continuation line.
	std::string Help;
	//! How the value is joined to the name in the table: "=" (--frames=N), "" (-script:SCRIPT), " ".
	std::string Joiner;
};

//! What a command's --help and its manual page say, in one place, so that they cannot drift apart.
struct SManualPage
{
	//! The command's name, and the manual's title line ("play scene documents and published games").
	std::string Name;
	std::string Summary;
	//! Each a way to call the command, without "Usage: ".
	std::vector<std::string> Synopsis;
	//! Text before the table; '\n' breaks lines in --help, a blank line starts a paragraph.
	std::string Description;
	//! "OPTIONS" or "COMMANDS", and its heading in --help ("" for none).
	std::string TableTitle;
	std::string TableHeading;
	std::vector<SToolOption> Table;
	//! Text after the table.
	std::string Notes;
	//! Sections only the manual has: exit status, files, environment; each "TITLE\ntext".
	std::vector<std::string> ManualSections;
	std::vector<std::string> SeeAlso;
};

} // namespace prismora

#endif
