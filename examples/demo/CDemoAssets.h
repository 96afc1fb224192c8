#ifndef PRISMORA_C_DEMO_ASSETS_H
#define PRISMORA_C_DEMO_ASSETS_H

#include "document/CVexelDocument.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

namespace prismora
{

//! The demo's own textures and sounds, made by code: each is registered under its file name (textures in
//! the driver, so materials name them) and kept as an embedded file for the document.
class CDemoAssets
{
public:
	//! Colour of the pixel (x, y) of a size × size image.
	typedef std::function<irr::video::SColor(irr::u32 x, irr::u32 y, irr::u32 size)> TPainter;
	//! Sample i (of count) of a mono sound, -1 to 1.
	typedef std::function<irr::f32(irr::u32 i, irr::u32 count, irr::u32 rate)> TSynth;

	//! The driver is not grabbed; it must outlive this object. Null device drivers write PNG too.
	explicit CDemoAssets(irr::video::IVideoDriver* driver);

	//! Paints an image, adds it to the driver as a texture named name and embeds its PNG. The texture
	//! (owned by the driver) or 0 on failure.
	irr::video::ITexture* addTexture(const char* name, irr::u32 size, const TPainter& paint);

	//! Synthesizes a 16-bit mono WAV of the given length and embeds it under name.
	void addSound(const char* name, irr::u32 milliseconds, const TSynth& synth);

	const std::vector<SVexelEmbeddedFile>& getFiles() const { return Files; }

	//! False once any asset could not be made.
	bool isGood() const { return Good; }

	//! Sample rate of every sound.
	static const irr::u32 SAMPLE_RATE = 22050;

private:
	irr::video::IVideoDriver* Driver;
	std::vector<SVexelEmbeddedFile> Files;
	bool Good;
};

} // namespace prismora

#endif
