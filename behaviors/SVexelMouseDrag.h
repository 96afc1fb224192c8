#ifndef PRISMORA_S_VEXEL_MOUSE_DRAG_H
#define PRISMORA_S_VEXEL_MOUSE_DRAG_H

#include <irrlicht.h>

#include <cmath>

namespace prismora
{

//! The left-button drag the camera behaviors look with, and which button events a drag consumes.
struct SVexelMouseDrag
{
	//! A release after the cursor moved more than 2/600 of the window in both directions ends a drag-look
	//! and is consumed, so triggers registered after the camera do not take it for a click.
	static constexpr irr::f32 CLICK_THRESHOLD = 2.0f / 600.0f;

	SVexelMouseDrag() : MouseDown(false) {}

	//! Takes a mouse move, a left press or a left release (handled is then true) and says whether the
	//! camera consumes it. Other events leave handled false and change nothing.
	bool onMouseEvent(const irr::SEvent::SMouseInput& input, irr::gui::ICursorControl* cursor,
		bool lookOnlyWhenMouseDown, bool& handled)
	{
		handled = true;
		switch (input.Event)
		{
		case irr::EMIE_MOUSE_MOVED:
			if (cursor)
				CursorPos = cursor->getRelativePosition();
			return true;
		case irr::EMIE_LMOUSE_PRESSED_DOWN:
		{
			const bool wasDown = MouseDown;
			if (cursor)
			{
				DragReference = cursor->getRelativePosition();
				PressPosition = DragReference;
			}
			MouseDown = true;
			return lookOnlyWhenMouseDown && !wasDown;
		}
		case irr::EMIE_LMOUSE_LEFT_UP:
		{
			const bool wasDown = MouseDown;
			MouseDown = false;
			// Without a cursor control nothing can have turned, so the release is a click.
			if (!wasDown || !lookOnlyWhenMouseDown || !cursor)
				return false;
			// Measured from the press, not from the drag reference, which every frame moves along.
			const irr::core::position2df now = cursor->getRelativePosition();
			return std::fabs(now.X - PressPosition.X) > CLICK_THRESHOLD &&
				std::fabs(now.Y - PressPosition.Y) > CLICK_THRESHOLD;
		}
		default:
			handled = false;
			return false;
		}
	}

	irr::core::position2df CursorPos;
	//! Where the drag turned from last; moves along every frame.
	irr::core::position2df DragReference;
	//! Where the button went down.
	irr::core::position2df PressPosition;
	bool MouseDown;
};

} // namespace prismora

#endif
