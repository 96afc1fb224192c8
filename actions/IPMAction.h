#ifndef PRISMORA_I_PM_ACTION_H
#define PRISMORA_I_PM_ACTION_H

#include "engine/ITraceSink.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;
class IPMAction;
class IPMActionHandler;
class ISoundEngine;

//! Makes a new action of a type with default settings (reference count 1), or 0 for a type it does not
//! make. The sound engine goes to PlaySound and StopSound, the device to QuitApplication.
typedef IPMAction* (*PMActionCreateFunction)(irr::s32 type, ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

//! A command object held by an action list and run when the list's owner fires.
/** Its payload (writeData/readData) is the bytes after the type id in the action's chunk; payloads are not
self-delimiting, so readData must read exactly what writeData writes.

Copying: the copy constructor starts the copy with reference count 1 (Irrlicht's base would copy the
count), so clone() may be `new CPMActionX(*this)` followed by deep copies of nested lists (cloneNestedList). */
class IPMAction : public irr::IReferenceCounted, public IVexelSerializationSupport
{
public:
	IPMAction() : ListDepth(0), CreateFunction(0) {}
	IPMAction(const IPMAction& other)
		: irr::IReferenceCounted(), IVexelSerializationSupport(), ListDepth(other.ListDepth),
		  CreateFunction(other.CreateFunction)
	{
	}
	IPMAction& operator=(const IPMAction&) = delete;
	~IPMAction() override {}

	//! The action type id (E_PM_ACTION_TYPE); constant per class.
	virtual irr::s32 getType() const = 0;
	//! A new action with reference count 1 and the same settings; nested lists are copied deeply,
	//! textures and the sound engine are shared with an added reference.
	virtual IPMAction* clone() const = 0;
	//! Runs the action. currentNode is the node of the list's owner; either argument may be 0.
	virtual void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) = 0;
	//! Publishes the settings as named attributes for the editing tools; options are ignored.
	virtual void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const = 0;
	//! Reads the settings back from attributes; options are ignored.
	virtual void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) = 0;

	//! What the action acts on, for the trace: "node 12 \"Door\"", "scene \"Hall\"", "variable \"score\"";
	//! empty when it acts on nothing in particular. Called only while tracing.
	virtual irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const { return ""; }

	//! Nesting depth of the list that created this action: 0 for a list owned by a behavior.
	irr::u32 getListDepth() const { return ListDepth; }
	//! Creation function of that list; 0 means the built-in action table.
	PMActionCreateFunction getCreateFunction() const { return CreateFunction; }
	//! Set by the list that creates the action. Nested lists the action reads lie one level deeper and
	//! create their actions with the same function.
	void setListContext(irr::u32 listDepth, PMActionCreateFunction create)
	{
		ListDepth = listDepth;
		CreateFunction = create;
	}

protected:
	//! Tells the trace how the running action ended, when something traces; costs a null check otherwise.
	static void reportResult(ITraceSink::E_TRACE_RESULT result);
	//! kind and the quoted name: "scene \"Hall\"".
	static irr::core::stringc describeNamed(const irr::c8* kind, const irr::core::stringc& name);
	//! Reads a nested action-list field (s32 flag, then the list record when the flag is not 0) into
	//! list, one level below this action's list; the old list is dropped. See CPMActionHandler::readListField.
	void readNestedList(CVexelDeserializer* reader, CPMActionHandler*& list) const;
	//! Writes a nested action-list field: 1 and the list record, or 0 when list is 0.
	static void writeNestedList(CVexelSerializer* writer, const IPMActionHandler* list);
	//! Publishes a nested list as an action-list attribute (an empty list when list is 0, no list in the
	//! document-field mode: see CPMActionHandler::writeListAttribute).
	static void serializeNestedList(irr::io::IAttributes* out, const irr::c8* name, const IPMActionHandler* list,
		const irr::io::SAttributeReadWriteOptions* options = 0);
	//! Takes over the list of an action-list attribute; the old list stays (and false is returned) when
	//! the attribute is missing or of another kind.
	bool deserializeNestedList(irr::io::IAttributes* in, const irr::c8* name, CPMActionHandler*& list) const;
	//! A deep copy of a nested list for clone(); 0 for 0.
	static CPMActionHandler* cloneNestedList(const CPMActionHandler* list);

private:
	irr::u32 ListDepth;
	PMActionCreateFunction CreateFunction;
};

} // namespace prismora

#endif
