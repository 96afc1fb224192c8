#ifndef PRISMORA_C_TEXTURE_LOADER_H
#define PRISMORA_C_TEXTURE_LOADER_H

#include <irrlicht.h>

namespace prismora
{

//! Loads every texture made from a file (documents, scripts, properties, materials, editor icons), so
//! that no hostile file reaches an image loader.
/** Every file's bytes are read first (a file on disk only if it is a regular file, opened without
blocking), checked by CImageHeaderCheck and then handed to the driver from memory under the name
Irrlicht would give them; an allocation failure inside a loader is caught. Every refusal writes one
warning to the log, which the player's console shows. Nothing else hands a file to the driver's loaders:
IVideoDriver::getTexture(name), and the text setter of texture attributes that calls it, are given only
names of textures the driver already holds.

A file that was opened and then refused, or did not load, is remembered in the scene manager's parameters
with its identity (device, inode, size and change time on disk; its size in an archive): asked for again
unchanged, it is refused at once without another line, so that a script drawing it every frame neither
reads it every frame nor fills the console. A changed file is tried again. */
class CTextureLoader
{
public:
	//! The texture of a file named fileName, found or loaded as IVideoDriver::getTexture(fileName)
	//! would: textures already held under the absolute or the given name, then the file archives, then
	//! the file on disk (the texture is named by its absolute path). 0 with a log line when the file
	//! cannot be opened, is refused or does not load.
	static irr::video::ITexture* getTexture(irr::IrrlichtDevice* device, const irr::io::path& fileName);
	//! The same with the scene manager's driver and file system, for code that has no device; refusals go
	//! to logger, which may be 0.
	static irr::video::ITexture* getTexture(irr::scene::ISceneManager* sceneManager, irr::ILogger* logger,
		const irr::io::path& fileName);

	//! Sets a texture attribute of a set made with the device's driver to the texture named fileName,
	//! loaded by getTexture (an empty name clears it). False, leaving the attribute as it was, when the
	//! texture cannot be had (after getTexture's log line).
	static bool setTextureAttribute(irr::IrrlichtDevice* device, irr::io::IAttributes* attributes, irr::s32 index,
		const irr::io::path& fileName);

	//! Loads the texture of an open file's bytes and registers it under the file's name. 0 with a log
	//! line when refused or not loaded. The caller keeps its reference to the file.
	static irr::video::ITexture* loadTexture(irr::IrrlichtDevice* device, irr::io::IReadFile* file);

	//! Reads all of a regular file, never opening a FIFO, a socket or a device. A new[] buffer the caller
	//! deletes, with its size; 0 with the reason otherwise.
	static irr::c8* readRegularFile(const irr::io::path& path, irr::u32& size, irr::core::stringc& reason);

	//! The texture held under name, or a 1×1 stand-in registered under it: the text scene format's
	//! tools carry texture names without the pixels. 0 without a driver or for an empty name.
	static irr::video::ITexture* getStandIn(irr::IrrlichtDevice* device, const irr::io::path& name);
	//! Device parameter that makes the document reader keep texture names it cannot load as stand-ins;
	//! only the scene tools set it.
	static const irr::c8* const KEEP_NAMES_PARAMETER;
	//! True when the device's scene manager carries KEEP_NAMES_PARAMETER.
	static bool keepsNames(irr::IrrlichtDevice* device);

private:
	//! Where a load takes its files from, puts its texture, writes its refusals and remembers them.
	struct STarget
	{
		irr::video::IVideoDriver* Driver;
		irr::io::IFileSystem* FileSystem;
		irr::ILogger* Logger;
		//! 0: refusals are not remembered.
		irr::io::IAttributes* Refusals;
	};
	static STarget targetOf(irr::IrrlichtDevice* device);
	static irr::video::ITexture* getTexture(const STarget& target, const irr::io::path& fileName);
	static irr::video::ITexture* loadTexture(const STarget& target, irr::io::IReadFile* file);
	//! Checks bytes (taking the new[] buffer) and hands them to the driver under name.
	static irr::video::ITexture* loadBytes(const STarget& target, irr::c8* bytes, irr::u32 size,
		const irr::io::path& name);
	//! Whether the file named name, as identity tells it apart, was refused before; notes it when asked to.
	static bool wasRefused(const STarget& target, const irr::io::path& name, const irr::core::stringc& identity);
	static void noteRefusal(const STarget& target, const irr::io::path& name, const irr::core::stringc& identity);
	//! A warning in the log.
	static void warn(const STarget& target, const irr::core::stringc& text);
};

} // namespace prismora

#endif
