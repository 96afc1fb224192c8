/*
 * Gives each node kind a 32-bit code that getType() returns in place of one of Irrlicht's built-in
 * types, so a code read from a record can be compared with a live node directly.
 */
#ifndef PRISMORA_VEXEL_NODE_TYPES_H
#define PRISMORA_VEXEL_NODE_TYPES_H

#include <irrlicht.h>

namespace prismora
{

//! Node type codes: four letters in file order, equal to the node's getType().
enum E_VEXEL_NODE_TYPE : irr::u32
{
	VEXEL_NODE_MESH = MAKE_IRR_ID('f', 'm', 's', 'h'),
	VEXEL_NODE_ANIMATED_MESH = MAKE_IRR_ID('f', 'a', 'n', 'm'),
	VEXEL_NODE_SKY_BOX = MAKE_IRR_ID('f', 's', 'k', 'y'),
	VEXEL_NODE_DUMMY_TRANSFORMATION = MAKE_IRR_ID('f', 'd', 'y', 't'),
	VEXEL_NODE_CAMERA = MAKE_IRR_ID('f', 'c', 'a', 'm'),
	VEXEL_NODE_LIGHT = MAKE_IRR_ID('f', 'l', 'g', 'h'),
	VEXEL_NODE_BILLBOARD = MAKE_IRR_ID('f', 'b', 'l', 'l'),
	// MAKE_IRR_ID puts the first letter in the lowest byte, so this is 0x68747066, stored
	// little-endian as "fpth".
	VEXEL_NODE_PATH = MAKE_IRR_ID('f', 'p', 't', 'h'),
	VEXEL_NODE_PARTICLE_SYSTEM = MAKE_IRR_ID('f', 'p', 't', 'c'),
	VEXEL_NODE_2D_OVERLAY = MAKE_IRR_ID('f', '2', 'd', 'o'),
	VEXEL_NODE_2D_MOBILE_INPUT = MAKE_IRR_ID('f', '2', 'd', 'm'),
	VEXEL_NODE_HOTSPOT = MAKE_IRR_ID('h', 's', 'p', 't'),
	VEXEL_NODE_3D_SOUND = MAKE_IRR_ID('f', '3', 'd', 's')
};

} // namespace prismora

#endif
