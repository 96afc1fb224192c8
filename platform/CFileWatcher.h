#ifndef PRISMORA_C_FILE_WATCHER_H
#define PRISMORA_C_FILE_WATCHER_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Tells when files were written or replaced, through inotify.
/** Each file's folder is watched rather than the file itself: editors and tools that save atomically
write a temporary file and rename it over the old one, which a watch on the old file's inode would never
see. A file that does not exist yet is watched too (its folder must exist). */
class CFileWatcher
{
public:
	CFileWatcher();
	~CFileWatcher();
	CFileWatcher(const CFileWatcher&) = delete;
	CFileWatcher& operator=(const CFileWatcher&) = delete;

	//! False when inotify is not available (no watch can be added then); getError says why.
	bool isReady() const { return Descriptor >= 0; }
	const std::string& getError() const { return Error; }

	//! Watches path (relative paths are taken as they are). False with getError set when its folder
	//! cannot be watched.
	bool addFile(const std::string& path);
	//! Forgets every file and folder.
	void clear();
	//! Whether path is one of the watched files.
	bool isWatched(const std::string& path) const;

	//! Reads the events that arrived, waiting up to timeoutMs for the first one (0: not at all), and
	//! appends each watched file that was written, created, replaced or removed to changed, once.
	//! False when the watcher failed (getError says why).
	bool poll(irr::u32 timeoutMs, std::vector<std::string>& changed);
	//! As poll, then keeps reading until no event arrived for quietMs, so that a save made of several
	//! steps (backup, write, rename) is reported once.
	bool pollSettled(irr::u32 timeoutMs, irr::u32 quietMs, std::vector<std::string>& changed);

private:
	struct SWatchedFile
	{
		std::string Path;
		//! The folder's watch and the name inside it.
		int Watch;
		std::string Name;
	};
	struct SWatchedFolder
	{
		std::string Folder;
		int Watch;
	};

	int Descriptor;
	std::string Error;
	std::vector<SWatchedFolder> Folders;
	std::vector<SWatchedFile> Files;
};

} // namespace prismora

#endif
