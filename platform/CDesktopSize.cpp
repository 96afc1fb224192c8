/*
 * Asks the X server for the default screen's size over a connection opened and closed within one
 * call; each failure gives 0 x 0.
 */
#include "platform/CDesktopSize.h"

#include <X11/Xlib.h>

using namespace irr;

namespace prismora
{

core::dimension2d<u32> CDesktopSize::query()
{
	Display* display = XOpenDisplay(0);
	if (!display)
		return core::dimension2d<u32>(0, 0);
	const int screen = DefaultScreen(display);
	const int width = DisplayWidth(display, screen);
	const int height = DisplayHeight(display, screen);
	XCloseDisplay(display);
	// Tested before the casts, which would turn a negative int into a huge u32.
	if (width <= 0 || height <= 0)
		return core::dimension2d<u32>(0, 0);
	return core::dimension2d<u32>(static_cast<u32>(width), static_cast<u32>(height));
}

} // namespace prismora
