/*
 * Sorts what a path or an open descriptor refers to into a few kinds, from the mode and size that
 * stat() or fstat() fills in. Both lookups share kindOf, so they agree on what counts as regular
 * or empty. mayOpen turns the kind of a path into a yes or no.
 */
#include "platform/CFileKind.h"

#include <sys/stat.h>

using namespace irr;

namespace prismora
{

namespace
{
CFileKind::E_FILE_KIND kindOf(const struct stat& info)
{
	if (S_ISREG(info.st_mode))
		return info.st_size > 0 ? CFileKind::EFK_REGULAR : CFileKind::EFK_EMPTY;
	if (S_ISDIR(info.st_mode))
		return CFileKind::EFK_FOLDER;
	if (S_ISFIFO(info.st_mode))
		return CFileKind::EFK_FIFO;
	if (S_ISSOCK(info.st_mode))
		return CFileKind::EFK_SOCKET;
	// Character and block devices; no other kinds exist on Linux.
	return CFileKind::EFK_DEVICE;
}
} // namespace

CFileKind::E_FILE_KIND CFileKind::getKind(const c8* path)
{
	struct stat info;
	if (!path || !path[0] || stat(path, &info) != 0)
		return EFK_NONE;
	return kindOf(info);
}

CFileKind::E_FILE_KIND CFileKind::getKindOfDescriptor(int descriptor)
{
	struct stat info;
	if (fstat(descriptor, &info) != 0)
		return EFK_NONE;
	return kindOf(info);
}

const c8* CFileKind::describe(E_FILE_KIND kind)
{
	switch (kind)
	{
	case EFK_REGULAR:
		return "a regular file";
	case EFK_EMPTY:
		return "an empty file";
	case EFK_FOLDER:
		return "a folder";
	case EFK_FIFO:
		return "a FIFO";
	case EFK_DEVICE:
		return "a device";
	case EFK_SOCKET:
		return "a socket";
	case EFK_NONE:
		break;
	}
	// Reached by EFK_NONE through its break, and by a value outside the enum.
	return "not found";
}

bool CFileKind::mayOpen(const c8* path, ILogger* logger)
{
	const E_FILE_KIND kind = getKind(path);
	if (kind == EFK_REGULAR || kind == EFK_NONE)
		return true;
	if (logger)
	{
		core::stringc text = core::stringc("Skipped ") + path + ": " + describe(kind);
		// An empty file is still a regular one, so it goes without the suffix: "Skipped a: an
		// empty file" against "Skipped b: a FIFO, not a regular file".
		if (kind != EFK_EMPTY)
			text += ", not a regular file";
		logger->log(text.c_str(), ELL_WARNING);
	}
	return false;
}

} // namespace prismora
