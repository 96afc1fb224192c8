#ifndef PRISMORA_C_IMAGE_TARGET_H
#define PRISMORA_C_IMAGE_TARGET_H

#include <irrlicht.h>

namespace prismora
{

//! A file an image is to be written to at the end of a run (the player's --screenshot).
/** Checked before the run starts, so that a run of many frames does not end in a failure it could have
told at once. The image is written beside the target and renamed over it: a write that fails leaves neither
an empty file nor a half-written one over what was there. */
class CImageTarget
{
public:
	explicit CImageTarget(const irr::core::stringc& path);

	//! True when the name ends in an extension an image writer knows (.png, .bmp, .jpg, .jpeg, .tga,
	//! .ppm, .pcx; any case).
	static bool hasImageExtension(const irr::core::stringc& path);

	//! Whether the file can be created or overwritten; creates nothing that stays. False with the reason.
	bool check(irr::core::stringc& reason);
	//! Writes the image with the writer of the target's extension. False with the reason.
	bool write(irr::video::IVideoDriver* driver, irr::video::IImage* image, irr::core::stringc& reason) const;

	const irr::core::stringc& getPath() const { return Path; }

private:
	irr::core::stringc Path;
};

} // namespace prismora

#endif
