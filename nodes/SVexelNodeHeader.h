#ifndef PRISMORA_S_VEXEL_NODE_HEADER_H
#define PRISMORA_S_VEXEL_NODE_HEADER_H

#include <irrlicht.h>

namespace prismora
{

//! The fixed fields at the start of every node record.
struct SVexelNodeHeader
{
	SVexelNodeHeader()
		: Type(0), Id(-1), Scale(1, 1, 1), Visible(true), Culling(irr::scene::EAC_BOX)
	{
	}

	irr::u32 Type;
	irr::s32 Id;
	irr::core::stringc Name;
	irr::core::vector3df Position;
	irr::core::vector3df Rotation;
	irr::core::vector3df Scale;
	bool Visible;
	//! Irrlicht's culling flags (the file stores 0 to 3; see CVexelNodeAttributes).
	irr::u32 Culling;
};

} // namespace prismora

#endif
