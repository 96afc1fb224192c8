#ifndef PRISMORA_C_WINDOW_TITLE_H
#define PRISMORA_C_WINDOW_TITLE_H

#include <irrlicht.h>

namespace prismora
{

//! Gives an X window its title as UTF-8 (_NET_WM_NAME, _NET_WM_ICON_NAME), through a display connection of its own.
/** Irrlicht sets only WM_NAME, converted through the C library's locale: under the C locale a title with any
character beyond ASCII is dropped, and under others it arrives as the locale's encoding. Window managers prefer
_NET_WM_NAME, which holds UTF-8 whatever the locale. */
class CWindowTitle
{
public:
	CWindowTitle();
	~CWindowTitle();
	CWindowTitle(const CWindowTitle&) = delete;
	CWindowTitle& operator=(const CWindowTitle&) = delete;

	//! Titles the window of that id on $DISPLAY from now on; false when no X server answers.
	bool attach(unsigned long window);
	//! Finds the window whose WM_NAME is exactly name (a name just given to it) and attaches it.
	/** Irrlicht does not tell the window of its software drivers; a caption unique to the process finds it.
	\param waitMs how long to look again while the name has not arrived yet. \return false when none has it. */
	bool attachByName(const irr::c8* name, irr::u32 waitMs);
	//! Whether a window is attached.
	bool isAttached() const { return Window != 0; }
	unsigned long getWindow() const { return Window; }
	//! Sets the UTF-8 title of the attached window (nothing without one).
	void set(const irr::core::stringc& utf8Title);

private:
	bool openDisplay();

	//! The Xlib display, kept opaque here so that X11's macros stay out of every includer.
	void* Display;
	unsigned long Window;
};

} // namespace prismora

#endif
