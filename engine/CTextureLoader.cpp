/*
 * Turns a file name or an open file into a texture held by the driver. The public entry points
 * gather driver, file system, logger and refusal store into an STarget; getTexture then looks
 * among the held textures, the archives and the disk. Archive files go through loadTexture and
 * disk files through readRegularFile, and both end in loadBytes, which checks the buffer before
 * the driver decodes it. Refusals lie in the scene manager's parameters, so loads through the same
 * scene manager share them.
 */
#include "engine/CTextureLoader.h"

#include "engine/CImageHeaderCheck.h"

#include <cerrno>
#include <cstdio>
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
	// Archives are asked in the file system's order, so the first one holding the path wins.
	for (u32 i = 0; i < fileSystem->getFileArchiveCount(); ++i)
		if (io::IReadFile* file = fileSystem->getFileArchive(i)->createAndOpenFile(path))
			return file;
	return 0;
}

//! What tells a file on disk apart from the one that was there before: empty when there is none.
core::stringc diskIdentity(const io::path& path)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return core::stringc();
	c8 text[128];
	// The change time is part of it because, unlike the modification time, a program cannot simply
	// set it back after rewriting the file.
	snprintf(text, sizeof(text), "disk %llu %llu %lld %lld.%09ld", static_cast<unsigned long long>(info.st_dev),
		static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
		static_cast<long long>(info.st_ctim.tv_sec), static_cast<long>(info.st_ctim.tv_nsec));
	return text;
}

core::stringc archiveIdentity(io::IReadFile* file)
{
	// The leading word keeps this from ever equalling a disk identity noted under the same name.
	return core::stringc("archive ") + core::stringc(static_cast<s32>(file->getSize()));
}

const c8* const REFUSAL_PREFIX = "PRISMORA_RefusedTexture ";

} // namespace

CTextureLoader::STarget CTextureLoader::targetOf(IrrlichtDevice* device)
{
	// All zero without a device, which getTexture and loadTexture answer with 0 at their first
	// test.
	STarget target = { 0, 0, 0, 0 };
	if (!device)
		return target;
	target.Driver = device->getVideoDriver();
	target.FileSystem = device->getFileSystem();
	target.Logger = device->getLogger();
	target.Refusals = device->getSceneManager() ? device->getSceneManager()->getParameters() : 0;
	return target;
}

video::ITexture* CTextureLoader::getTexture(IrrlichtDevice* device, const io::path& fileName)
{
	return getTexture(targetOf(device), fileName);
}

video::ITexture* CTextureLoader::getTexture(scene::ISceneManager* sceneManager, ILogger* logger,
	const io::path& fileName)
{
	STarget target = { 0, 0, logger, 0 };
	if (sceneManager)
	{
		target.Driver = sceneManager->getVideoDriver();
		target.FileSystem = sceneManager->getFileSystem();
		target.Refusals = sceneManager->getParameters();
	}
	return getTexture(target, fileName);
}

video::ITexture* CTextureLoader::getTexture(const STarget& target, const io::path& fileName)
{
	video::IVideoDriver* driver = target.Driver;
	io::IFileSystem* fileSystem = target.FileSystem;
	if (!driver || !fileSystem || fileName.size() == 0)
		return 0;
	const io::path absolute = fileSystem->getAbsolutePath(fileName);
	// The absolute name comes first because textures read from disk are registered under it.
	if (video::ITexture* found = driver->findTexture(absolute))
		return found;
	if (video::ITexture* found = driver->findTexture(fileName))
		return found;

	// The file system's order: archives first, then the disk; the absolute name, then the given one.
	io::IReadFile* file = openInArchives(fileSystem, absolute);
	u32 size = 0;
	core::stringc reason;
	core::stringc identity;
	c8* bytes = 0;
	if (!file)
	{
		// Taken before the file is read: if the file is replaced in between, a refusal is noted
		// under the old identity and the new file is tried next time. A missing file has no
		// identity, so it is never remembered.
		identity = diskIdentity(absolute);
		if (identity.size() && wasRefused(target, absolute, identity))
			return 0;
		bytes = readRegularFile(absolute, size, reason);
		if (!bytes)
			file = openInArchives(fileSystem, fileName);
	}
	if (file)
	{
		// An archive may name the file otherwise than the caller did. The driver registers the
		// texture under this name, so the search and the refusals must use it too.
		const io::path name = file->getFileName();
		video::ITexture* texture = driver->findTexture(name);
		if (!texture && !wasRefused(target, name, archiveIdentity(file)))
		{
			texture = loadTexture(target, file);
			if (!texture)
				noteRefusal(target, name, archiveIdentity(file));
		}
		file->drop();
		return texture;
	}
	if (!bytes)
	{
		warn(target, core::stringc("Could not open texture file ") + core::stringc(fileName) + ": " + reason);
		// Something is there that is no image file (a folder, a device, a file too large): said once.
		if (identity.size())
			noteRefusal(target, absolute, identity);
		return 0;
	}
	// loadBytes takes the buffer whether or not it succeeds, so it must not be touched or deleted
	// after this call.
	video::ITexture* texture = loadBytes(target, bytes, size, absolute);
	if (!texture && identity.size())
		noteRefusal(target, absolute, identity);
	return texture;
}

video::ITexture* CTextureLoader::loadTexture(IrrlichtDevice* device, io::IReadFile* file)
{
	return loadTexture(targetOf(device), file);
}

video::ITexture* CTextureLoader::loadTexture(const STarget& target, io::IReadFile* file)
{
	if (!target.Driver || !target.FileSystem || !file)
		return 0;
	const io::path name = file->getFileName();
	const long size = file->getSize();
	// The sign is tested first, as a negative size would turn into a huge unsigned one.
	if (size < 0 || static_cast<unsigned long>(size) > CImageHeaderCheck::MAX_FILE_SIZE)
	{
		warn(target, core::stringc("Texture ") + core::stringc(name) + " skipped: " + core::stringc(size)
			+ " bytes are more than an image file may have");
		return 0;
	}
	// An empty file still gets a buffer of one byte, so that it reaches the header check like
	// every other file.
	c8* bytes = new (std::nothrow) c8[size ? size : 1];
	if (!bytes)
	{
		warn(target, core::stringc("Texture ") + core::stringc(name) + " skipped: no memory for its "
			+ core::stringc(size) + " bytes");
		return 0;
	}
	// The caller may already have read from the file. A short read passes on only the bytes
	// received, and a failed one passes on none.
	file->seek(0);
	const s32 read = size ? file->read(bytes, static_cast<u32>(size)) : 0;
	return loadBytes(target, bytes, read > 0 ? static_cast<u32>(read) : 0, name);
}

bool CTextureLoader::setTextureAttribute(IrrlichtDevice* device, io::IAttributes* attributes, s32 index,
	const io::path& fileName)
{
	if (!attributes || index < 0 || static_cast<u32>(index) >= attributes->getAttributeCount())
		return false;
	if (fileName.size() == 0)
	{
		attributes->setAttribute(index, "");
		return true;
	}
	// Loaded before the attribute is touched, so a failure leaves the old value in place.
	video::ITexture* texture = getTexture(device, fileName);
	if (!texture)
		return false;
	// Irrlicht 1.8's typed texture setter does nothing, and its text setter calls IVideoDriver::getTexture.
	// Given the name the texture is held under, that finds it and loads nothing. A set without a driver
	// takes no texture at all.
	attributes->setAttribute(index, texture->getName().getPath().c_str());
	// Reading it back tells whether the attribute really took the texture; one that did not gives
	// false.
	return attributes->getAttributeAsTexture(index) == texture;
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
	// The first check was on the path, this one is on what was actually opened. The size used
	// below comes from here as well.
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
	{
		close(fd);
		reason = "not a regular file";
		return 0;
	}
	// Tested before the size is narrowed to u32 and before anything is allocated for it.
	if (info.st_size > static_cast<off_t>(CImageHeaderCheck::MAX_FILE_SIZE))
	{
		close(fd);
		reason = core::stringc(static_cast<long>(info.st_size)) + " bytes are more than an image file may have";
		return 0;
	}
	const u32 expected = static_cast<u32>(info.st_size);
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
		if (got < 0 && errno == EINTR)
			continue;
		// End of file or a real error ends the loop with what has arrived. size counts only bytes
		// received, so the caller never looks at the unfilled rest of the buffer.
		if (got <= 0)
			break;
		size += static_cast<u32>(got);
	}
	close(fd);
	return bytes;
}

video::ITexture* CTextureLoader::loadBytes(const STarget& target, c8* bytes, u32 size, const io::path& name)
{
	core::stringc reason;
	// This must stay ahead of the driver call: it is what keeps unchecked bytes from Irrlicht's
	// image loaders.
	if (!CImageHeaderCheck::check(reinterpret_cast<const u8*>(bytes), size, name, reason))
	{
		delete[] bytes;
		warn(target, core::stringc("Texture ") + core::stringc(name) + " skipped: " + reason);
		return 0;
	}
	// With true the memory file owns the buffer and deletes it when dropped. Only when no file was
	// made does the buffer have to be deleted here.
	io::IReadFile* file = target.FileSystem->createMemoryReadFile(bytes, static_cast<s32>(size), name, true);
	if (!file)
	{
		delete[] bytes;
		return 0;
	}
	video::ITexture* texture = 0;
	try
	{
		texture = target.Driver->getTexture(file);
	}
	catch (const std::bad_alloc&)
	{
		// Irrlicht's loaders allocate with new; what they held is lost, the player goes on.
		warn(target, core::stringc("Texture ") + core::stringc(name) + " skipped: out of memory while decoding it");
	}
	// Reached after a caught exception too, so the file and its buffer are released either way.
	// The texture belongs to the driver; callers do not drop it.
	file->drop();
	return texture;
}

bool CTextureLoader::wasRefused(const STarget& target, const io::path& name, const core::stringc& identity)
{
	if (!target.Refusals)
		return false;
	const s32 index = target.Refusals->findAttribute((core::stringc(REFUSAL_PREFIX) + core::stringc(name)).c_str());
	// The name alone is not enough: a file with another size or change time no longer matches and
	// is tried again.
	return index >= 0 && target.Refusals->getAttributeAsString(index) == identity;
}

void CTextureLoader::noteRefusal(const STarget& target, const io::path& name, const core::stringc& identity)
{
	if (!target.Refusals)
		return;
	const core::stringc key = core::stringc(REFUSAL_PREFIX) + core::stringc(name);
	const s32 index = target.Refusals->findAttribute(key.c_str());
	// Overwriting keeps one entry per name, however often the file changes and is refused again.
	if (index >= 0)
		target.Refusals->setAttribute(index, identity.c_str());
	else
		target.Refusals->addString(key.c_str(), identity.c_str());
}

void CTextureLoader::warn(const STarget& target, const core::stringc& text)
{
	if (target.Logger)
		target.Logger->log(text.c_str(), ELL_WARNING);
}

const c8* const CTextureLoader::KEEP_NAMES_PARAMETER = "PRISMORA_KeepTextureNames";

video::ITexture* CTextureLoader::getStandIn(IrrlichtDevice* device, const io::path& name)
{
	video::IVideoDriver* driver = device ? device->getVideoDriver() : 0;
	if (!driver || name.size() == 0)
		return 0;
	if (video::ITexture* found = driver->findTexture(name))
		return found;
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
	if (!image)
		return 0;
	// Opaque magenta, in A8R8G8B8 order.
	image->setPixel(0, 0, video::SColor(0xFFFF00FF));
	video::ITexture* texture = driver->addTexture(name, image);
	// Gives up the reference createImage returned; the texture does not need it.
	image->drop();
	return texture;
}

bool CTextureLoader::keepsNames(IrrlichtDevice* device)
{
	// A parameter that was never set reads as false.
	return device && device->getSceneManager() &&
		device->getSceneManager()->getParameters()->getAttributeAsBool(KEEP_NAMES_PARAMETER);
}

} // namespace prismora
