/*
 * Finds or makes a folder closed to other users, and creates new files in a folder the caller
 * names. getPrivateFolder tries the runtime folder, then /tmp; both go through openPrivateFolder,
 * which makes the folder and then tests it with isPrivateFolder. An empty string means failure,
 * and writeNewFile refuses it as a folder.
 */
#include "platform/CTempFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

bool CTempFolder::isPrivateFolder(const c8* path, u32 uid)
{
	if (!path || !path[0])
		return false;
	struct stat info;
	if (lstat(path, &info) != 0)
		return false;
	// 077 covers the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and fails.
	return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
}

core::stringc CTempFolder::openPrivateFolder(const core::stringc& base)
{
	if (base.size() == 0 || base[0] != '/')
		return core::stringc();
	// mkdir makes one level only, so the parent must exist.
	if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
		return core::stringc();
	// Checked after mkdir, whoever made it: a folder planted by someone else, or a symlink, is refused.
	if (!isPrivateFolder(base.c_str(), static_cast<u32>(geteuid())))
		return core::stringc();
	return base;
}

core::stringc CTempFolder::getPrivateFolder()
{
	const c8* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime && runtime[0] == '/' && isPrivateFolder(runtime, static_cast<u32>(geteuid())))
	{
		const core::stringc folder = openPrivateFolder(core::stringc(runtime) + "/prismora");
		if (folder.size())
			return folder;
	}
	c8 name[64];
	snprintf(name, sizeof(name), "/tmp/prismora-%u", static_cast<unsigned>(geteuid()));
	return openPrivateFolder(core::stringc(name));
}

bool CTempFolder::writeNewFile(const core::stringc& folder, const core::stringc& name, const void* data, u32 size)
{
	// A slash or ".." in the name could lead the joined path out of folder.
	if (folder.size() == 0 || name.size() == 0 || name.findFirst('/') >= 0 || name == "." || name == "..")
		return false;
	const core::stringc path = folder + "/" + name;
	const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0)
		return false;
	const u8* bytes = static_cast<const u8*>(data);
	u32 written = 0;
	bool good = true;
	while (written < size)
	{
		// write() may take fewer bytes than asked, so each turn goes on from written.
		const ssize_t n = write(fd, bytes + written, size - written);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			good = false;
			break;
		}
		written += static_cast<u32>(n);
	}
	// close() can report a write error that came late, so its result counts too.
	if (close(fd) != 0)
		good = false;
	if (!good)
		unlink(path.c_str());
	return good;
}

} // namespace prismora
