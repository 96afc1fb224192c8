#ifndef PRISMORA_C_MODEL_FILE_SEARCH_H
#define PRISMORA_C_MODEL_FILE_SEARCH_H

#include <irrlicht.h>

#include <set>
#include <string>
#include <vector>

namespace prismora
{

//! An archive mounted while a model loader runs: it finds the files a model refers to (textures,
//! material libraries) by file name alone, ignoring case and the path the model stored (often one from
//! the author's machine), in a list of folders searched in order; and it notes every name asked for that
//! neither it nor the disk has, so the importer can say which files are missing.
/** Loaders ask IFileSystem::existFile and createAndOpenFile, which consult mounted archives first, so
no loader needs to know about the folders. The folders are listed once, not recursively. */
class CModelFileSearch : public irr::io::IFileArchive, public irr::io::IFileList
{
public:
	//! fileSystem is not grabbed: the archive lives only while it is mounted on it.
	CModelFileSearch(irr::io::IFileSystem* fileSystem, const std::vector<std::string>& folders);

	//! File names (without folder) asked for and found nowhere, in the order first asked.
	std::vector<std::string> getMissingFiles() const;
	//! The real path of a file the archive holds under that name (any folder, any case), or empty.
	std::string findRealPath(const irr::io::path& name) const;

	// IFileArchive
	irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
	irr::io::IReadFile* createAndOpenFile(irr::u32 index) override;
	const irr::io::IFileList* getFileList() const override { return this; }

	// IFileList
	irr::u32 getFileCount() const override { return static_cast<irr::u32>(Entries.size()); }
	const irr::io::path& getFileName(irr::u32 index) const override;
	const irr::io::path& getFullFileName(irr::u32 index) const override;
	irr::u32 getFileSize(irr::u32 index) const override;
	irr::u32 getFileOffset(irr::u32 index) const override { return 0; }
	irr::u32 getID(irr::u32 index) const override { return index; }
	bool isDirectory(irr::u32 index) const override { return false; }
	//! Also records the name for getMissingFiles() when neither this archive nor the disk has it.
	irr::s32 findFile(const irr::io::path& filename, bool isFolder = false) const override;
	const irr::io::path& getPath() const override { return Root; }
	//! The list is fixed by the folders: nothing is added.
	irr::u32 addItem(const irr::io::path& fullPath, irr::u32 offset, irr::u32 size, bool isDirectory,
		irr::u32 id = 0) override { return 0; }
	void sort() override {}

	//! The key files are filed under: the name without folder, in lower case.
	static std::string keyOf(const irr::io::path& name);

private:
	struct SEntry
	{
		std::string Key;
		irr::io::path Name;
		irr::io::path RealPath;
		irr::u32 Size;
		bool operator<(const SEntry& other) const { return Key < other.Key; }
	};

	irr::s32 indexOf(const std::string& key) const;

	irr::io::IFileSystem* FileSystem;
	std::vector<SEntry> Entries;
	irr::io::path Root;
	irr::io::path Empty;
	mutable std::vector<std::string> Asked;
	mutable std::set<std::string> Found;
};

} // namespace prismora

#endif
