/*
 * Tests ahead of time whether an image file can be written, and later writes it through a
 * temporary file and a rename. check() and write() share only Path, so write() can still fail
 * after a check that passed and gives its own reason.
 */
#include "platform/CImageTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace irr;

namespace prismora
{

CImageTarget::CImageTarget(const core::stringc& path) : Path(path)
{
}

bool CImageTarget::hasImageExtension(const core::stringc& path)
{
	static const c8* const extensions[] = { ".png", ".bmp", ".jpg", ".jpeg", ".tga", ".ppm", ".pcx" };
	const s32 dot = path.findLast('.');
	const s32 slash = path.findLast('/');
	// A dot before the last slash belongs to a folder: in a.d/shot the dot is at 1 and the slash
	// at 3, so there is no extension.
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
	// Creating it is the one check that answers for folders, permissions and read-only file systems alike.
	const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
	// A dangling link fails here too: stat() cannot follow it, and O_EXCL refuses its name.
	if (fd < 0)
	{
		reason = strerror(errno);
		return false;
	}
	close(fd);
	unlink(Path.c_str());
	return true;
}

bool CImageTarget::write(video::IVideoDriver* driver, video::IImage* image, core::stringc& reason) const
{
	if (!driver || !image)
	{
		reason = "no image";
		return false;
	}
	// The temporary name keeps the extension: it chooses the writer.
	const s32 dot = Path.findLast('.');
	const core::stringc extension = dot >= 0 ? Path.subString(dot, Path.size() - dot) : core::stringc();
	// out/shot.png becomes out/shot.XXXXXX.png, in the same folder because rename() cannot cross
	// file systems.
	const core::stringc pattern = (dot >= 0 ? Path.subString(0, dot) : Path) + ".XXXXXX" + extension;
	// mkstemps writes the chosen name into its argument, so it needs a writable copy with the
	// final null.
	std::vector<char> name(pattern.c_str(), pattern.c_str() + pattern.size() + 1);
	const int fd = mkstemps(name.data(), static_cast<int>(extension.size()));
	if (fd < 0)
	{
		reason = strerror(errno);
		return false;
	}
	// The mask can only be read by setting it, hence two calls. mkstemps makes the file 0600; a
	// mask of 022 turns that into the usual 0644.
	const mode_t mask = umask(0);
	umask(mask);
	fchmod(fd, 0666 & ~mask);
	close(fd);
	if (!driver->writeImageToFile(image, name.data()))
	{
		unlink(name.data());
		reason = "the image writer failed";
		return false;
	}
	if (rename(name.data(), Path.c_str()) != 0)
	{
		// Read before unlink, which may change errno.
		reason = strerror(errno);
		unlink(name.data());
		return false;
	}
	return true;
}

} // namespace prismora
