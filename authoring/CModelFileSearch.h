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
no loader needs to know about the folders. The folders are listed once, not recursively.

Every file a loader opens while the archive is mounted passes through it, found in the folders or not,
and is read into memory here: anything on disk that is not a regular file (a FIFO, a device), a file
past MAX_FILE_SIZE, and an image the engine's image check refuses is never handed over. The loader gets
a stand-in instead that no loader reads (its name and bytes match none), and the refusal is noted. */
class CModelFileSearch : public irr::io::IFileArchive, public irr::io::IFileList
{
public:
	//! Largest file handed to a loader.
	static const irr::u32 MAX_FILE_SIZE = 512u << 20;

	//! Neither is grabbed: the archive lives only while it is mounted on the file system. The driver's
	//! image loaders tell which names are images (by extension); it may be 0.
	CModelFileSearch(irr::io::IFileSystem* fileSystem, irr::video::IVideoDriver* driver,
		const std::vector<std::string>& folders);

	//! File names (without folder) asked for and found nowhere, in the order first asked.
	std::vector<std::string> getMissingFiles() const;
	//! "name: why" for each file kept from the loader, in order.
	const std::vector<std::string>& getRefusedFiles() const { return Refused; }
	//! The files of the disk a loader opened through this archive, in the order opened.
	const std::vector<std::string>& getOpenedFiles() const { return Opened; }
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
	//! Reads the file at path into a memory file called name, unless it is refused.
	irr::io::IReadFile* openChecked(const std::string& path, const irr::io::path& name);
	//! Notes the refusal and returns the stand-in.
	irr::io::IReadFile* refuse(const irr::io::path& name, const std::string& reason);
	bool isImageName(const irr::io::path& name) const;

	irr::io::IFileSystem* FileSystem;
	irr::video::IVideoDriver* Driver;
	std::vector<std::string> Refused;
	std::vector<std::string> Opened;
	std::vector<SEntry> Entries;
	irr::io::path Root;
	irr::io::path Empty;
	mutable std::vector<std::string> Asked;
	mutable std::set<std::string> Found;
};

} // namespace prismora

#endif
