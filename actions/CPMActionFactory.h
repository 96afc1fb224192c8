#ifndef PRISMORA_C_PM_ACTION_FACTORY_H
#define PRISMORA_C_PM_ACTION_FACTORY_H

#include <irrlicht.h>

namespace prismora
{

class IPMAction;
class ISoundEngine;

//! The action creation table: type id → class name and constructor.
class CPMActionFactory
{
public:
	//! Makes the action with default settings and reference count 1. PlaySound and StopSound keep the
	//! sound engine (with a reference), QuitApplication the device (without); the others ignore both.
	typedef IPMAction* (*CreateFunction)(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	struct SEntry
	{
		irr::s32 Type;
		const irr::c8* ClassName;
		//! 0 while the class is not built; the reader then skips actions of this type.
		CreateFunction Create;
	};

	//! A new action of a type, or 0 for an unknown id or a row without a constructor.
	/** Has the signature of PMActionCreateFunction, so a list can use it directly. */
	static IPMAction* createAction(irr::s32 type, ISoundEngine* soundEngine, irr::IrrlichtDevice* device);
	//! The class name without its "CPMAction" prefix ("SwitchToScene"), for the trace; "unknown" for an
	//! unknown id.
	static const irr::c8* getTypeName(irr::s32 type);
	//! The row of a type, or 0.
	static const SEntry* findEntry(irr::s32 type);
	static irr::u32 getEntryCount();
	//! The row at an index; the terminator row (Type -1) past the end.
	static const SEntry& getEntry(irr::u32 index);
};

} // namespace prismora

#endif
