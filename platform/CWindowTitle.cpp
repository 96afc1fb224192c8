#include "platform/CWindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <time.h>

using namespace irr;

namespace prismora
{

namespace
{
// Frames of a window manager sit between the root and a client window: a few levels are searched.
const int SEARCH_DEPTH = 4;

::Window findNamed(::Display* display, ::Window window, const c8* name, int depth)
{
	char* windowName = 0;
	if (XFetchName(display, window, &windowName) && windowName)
	{
		const bool same = strcmp(windowName, name) == 0;
		XFree(windowName);
		if (same)
			return window;
	}
	if (depth == 0)
		return 0;
	::Window root = 0, parent = 0;
	::Window* children = 0;
	unsigned int count = 0;
	if (!XQueryTree(display, window, &root, &parent, &children, &count))
		return 0;
	::Window found = 0;
	for (unsigned int i = 0; i < count && !found; ++i)
		found = findNamed(display, children[i], name, depth - 1);
	if (children)
		XFree(children);
	return found;
}

// A window that goes away between the search's steps is no error worth ending the player for.
int ignoreError(::Display*, XErrorEvent*)
{
	return 0;
}
} // namespace

CWindowTitle::CWindowTitle() : Display(0), Window(0)
{
}

CWindowTitle::~CWindowTitle()
{
	if (Display)
		XCloseDisplay(static_cast<::Display*>(Display));
}

bool CWindowTitle::openDisplay()
{
	if (!Display)
		Display = XOpenDisplay(0);
	return Display != 0;
}

bool CWindowTitle::attach(unsigned long window)
{
	if (!window || !openDisplay())
		return false;
	Window = window;
	return true;
}

bool CWindowTitle::attachByName(const c8* name, u32 waitMs)
{
	if (!name || !openDisplay())
		return false;
	::Display* display = static_cast<::Display*>(Display);
	int (*previous)(::Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
	::Window found = 0;
	// The name was sent on Irrlicht's own connection: the server may take a moment to have it.
	for (u32 waited = 0;; waited += 10)
	{
		found = findNamed(display, DefaultRootWindow(display), name, SEARCH_DEPTH);
		if (found || waited >= waitMs)
			break;
		const timespec pause = { 0, 10 * 1000 * 1000 };
		nanosleep(&pause, 0);
	}
	XSync(display, False);
	XSetErrorHandler(previous);
	Window = found;
	return found != 0;
}

void CWindowTitle::set(const core::stringc& utf8Title)
{
	if (!Display || !Window)
		return;
	::Display* display = static_cast<::Display*>(Display);
	const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
	const char* const properties[] = { "_NET_WM_NAME", "_NET_WM_ICON_NAME" };
	int (*previous)(::Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
	for (const char* property : properties)
		XChangeProperty(display, Window, XInternAtom(display, property, False), utf8, 8, PropModeReplace,
			reinterpret_cast<const unsigned char*>(utf8Title.c_str()), static_cast<int>(utf8Title.size()));
	// WM_NAME too, for tools that read only it: where Irrlicht's conversion fails it would keep an old caption.
	char* list[] = { const_cast<char*>(utf8Title.c_str()) };
	XTextProperty text;
	if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) == Success)
	{
		XSetWMName(display, Window, &text);
		XSetWMIconName(display, Window, &text);
		XFree(text.value);
	}
	XSync(display, False);
	XSetErrorHandler(previous);
}

} // namespace prismora
