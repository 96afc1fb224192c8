#include "platform/CImageTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

CImageTarget::CImageTarget(const core::stringc& path) : Path(path), Existed(false)
{
}

bool CImageTarget::hasImageExtension(const core::stringc& path)
{
	static const c8* const extensions[] = { ".png", ".bmp", ".jpg", ".jpeg", ".tga", ".ppm", ".pcx" };
	const s32 dot = path.findLast('.');
	const s32 slash = path.findLast('/');
	if (dot < 0 || dot < slash)
		return false;
	for (const c8* extension : extensions)
		if (strcasecmp(path.c_str() + dot, extension) == 0)
			return true;
	return false;
}

bool CImageTarget::check(core::stringc& reason)
{
	struct stat info;
	if (stat(Path.c_str(), &info) == 0)
	{
		Existed = true;
		if (!S_ISREG(info.st_mode))
		{
			reason = "not a regular file";
			return false;
		}
		if (access(Path.c_str(), W_OK) != 0)
		{
			reason = strerror(errno);
			return false;
		}
		return true;
	}
	Existed = false;
	// Creating it is the one check that answers for folders, permissions and read-only file systems alike.
	const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
	if (fd < 0)
	{
		reason = strerror(errno);
		return false;
	}
	close(fd);
	unlink(Path.c_str());
	return true;
}

void CImageTarget::discard() const
{
	if (!Existed)
		unlink(Path.c_str());
}

} // namespace prismora
