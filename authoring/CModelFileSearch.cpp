#include "authoring/CModelFileSearch.h"

#include "engine/CImageHeaderCheck.h"
#include "platform/CFileKind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

using namespace irr;

namespace prismora
{

CModelFileSearch::CModelFileSearch(io::IFileSystem* fileSystem, video::IVideoDriver* driver,
	const std::vector<std::string>& folders)
	: FileSystem(fileSystem), Driver(driver)
{
	std::set<std::string> seen;
	for (const std::string& folder : folders)
	{
		// Each folder starts with a fresh error code, so one that is missing or unreadable is
		// passed over and the next is still listed.
		std::error_code error;
		for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
		{
			if (!it->is_regular_file(error))
				continue;
			const std::string name = it->path().filename().string();
			const std::string key = keyOf(name.c_str());
			// Earlier folders win.
			if (!seen.insert(key).second)
				continue;
			// Sizes are capped to 32 bits, so a 5 GB file is listed as 4294967295. A failed query
			// returns the largest value and ends up the same.
			const uintmax_t size = it->file_size(error);
			Entries.push_back({ key, name.c_str(), it->path().string().c_str(),
				static_cast<u32>(std::min<uintmax_t>(size, 0xffffffffu)) });
		}
	}
	// indexOf searches by halves and needs this order. Entries must not change afterwards, since
	// indexes are handed out to callers.
	std::sort(Entries.begin(), Entries.end());
}

// "C:\Art\Wall.PNG" becomes "wall.png". Backslashes are turned first, so paths from either kind of
// system are split alike. A path ending in a slash gives an empty key, which findFile turns down.
std::string CModelFileSearch::keyOf(const io::path& name)
{
	std::string text = name.c_str();
	std::replace(text.begin(), text.end(), '\\', '/');
	const size_t slash = text.find_last_of('/');
	if (slash != std::string::npos)
		text = text.substr(slash + 1);
	for (char& c : text)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return text;
}

s32 CModelFileSearch::indexOf(const std::string& key) const
{
	// Entries compare by Key alone, so the other members of the probe can stay empty. lower_bound
	// returns the first key not below the wanted one, hence the test for equality.
	const auto it = std::lower_bound(Entries.begin(), Entries.end(), SEntry{ key, "", "", 0 });
	return it != Entries.end() && it->Key == key ? static_cast<s32>(it - Entries.begin()) : -1;
}

s32 CModelFileSearch::findFile(const io::path& filename, bool isFolder) const
{
	const std::string key = keyOf(filename);
	if (isFolder || key.empty())
		return -1;
	const s32 index = indexOf(key);
	std::error_code error;
	// A file that exists at the given path but not in the folders counts as found, yet the result
	// is still -1, as only Entries have indexes.
	if (index >= 0 || std::filesystem::is_regular_file(filename.c_str(), error))
		Found.insert(key);
	// Loaders also probe folders and drive names ("C:" of a foreign path); only names of files count.
	else if (key.find('.') != std::string::npos && std::find(Asked.begin(), Asked.end(), key) == Asked.end())
		Asked.push_back(key);
	return index;
}

std::vector<std::string> CModelFileSearch::getMissingFiles() const
{
	std::vector<std::string> missing;
	// Checked at the end because a loader may try several paths for one file: a name that failed
	// at first may have been found later.
	for (const std::string& key : Asked)
		if (!Found.count(key))
			missing.push_back(key);
	return missing;
}

std::string CModelFileSearch::findRealPath(const io::path& name) const
{
	// Uses indexOf rather than findFile, so asking here does not add the name to the missing
	// files.
	const s32 index = indexOf(keyOf(name));
	return index >= 0 ? std::string(Entries[index].RealPath.c_str()) : std::string();
}

bool CModelFileSearch::isImageName(const io::path& name) const
{
	// Without a driver no name counts as an image, and openChecked then leaves out the image
	// check.
	if (!Driver)
		return false;
	for (u32 i = 0; i < Driver->getImageLoaderCount(); ++i)
		if (Driver->getImageLoader(i)->isALoadableFileExtension(name))
			return true;
	return false;
}

io::IReadFile* CModelFileSearch::refuse(const io::path& name, const std::string& reason)
{
	Refused.push_back(keyOf(name) + ": " + reason);
	// Zero bytes under a name of no known kind: no loader takes it by name or by content, and its size
	// keeps the probes that seek back from the end inside it.
	const u32 size = 64;
	c8* memory = new c8[size]();
	return FileSystem->createMemoryReadFile(memory, size, name + ".refused", true);
}

io::IReadFile* CModelFileSearch::createAndOpenFile(const io::path& filename)
{
	// The folders come first: a file of the same name in them is opened even if the given path
	// exists too.
	const s32 index = findFile(filename);
	if (index >= 0)
		return createAndOpenFile(static_cast<u32>(index));
	// The kind is looked up before opening, because opening a FIFO could block. A path with
	// nothing there returns 0, the usual answer for a missing file, and is not noted as refused.
	const CFileKind::E_FILE_KIND kind = CFileKind::getKind(filename.c_str());
	if (kind == CFileKind::EFK_NONE)
		return 0;
	const io::path name = FileSystem->getAbsolutePath(filename);
	if (kind != CFileKind::EFK_REGULAR && kind != CFileKind::EFK_EMPTY)
		return refuse(name, std::string("it is ") + CFileKind::describe(kind));
	return openChecked(filename.c_str(), name);
}

io::IReadFile* CModelFileSearch::createAndOpenFile(u32 index)
{
	if (index >= Entries.size())
		return 0;
	return openChecked(Entries[index].RealPath.c_str(), Entries[index].RealPath);
}

io::IReadFile* CModelFileSearch::openChecked(const std::string& path, const io::path& name)
{
	// Noted before the checks, so a refused file appears here as well as in Refused.
	Opened.push_back(path);
	// Read here rather than through the file system, which would ask this archive again.
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	if (!in)
		return 0;
	// The stream was opened at its end, so the position is the size.
	const std::streamoff size = in.tellg();
	if (size < 0 || size > static_cast<std::streamoff>(MAX_FILE_SIZE))
		return refuse(name, "it is larger than " + std::to_string(MAX_FILE_SIZE >> 20) + " MB");
	in.seekg(0);
	// The extra byte keeps the block from being empty for an empty file; the memory file is given
	// the size without it.
	c8* memory = new c8[static_cast<size_t>(size) + 1];
	if (!in.read(memory, size))
	{
		delete[] memory;
		return refuse(name, "it cannot be read");
	}
	core::stringc reason;
	if (isImageName(name) &&
		!CImageHeaderCheck::check(reinterpret_cast<const u8*>(memory), static_cast<u32>(size), name, reason))
	{
		delete[] memory;
		return refuse(name, reason.c_str());
	}
	// The memory file deletes the bytes with delete[] when dropped.
	return FileSystem->createMemoryReadFile(memory, static_cast<s32>(size), name, true);
}

const io::path& CModelFileSearch::getFileName(u32 index) const
{
	// The result is a reference, so a bad index needs a member to refer to; a temporary would be
	// gone on return.
	return index < Entries.size() ? Entries[index].Name : Empty;
}

const io::path& CModelFileSearch::getFullFileName(u32 index) const
{
	return index < Entries.size() ? Entries[index].RealPath : Empty;
}

u32 CModelFileSearch::getFileSize(u32 index) const
{
	return index < Entries.size() ? Entries[index].Size : 0;
}

} // namespace prismora
