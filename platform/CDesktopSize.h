#ifndef PRISMORA_C_DESKTOP_SIZE_H
#define PRISMORA_C_DESKTOP_SIZE_H

#include <irrlicht.h>

namespace prismora
{

//! The size of the screen windows open on, asked of the X server before any window exists.
/** Irrlicht's own video mode list needs the XF86VidMode extension, which Xvfb and many servers lack. */
class CDesktopSize
{
public:
	//! The default screen's size on $DISPLAY; 0 x 0 when no X server answers.
	static irr::core::dimension2d<irr::u32> query();
};

} // namespace prismora

#endif
