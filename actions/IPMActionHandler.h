#ifndef PRISMORA_I_PM_ACTION_HANDLER_H
#define PRISMORA_I_PM_ACTION_HANDLER_H

#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class IPMAction;

//! An ordered action list, run synchronously from first to last when its owner fires.
class IPMActionHandler : public irr::IReferenceCounted, public IVexelSerializationSupport
{
public:
	IPMActionHandler() {}
	IPMActionHandler(const IPMActionHandler&) = delete;
	IPMActionHandler& operator=(const IPMActionHandler&) = delete;
	~IPMActionHandler() override {}

	//! A new list (reference count 1) with the same sound engine, no device, and a clone of every action.
	virtual IPMActionHandler* clone() const = 0;
	//! Runs every action with these arguments, first to last; the count is re-read after each action.
	virtual void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) = 0;
	virtual irr::s32 getActionCount() const = 0;
	//! The action at an index (not grabbed); 0 when the index is negative or not below the count.
	virtual IPMAction* getAction(irr::s32 index) const = 0;
	//! Grabs the action and appends it; 0 is ignored.
	virtual void addAction(IPMAction* action) = 0;
	//! Drops the first element equal to the pointer and closes the gap; nothing for 0 or an absent one.
	virtual void removeAction(IPMAction* action) = 0;
	//! Drops and removes the element at an index; nothing when out of range.
	virtual void removeActionByIndex(irr::s32 index) = 0;
	//! The first action in list order whose getType() equals type (not grabbed), else 0.
	virtual IPMAction* findActionByType(irr::s32 type) const = 0;
	//! A new action of a type with default settings (reference count 1), or 0 for a type that is unknown
	//! or not built. PlaySound and StopSound get the list's sound engine, QuitApplication its device.
	virtual IPMAction* createActionByType(irr::s32 type) const = 0;
};

} // namespace prismora

#endif
