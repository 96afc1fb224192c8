#ifndef PRISMORA_C_TEXTURE_LOADER_H
#define PRISMORA_C_TEXTURE_LOADER_H

#include <irrlicht.h>

namespace prismora
{

//! Loads the textures that documents name or embed, so that no hostile file reaches an image loader.
/** Every file's bytes are read first (a file on disk only if it is a regular file, opened without
blocking), checked by CImageHeaderCheck and then handed to the driver from memory under the name
Irrlicht would give them; an allocation failure inside a loader is caught. Every refusal writes one
warning to the device's log, which the player's console shows. */
class CTextureLoader
{
public:
	//! The texture of a file named fileName, found or loaded as IVideoDriver::getTexture(fileName)
	//! would: textures already held under the absolute or the given name, then the file archives, then
	//! the file on disk (the texture is named by its absolute path). 0 with a log line when the file
	//! cannot be opened, is refused or does not load.
	static irr::video::ITexture* getTexture(irr::IrrlichtDevice* device, const irr::io::path& fileName);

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
	//! Checks bytes (taking the new[] buffer) and hands them to the driver under name.
	static irr::video::ITexture* loadBytes(irr::IrrlichtDevice* device, irr::c8* bytes, irr::u32 size,
		const irr::io::path& name);
	//! A warning in the device's log.
	static void warn(irr::IrrlichtDevice* device, const irr::core::stringc& text);
};

} // namespace prismora

#endif
