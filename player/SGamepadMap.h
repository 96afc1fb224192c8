#ifndef PRISMORA_S_GAMEPAD_MAP_H
#define PRISMORA_S_GAMEPAD_MAP_H

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! What each button and axis of a game controller stands for: the default map, changed by a map file.
/** Button and axis numbers are the Linux joystick driver's, as Irrlicht reports them (SJoystickEvent).
Irrlicht 1.8 passes on the first six axes only: a d-pad the driver reports as axes 6 and 7 is not seen,
one reported as buttons is (the default map takes the layout of buttons 11 to 14 of the common driver). */
struct SGamepadMap
{
	enum E_GAMEPAD_TARGET
	{
		//! Does nothing.
		EGT_NONE = 0,
		//! Holds Key.
		EGT_KEY,
		//! Holds a mouse button at the cursor.
		EGT_MOUSE_LEFT,
		EGT_MOUSE_RIGHT,
		EGT_MOUSE_MIDDLE,
		//! Holds the key the scene's behaviors shoot with; nothing in a scene without one.
		EGT_SHOOT,
		//! Holds ESCAPE, only where ESCAPE quits.
		EGT_ESCAPE,
		//! Holds the scene's keys for one direction (a d-pad reported as buttons).
		EGT_MOVE_FORWARD,
		EGT_MOVE_BACKWARD,
		EGT_MOVE_LEFT,
		EGT_MOVE_RIGHT,
		//! A whole axis as the scene's movement keys: left/right, forward (negative) / backward (positive).
		EGT_MOVE_X,
		EGT_MOVE_Y,
		//! A whole axis turning the camera as mouse movement does.
		EGT_LOOK_X,
		EGT_LOOK_Y
	};

	struct STarget
	{
		STarget() : Kind(EGT_NONE), Key(irr::KEY_KEY_CODES_COUNT) {}
		E_GAMEPAD_TARGET Kind;
		irr::EKEY_CODE Key;
	};

	static const irr::u32 BUTTON_COUNT = 32;
	static const irr::u32 AXIS_COUNT = irr::SEvent::SJoystickEvent::NUMBER_OF_AXES;
	//! The first line of a map file.
	static const char* const FORMAT_LINE;

	//! The default map.
	SGamepadMap();

	//! Changes the entries a map file names. Nothing changes on an error; Error then says
	//! "FILE:LINE: what was expected".
	bool parse(const std::string& text, const std::string& fileName, std::string& error);

	//! Whether a whole-axis target (move or look) is bound to the axis.
	static bool isWholeAxis(E_GAMEPAD_TARGET kind) { return kind >= EGT_MOVE_X; }

	STarget Buttons[BUTTON_COUNT];
	//! A whole axis (move, look) or, for button-like targets, the axis pushed positive.
	STarget AxisPositive[AXIS_COUNT];
	//! The axis pushed negative, for button-like targets; unused for whole axes.
	STarget AxisNegative[AXIS_COUNT];
	//! Fraction of full deflection below which a stick counts as centred.
	irr::f32 DeadZone;
	//! At full deflection the right stick turns the camera as moving the mouse this many window widths
	//! (or heights) per second does.
	irr::f32 LookRate;
};

} // namespace prismora

#endif
