#ifndef PRISMORA_C_FUZZ_DEVICE_H
#define PRISMORA_C_FUZZ_DEVICE_H

#include <irrlicht.h>

namespace prismora
{

//! The one null-driver device a fuzz target makes for the whole run (creating one per input would cost
//! more than the input); silent, its timer stopped so that nothing depends on the clock.
class CFuzzDevice
{
public:
	//! The process's device, made at the first call; never dropped.
	static irr::IrrlichtDevice* getShared();
};

} // namespace prismora

#endif
