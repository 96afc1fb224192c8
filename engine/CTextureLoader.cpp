/*
 * Turns a file name or an open file into a driver texture, with the bytes read into memory and
 * checked before an image loader sees them. A request by name goes through the textures already
 * held, the archives and the disk; archive files and disk bytes then meet in one last step that
 * checks, wraps and decodes the buffer. That step owns the buffer from the moment it is called, so
 * its callers neither use nor delete it afterwards.
 */
#include "engine/CTextureLoader.h"

#include "engine/CImageHeaderCheck.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

namespace
{

//! The file of an archive that holds path, or 0 (the caller drops it).
io::IReadFile* openInArchives(io::IFileSystem* fileSystem, const io::path& path)
{
	// Archives are asked in index order, and the first that opens the path wins.
	for (u32 i = 0; i < fileSystem->getFileArchiveCount(); ++i)
		if (io::IReadFile* file = fileSystem->getFileArchive(i)->createAndOpenFile(path))
			return file;
	return 0;
}

} // namespace

video::ITexture* CTextureLoader::getTexture(IrrlichtDevice* device, const io::path& fileName)
{
	video::IVideoDriver* driver = device ? device->getVideoDriver() : 0;
	io::IFileSystem* fileSystem = device ? device->getFileSystem() : 0;
	if (!driver || !fileSystem || fileName.size() == 0)
		return 0;
	const io::path absolute = fileSystem->getAbsolutePath(fileName);
	if (video::ITexture* found = driver->findTexture(absolute))
		return found;
	if (video::ITexture* found = driver->findTexture(fileName))
		return found;

	// The file system's order: archives first, then the disk; the absolute name, then the given one.
	io::IReadFile* file = openInArchives(fileSystem, absolute);
	u32 size = 0;
	core::stringc reason;
	c8* bytes = 0;
	if (!file)
	{
		// A failure's reason is kept while the archives are tried under the given name, and is
		// logged only if they lack it too.
		bytes = readRegularFile(absolute, size, reason);
		if (!bytes)
			file = openInArchives(fileSystem, fileName);
	}
	if (file)
	{
		// The opened file's own name, under which loadTexture registers the texture, can differ
		// from both names looked up above, so the driver is asked once more before decoding.
		video::ITexture* texture = driver->findTexture(file->getFileName());
		if (!texture)
			texture = loadTexture(device, file);
		file->drop();
		return texture;
	}
	if (!bytes)
	{
		warn(device, core::stringc("Could not open texture file ") + core::stringc(fileName) + ": " + reason);
		return 0;
	}
	return loadBytes(device, bytes, size, absolute);
}

video::ITexture* CTextureLoader::loadTexture(IrrlichtDevice* device, io::IReadFile* file)
{
	if (!device || !file)
		return 0;
	const io::path name = file->getFileName();
	const long size = file->getSize();
	// Tested before allocating, so a reported size cannot ask for more than MAX_FILE_SIZE bytes.
	if (size < 0 || static_cast<unsigned long>(size) > CImageHeaderCheck::MAX_FILE_SIZE)
	{
		warn(device, core::stringc("Texture ") + core::stringc(name) + " skipped: " + core::stringc(size)
			+ " bytes are more than an image file may have");
		return 0;
	}
	c8* bytes = new (std::nothrow) c8[size ? size : 1];
	if (!bytes)
	{
		warn(device, core::stringc("Texture ") + core::stringc(name) + " skipped: no memory for its " + core::stringc(size)
			+ " bytes");
		return 0;
	}
	// The caller may already have read from the file, so reading starts again at its beginning.
	file->seek(0);
	const s32 read = size ? file->read(bytes, static_cast<u32>(size)) : 0;
	// A short read passes on only the bytes received and a failed one passes 0, so the unfilled
	// rest of the buffer is never examined.
	return loadBytes(device, bytes, read > 0 ? static_cast<u32>(read) : 0, name);
}

c8* CTextureLoader::readRegularFile(const io::path& path, u32& size, core::stringc& reason)
{
	size = 0;
	// Looked at before it is opened: opening a device or a FIFO can block or act on the device.
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
	{
		reason = strerror(errno);
		return 0;
	}
	if (!S_ISREG(info.st_mode))
	{
		reason = "not a regular file";
		return 0;
	}
	// Without blocking, in case the path was swapped for something else in between.
	const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
	{
		reason = strerror(errno);
		return 0;
	}
	// Asked again of the descriptor, which stays bound to the file that is read below; info now
	// holds that file's size.
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
	{
		close(fd);
		reason = "not a regular file";
		return 0;
	}
	if (info.st_size > static_cast<off_t>(CImageHeaderCheck::MAX_FILE_SIZE))
	{
		close(fd);
		reason = core::stringc(static_cast<long>(info.st_size)) + " bytes are more than an image file may have";
		return 0;
	}
	const u32 expected = static_cast<u32>(info.st_size);
	// A null return means failure, so an empty file still gets a one-byte buffer and is returned
	// with size 0.
	c8* bytes = new (std::nothrow) c8[expected ? expected : 1];
	if (!bytes)
	{
		close(fd);
		reason = core::stringc("no memory for its ") + core::stringc(expected) + " bytes";
		return 0;
	}
	// A file that shrinks meanwhile gives fewer bytes; one that grows is read up to its old size.
	while (size < expected)
	{
		const ssize_t got = read(fd, bytes + size, expected - size);
		// A signal can interrupt the read before any byte arrives, which is retried; end of file
		// or another error ends the loop with size at the bytes received.
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		size += static_cast<u32>(got);
	}
	close(fd);
	return bytes;
}

video::ITexture* CTextureLoader::loadBytes(IrrlichtDevice* device, c8* bytes, u32 size, const io::path& name)
{
	core::stringc reason;
	if (!CImageHeaderCheck::check(reinterpret_cast<const u8*>(bytes), size, name, reason))
	{
		delete[] bytes;
		warn(device, core::stringc("Texture ") + core::stringc(name) + " skipped: " + reason);
		return 0;
	}
	// The last argument makes the memory file delete the buffer when it is dropped. Only if no
	// file is created must the buffer be deleted here.
	io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(bytes, static_cast<s32>(size), name, true);
	if (!file)
	{
		delete[] bytes;
		return 0;
	}
	video::ITexture* texture = 0;
	try
	{
		texture = device->getVideoDriver()->getTexture(file);
	}
	catch (const std::bad_alloc&)
	{
		// Irrlicht's loaders allocate with new; what they held is lost, the player goes on.
		warn(device, core::stringc("Texture ") + core::stringc(name) + " skipped: out of memory while decoding it");
	}
	// Reached after a caught allocation failure too, so the file and its buffer are released
	// either way; texture is then still 0.
	file->drop();
	return texture;
}

void CTextureLoader::warn(IrrlichtDevice* device, const core::stringc& text)
{
	if (device && device->getLogger())
		device->getLogger()->log(text.c_str(), ELL_WARNING);
}

const c8* const CTextureLoader::KEEP_NAMES_PARAMETER = "PRISMORA_KeepTextureNames";

video::ITexture* CTextureLoader::getStandIn(IrrlichtDevice* device, const io::path& name)
{
	video::IVideoDriver* driver = device ? device->getVideoDriver() : 0;
	if (!driver || name.size() == 0)
		return 0;
	// A texture already held under the name is returned as it is, so a loaded one is not replaced
	// by the single pixel.
	if (video::ITexture* found = driver->findTexture(name))
		return found;
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
	if (!image)
		return 0;
	// Opaque magenta: alpha, red and blue are FF, green is 00.
	image->setPixel(0, 0, video::SColor(0xFFFF00FF));
	video::ITexture* texture = driver->addTexture(name, image);
	// Gives back the reference createImage returned; the texture stays registered with the driver,
	// so the next call for this name finds it.
	image->drop();
	return texture;
}

bool CTextureLoader::keepsNames(IrrlichtDevice* device)
{
	return device && device->getSceneManager() &&
		device->getSceneManager()->getParameters()->getAttributeAsBool(KEEP_NAMES_PARAMETER);
}

} // namespace prismora
