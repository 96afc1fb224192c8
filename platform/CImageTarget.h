#ifndef PRISMORA_C_IMAGE_TARGET_H
#define PRISMORA_C_IMAGE_TARGET_H

#include <irrlicht.h>

namespace prismora
{

//! A file an image is to be written to at the end of a run (the player's --screenshot).
/** Checked before the run starts, so that a run of many frames does not end in a failure it could have
told at once; a write that fails leaves no file the target did not find. */
class CImageTarget
{
public:
	explicit CImageTarget(const irr::core::stringc& path);

	//! True when the name ends in an extension an image writer knows (.png, .bmp, .jpg, .jpeg, .tga,
	//! .ppm, .pcx; any case).
	static bool hasImageExtension(const irr::core::stringc& path);

	//! Whether the file can be created or overwritten; creates nothing that stays. False with the reason.
	bool check(irr::core::stringc& reason);
	//! After a failed write: removes the file if the check found none there (a writer may leave it empty).
	void discard() const;

	const irr::core::stringc& getPath() const { return Path; }

private:
	irr::core::stringc Path;
	bool Existed;
};

} // namespace prismora

#endif
