#ifndef PRISMORA_C_RESIDENT_MEMORY_H
#define PRISMORA_C_RESIDENT_MEMORY_H

#include <irrlicht.h>

namespace prismora
{

//! How much of this process's memory is resident, as the kernel counts it.
class CResidentMemory
{
public:
	//! Resident size in KB (/proc/self/statm); false when it cannot be read.
	static bool query(irr::u64& kilobytes);
};

} // namespace prismora

#endif
