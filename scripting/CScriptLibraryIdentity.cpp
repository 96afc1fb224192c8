#include "scripting/CScriptLibraryIdentity.h"

#include <jsapi.h>

#include <cstring>
#include <elf.h>
#include <link.h>
#include <string>

namespace prismora
{

namespace
{
// The module is found by its file name: the address of one of its functions, taken in an executable built
// without position independence, is the executable's own stub.
const char LIBRARY_NAME[] = "/libmozjs-";

// The descriptor of the NT_GNU_BUILD_ID note of the script library, as hex.
int findBuildId(dl_phdr_info* info, size_t, void* data)
{
	std::string* id = static_cast<std::string*>(data);
	if (!info->dlpi_name || !strstr(info->dlpi_name, LIBRARY_NAME))
		return 0;
	for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
	{
		const ElfW(Phdr)& header = info->dlpi_phdr[i];
		if (header.p_type != PT_NOTE)
			continue;
		const unsigned char* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
		const unsigned char* end = at + header.p_memsz;
		while (static_cast<size_t>(end - at) >= sizeof(ElfW(Nhdr)))
		{
			ElfW(Nhdr) note;
			memcpy(&note, at, sizeof(note));
			const size_t nameSize = (note.n_namesz + 3u) & ~3u;
			const size_t descSize = (note.n_descsz + 3u) & ~3u;
			const unsigned char* name = at + sizeof(note);
			if (static_cast<size_t>(end - name) < nameSize + descSize)
				break;
			if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && memcmp(name, "GNU", 4) == 0)
			{
				static const char digits[] = "0123456789abcdef";
				const unsigned char* desc = name + nameSize;
				for (size_t k = 0; k < note.n_descsz; ++k)
				{
					*id += digits[desc[k] >> 4];
					*id += digits[desc[k] & 15];
				}
				return 1;
			}
			at = name + nameSize + descSize;
		}
	}
	return 1;
}

const std::string& libraryBuildId()
{
	// Read once: the loaded library does not change while the process runs.
	static const std::string id = [] {
		std::string found;
		dl_iterate_phdr(findBuildId, &found);
		return found;
	}();
	return id;
}
} // namespace

bool CScriptLibraryIdentity::appendBuildId(JS::BuildIdCharVector* id)
{
	const char* version = JS_GetImplementationVersion();
	const std::string& build = libraryBuildId();
	return id->append("prismora ", 9) && id->append(version, strlen(version)) && id->append(" ", 1)
		&& id->append(build.data(), build.size());
}

bool CScriptLibraryIdentity::hasBuildId()
{
	return !libraryBuildId().empty();
}

} // namespace prismora
