/*
 * Removes debug sections and the static symbol table from a 64-bit little-endian ELF image held in
 * memory. strip() first checks the headers and every section and segment range, so that later
 * steps can index the image directly. It then finds the end of the loaded part, marks sections to
 * drop, and builds a new image: the loaded part unchanged, the remaining sections packed behind
 * it, and a renumbered section table last. The caller's output changes only on success.
 */
#include "tools/common/CElfStripper.h"

#include <cstring>
#include <elf.h>

using namespace irr;

namespace prismora
{

namespace
{
// Read and write header fields through memcpy: the image's bytes need not be aligned.
template <typename T> T load(const std::vector<u8>& bytes, u64 offset)
{
	T value;
	memcpy(&value, bytes.data() + offset, sizeof(T));
	return value;
}

bool within(u64 offset, u64 size, u64 total)
{
	// Subtracts instead of adding, because offset + size could wrap around for hostile values.
	// With total 100 and offset 90, a size of 20 fails against the 10 bytes left.
	return offset <= total && size <= total - offset;
}
} // namespace

bool CElfStripper::isStrippable(const std::string& name, u32 type)
{
	return type == SHT_SYMTAB || name.compare(0, 6, ".debug") == 0 || name.compare(0, 7, ".zdebug") == 0 ||
		name == ".gnu_debuglink" || name == ".gnu_debugaltlink";
}

bool CElfStripper::strip(const std::vector<u8>& image, std::vector<u8>& out, std::string& reason)
{
	if (image.size() < sizeof(Elf64_Ehdr) || memcmp(image.data(), ELFMAG, SELFMAG) != 0)
	{
		reason = "not an ELF file";
		return false;
	}
	if (image[EI_CLASS] != ELFCLASS64 || image[EI_DATA] != ELFDATA2LSB)
	{
		reason = "not a 64-bit little-endian ELF file";
		return false;
	}
	const Elf64_Ehdr header = load<Elf64_Ehdr>(image, 0);
	const u64 total = image.size();
	// Counts of 0 or from SHN_LORESERVE up are refused, as ELF then keeps the real count
	// elsewhere. The names index must fall inside the table because it is used as a subscript
	// below.
	if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 || header.e_shnum >= SHN_LORESERVE ||
		header.e_shstrndx >= header.e_shnum || !within(header.e_shoff, u64(header.e_shnum) * sizeof(Elf64_Shdr), total) ||
		(header.e_phnum && (header.e_phentsize != sizeof(Elf64_Phdr) ||
			!within(header.e_phoff, u64(header.e_phnum) * sizeof(Elf64_Phdr), total))))
	{
		reason = "its ELF headers are not consistent";
		return false;
	}
	std::vector<Elf64_Shdr> sections(header.e_shnum);
	for (u32 i = 0; i < header.e_shnum; ++i)
	{
		sections[i] = load<Elf64_Shdr>(image, header.e_shoff + u64(i) * sizeof(Elf64_Shdr));
		// A SHT_NOBITS section such as .bss takes no bytes in the file, so its range is not
		// checked.
		if (sections[i].sh_type != SHT_NOBITS && !within(sections[i].sh_offset, sections[i].sh_size, total))
		{
			reason = "a section lies outside the file";
			return false;
		}
	}
	const Elf64_Shdr& names = sections[header.e_shstrndx];
	auto nameOf = [&](const Elf64_Shdr& section) {
		if (section.sh_name >= names.sh_size)
			return std::string();
		const char* start = reinterpret_cast<const char*>(image.data() + names.sh_offset + section.sh_name);
		// strnlen stops at the end of the names section, even when the last name has no
		// terminator.
		return std::string(start, strnlen(start, names.sh_size - section.sh_name));
	};

	// What the loader needs ends with the last loaded byte; everything there stays as it is.
	u64 keepEnd = header.e_phoff + u64(header.e_phnum) * sizeof(Elf64_Phdr);
	// The file header is always kept, even when there are no program headers.
	keepEnd = keepEnd > sizeof(Elf64_Ehdr) ? keepEnd : sizeof(Elf64_Ehdr);
	for (u32 i = 0; i < header.e_phnum; ++i)
	{
		const Elf64_Phdr segment = load<Elf64_Phdr>(image, header.e_phoff + u64(i) * sizeof(Elf64_Phdr));
		if (!within(segment.p_offset, segment.p_filesz, total))
		{
			reason = "a segment lies outside the file";
			return false;
		}
		if (segment.p_offset + segment.p_filesz > keepEnd)
			keepEnd = segment.p_offset + segment.p_filesz;
	}

	// Drop debug sections, the symbol table with its strings, and what refers to what was dropped.
	std::vector<bool> dropped(sections.size(), false);
	// Starts at 1 because entry 0 is the reserved null section. Sections with SHF_ALLOC are loaded
	// and never dropped.
	for (size_t i = 1; i < sections.size(); ++i)
		if (!(sections[i].sh_flags & SHF_ALLOC) && isStrippable(nameOf(sections[i]), sections[i].sh_type))
		{
			dropped[i] = true;
			const u32 link = sections[i].sh_link;
			// The symbol table's link names its string table, which goes too unless it also holds
			// the section names.
			if (sections[i].sh_type == SHT_SYMTAB && link > 0 && link < sections.size() && link != header.e_shstrndx &&
				!(sections[link].sh_flags & SHF_ALLOC))
				dropped[link] = true;
		}
	// Repeats until a pass drops nothing, since a section dropped late may be the link target of
	// one already passed.
	for (bool changed = true; changed;)
	{
		changed = false;
		for (size_t i = 1; i < sections.size(); ++i)
		{
			const u32 link = sections[i].sh_link;
			if (!dropped[i] && !(sections[i].sh_flags & SHF_ALLOC) && i != header.e_shstrndx && link < sections.size() &&
				dropped[link])
				dropped[i] = changed = true;
		}
	}
	// Maps old section numbers to new ones. If section 2 of 0 to 3 is dropped, the map is 0, 1, 0,
	// 2; links to a dropped section thus become 0, meaning none.
	std::vector<u32> newIndex(sections.size(), 0);
	u32 kept = 0;
	for (size_t i = 0; i < sections.size(); ++i)
		if (!dropped[i])
			newIndex[i] = kept++;

	std::vector<u8> result(image.begin(), image.begin() + keepEnd);
	std::vector<Elf64_Shdr> written;
	for (size_t i = 0; i < sections.size(); ++i)
	{
		if (dropped[i])
			continue;
		Elf64_Shdr section = sections[i];
		const bool hasBytes = section.sh_type != SHT_NOBITS && section.sh_size > 0 && i != 0;
		if (hasBytes && section.sh_offset + section.sh_size > keepEnd)
		{
			if (section.sh_offset < keepEnd)
			{
				reason = "a section straddles the end of the loaded part";
				return false;
			}
			// Not loaded: moved up behind what is kept.
			const u64 align = section.sh_addralign > 1 ? section.sh_addralign : 1;
			// Rounds up to the section's alignment: at size 1001 with alignment 16, (1001 + 15) /
			// 16 * 16 = 1008.
			result.resize((result.size() + align - 1) / align * align, 0);
			const u64 offset = result.size();
			result.insert(result.end(), image.begin() + section.sh_offset, image.begin() + section.sh_offset + section.sh_size);
			section.sh_offset = offset;
		}
		else if (section.sh_type == SHT_NOBITS && section.sh_offset > keepEnd)
			section.sh_offset = keepEnd;
		section.sh_link = section.sh_link < sections.size() ? newIndex[section.sh_link] : 0;
		if ((section.sh_flags & SHF_INFO_LINK) && section.sh_info < sections.size())
			section.sh_info = newIndex[section.sh_info];
		written.push_back(section);
	}
	// The section table starts on a multiple of 8, the alignment of its 64-bit fields.
	result.resize((result.size() + 7) / 8 * 8, 0);
	Elf64_Ehdr newHeader = header;
	newHeader.e_shoff = result.size();
	newHeader.e_shnum = static_cast<Elf64_Half>(written.size());
	newHeader.e_shstrndx = static_cast<Elf64_Half>(newIndex[header.e_shstrndx]);
	const size_t tableAt = result.size();
	result.resize(tableAt + written.size() * sizeof(Elf64_Shdr));
	memcpy(result.data() + tableAt, written.data(), written.size() * sizeof(Elf64_Shdr));
	// Overwrites the old header copied with the loaded part, now that the table's place and count
	// are known.
	memcpy(result.data(), &newHeader, sizeof(newHeader));
	out.swap(result);
	return true;
}

} // namespace prismora
