#ifndef PRISMORA_C_FILE_KIND_H
#define PRISMORA_C_FILE_KIND_H

#include <irrlicht.h>

namespace prismora
{

//! What a path names on disk, found with stat(), which neither opens the file nor waits.
/** Opening a FIFO waits for a writer, forever if none comes, and reading a device may never end (/dev/zero)
or have effects of its own: the player only ever opens regular files for reading. */
class CFileKind
{
public:
	enum E_FILE_KIND
	{
		//! Nothing stat() can see: missing, unreadable folder on the way, a link loop.
		EFK_NONE,
		EFK_REGULAR,
		//! A regular file of 0 bytes; system pseudo-files (/proc) report this size too.
		EFK_EMPTY,
		EFK_FOLDER,
		EFK_FIFO,
		EFK_DEVICE,
		EFK_SOCKET
	};

	//! The kind of what path names, symbolic links followed.
	static E_FILE_KIND getKind(const irr::c8* path);
	//! The kind of an open file.
	static E_FILE_KIND getKindOfDescriptor(int descriptor);
	//! "a FIFO", "a device", ... for messages.
	static const irr::c8* describe(E_FILE_KIND kind);

	//! Whether a file that a document names may be handed to a loader that opens it by name.
	/** False, after a warning on logger (which may be 0), for anything on disk but a non-empty regular file.
	A path stat() cannot see is left to the loader, which looks in its archives and reports a missing file
	itself. */
	static bool mayOpen(const irr::c8* path, irr::ILogger* logger);
};

} // namespace prismora

#endif
