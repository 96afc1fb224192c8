#ifndef PRISMORA_I_VEXEL_LOOK_INPUT_H
#define PRISMORA_I_VEXEL_LOOK_INPUT_H

#include <irrlicht.h>

namespace prismora
{

//! A camera behavior that turns with the mouse and can be turned without it (a controller's stick).
class IVexelLookInput
{
public:
	virtual ~IVexelLookInput() {}

	//! Turns at the next animation as the mouse moving by (dx, dy) would, in window widths and heights
	//! (positive: right and down); a drag-look camera turns as if the left button were held.
	virtual void addLookTurn(irr::f32 dx, irr::f32 dy) = 0;
};

} // namespace prismora

#endif
