// Stripping the player for a published game: the real player loses its debug information and symbol
// table but keeps every loaded byte and still runs; what is not an ELF file of the kind understood is
// refused without touching the output.
#include "tools/common/CElfStripper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <elf.h>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace prismora;
using irr::u8;

namespace
{
// A file that cannot be opened gives an empty vector, so the tests assert the size before they use
// the bytes.
std::vector<u8> readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns only what the command printed to standard output. Its exit code is dropped, and a failed
// popen() gives an empty string.
std::string runCommand(const std::string& command)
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

// The process id in the name keeps test processes that run at the same time off each other's
// files.
std::string temporaryPath(const char* name)
{
	return std::string(testing::TempDir()) + "/" + name + "-" + std::to_string(getpid());
}
} // namespace

// Strips the built player in memory, compares header and segments with the original, then writes
// the result out to run it and list its sections.
TEST(ElfStripperTest, StrippedPlayerKeepsWhatLoadsAndStillRuns)
{
	const std::string playerPath = std::string(PRISMORA_BUILD_DIR) + "/prismora-player";
	const std::vector<u8> player = readFile(playerPath);
	ASSERT_GT(player.size(), 0u);
	std::vector<u8> stripped;
	std::string reason;
	ASSERT_TRUE(CElfStripper::strip(player, stripped, reason)) << reason;
	// Holds only when the built player still carries debug information or a symbol table.
	EXPECT_LT(stripped.size(), player.size());

	// Every segment's bytes are where they were; of the file header (inside the first segment) only
	// where the section headers are changed.
	Elf64_Ehdr header, strippedHeader;
	memcpy(&header, player.data(), sizeof(header));
	memcpy(&strippedHeader, stripped.data(), sizeof(strippedHeader));
	EXPECT_LT(strippedHeader.e_shnum, header.e_shnum);
	// The three fields that stripping may change are set back to the old values, so the comparison
	// below covers all the others at once.
	strippedHeader.e_shoff = header.e_shoff;
	strippedHeader.e_shnum = header.e_shnum;
	strippedHeader.e_shstrndx = header.e_shstrndx;
	EXPECT_EQ(0, memcmp(&header, &strippedHeader, sizeof(header)));
	for (unsigned i = 0; i < header.e_phnum; ++i)
	{
		Elf64_Phdr segment;
		memcpy(&segment, player.data() + header.e_phoff + i * sizeof(segment), sizeof(segment));
		// An assertion rather than an expectation, because the memcmp below reads stripped up to
		// this point.
		ASSERT_LE(segment.p_offset + segment.p_filesz, stripped.size());
		// The file header was compared above and differs in its section fields, so a segment that
		// starts at offset 0 is compared from byte 64. A segment without file bytes leaves to no
		// larger than from and is skipped.
		const size_t from = segment.p_offset < sizeof(header) ? sizeof(header) : segment.p_offset;
		const size_t to = segment.p_offset + segment.p_filesz;
		if (to > from)
			EXPECT_EQ(0, memcmp(player.data() + from, stripped.data() + from, to - from)) << "segment " << i;
	}

	const std::string path = temporaryPath("stripped-player");
	{
		// The stream must be closed before the file is run: Linux refuses to execute a file that
		// is open for writing.
		std::ofstream out(path, std::ios::binary);
		out.write(reinterpret_cast<const char*>(stripped.data()), static_cast<std::streamsize>(stripped.size()));
	}
	// A file made by ofstream has no execute permission.
	chmod(path.c_str(), 0755);
	EXPECT_EQ("prismora-player " PRISMORA_VERSION "\n", runCommand(path + " --version"));
	// -W keeps each section on one line, and 2>&1 brings readelf's warnings about a malformed file
	// into the text searched below.
	const std::string sections = runCommand("readelf -SW " + path + " 2>&1");
	EXPECT_EQ(std::string::npos, sections.find(".debug_")) << sections;
	EXPECT_EQ(std::string::npos, sections.find(".symtab")) << sections;
	EXPECT_EQ(std::string::npos, sections.find("Warning")) << sections;
	// The dynamic symbols are loaded at run time, so unlike .symtab they have to stay.
	EXPECT_NE(std::string::npos, sections.find(".dynsym")) << sections;
	EXPECT_NE(std::string::npos, sections.find(".text")) << sections;

	// Stripping again changes nothing.
	std::vector<u8> again;
	ASSERT_TRUE(CElfStripper::strip(stripped, again, reason)) << reason;
	EXPECT_EQ(stripped, again);
	unlink(path.c_str());
}

// Damages a good player in one way per case and expects the matching reason, which shows that the
// intended check refused it.
TEST(ElfStripperTest, RefusesWhatItDoesNotUnderstand)
{
	const std::vector<u8> player = readFile(std::string(PRISMORA_BUILD_DIR) + "/prismora-player");
	// The header copy and the 40-byte slice below need at least this many bytes.
	ASSERT_GT(player.size(), sizeof(Elf64_Ehdr));
	Elf64_Ehdr header;
	memcpy(&header, player.data(), sizeof(header));
	// Returns a copy of the player with an edited header; player and header stay intact for the
	// next case.
	auto withHeader = [&](const std::function<void(Elf64_Ehdr&)>& change) {
		std::vector<u8> bytes = player;
		Elf64_Ehdr changed = header;
		change(changed);
		memcpy(bytes.data(), &changed, sizeof(changed));
		return bytes;
	};
	std::vector<u8> sectionPastEnd = player;
	{
		// The first real section's offset moved past the end of the file.
		Elf64_Shdr section;
		// Entry 0 of a section table is the reserved null section, so the first real one is a
		// single entry further on.
		const size_t at = header.e_shoff + sizeof(Elf64_Shdr);
		memcpy(&section, sectionPastEnd.data() + at, sizeof(section));
		section.sh_offset = player.size() + 10;
		memcpy(sectionPastEnd.data() + at, &section, sizeof(section));
	}
	const struct
	{
		const char* Name;
		std::vector<u8> Bytes;
		// Looked for as a part of the message, so "not consistent" matches the full sentence about
		// the ELF headers. For example, a table starting 8 bytes before the end has no room for
		// even one 64-byte entry.
		const char* Reason;
	} cases[] = {
		{ "empty", {}, "not an ELF file" },
		{ "text", std::vector<u8>{ '#', '!', '/', 'b', 'i', 'n' }, "not an ELF file" },
		{ "header cut short", std::vector<u8>(player.begin(), player.begin() + 40), "not an ELF file" },
		{ "32-bit", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; }), "not a 64-bit little-endian ELF file" },
		{ "big-endian", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_DATA] = ELFDATA2MSB; }), "not a 64-bit little-endian ELF file" },
		{ "section table past the end", withHeader([&](Elf64_Ehdr& h) { h.e_shoff = player.size() - 8; }), "not consistent" },
		{ "section names past the table", withHeader([](Elf64_Ehdr& h) { h.e_shstrndx = h.e_shnum; }), "not consistent" },
		{ "program headers past the end", withHeader([&](Elf64_Ehdr& h) { h.e_phoff = player.size(); }), "not consistent" },
		{ "cut after the loaded part", std::vector<u8>(player.begin(), player.begin() + player.size() / 2), "not consistent" },
		{ "section past the end", sectionPastEnd, "a section lies outside the file" },
	};
	for (const auto& c : cases)
	{
		// Recognisable contents, so that a refusal which cleared or partly filled the output would
		// show.
		std::vector<u8> out = { 1, 2, 3 };
		std::string reason;
		EXPECT_FALSE(CElfStripper::strip(c.Bytes, out, reason)) << c.Name;
		EXPECT_NE(std::string::npos, reason.find(c.Reason)) << c.Name << ": " << reason;
		EXPECT_EQ((std::vector<u8>{ 1, 2, 3 }), out) << c.Name;
	}
}
