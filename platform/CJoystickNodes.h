#ifndef PRISMORA_C_JOYSTICK_NODES_H
#define PRISMORA_C_JOYSTICK_NODES_H

#include <irrlicht.h>

namespace prismora
{

//! The joystick device files of the Linux joystick driver, to notice a controller that is unplugged:
//! Irrlicht keeps reporting the last state of a joystick whose file has gone.
class CJoystickNodes
{
public:
	//! The "jsN" files of a folder (default /dev/input), ordered by N as Irrlicht opens them.
	static void list(irr::core::array<irr::core::stringc>& paths, const irr::c8* folder = "/dev/input");
	//! Whether the file is still there.
	static bool exists(const irr::core::stringc& path);
};

} // namespace prismora

#endif
