#ifndef PRISMORA_C_PM_ACTION_HANDLER_H
#define PRISMORA_C_PM_ACTION_HANDLER_H

#include "actions/IPMAction.h"
#include "actions/IPMActionHandler.h"

#include <irrlicht.h>

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;
class ISoundEngine;

//! Attribute kind of an action list, as CPMActionHandler::getAttributeKind reports it.
/** Irrlicht's attribute sets have no list kind (and its type 24 is EAT_DIMENSION2D), so a list travels
as a binary attribute holding the list record behind a marker; the kind is recognised by the marker. */
const irr::s32 PM_ATTRIBUTE_TYPE_ACTION_LIST = 1024;

//! The action list: an ordered array of actions, each holding one reference.
/** Lists are owned by behaviors and by actions that nest a list (If, CloneSceneNode, Shoot). Nested lists
carry their depth: a list MAX_LIST_DEPTH levels below a behavior's is not read, its chunk is skipped. */
class CPMActionHandler : public IPMActionHandler
{
public:
	//! Deepest nesting read: lists at this depth or below are skipped by their chunk length.
	static constexpr irr::u32 MAX_LIST_DEPTH = 64;

	//! Grabs the sound engine; the device is kept without a reference. Both may be 0.
	CPMActionHandler(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);
	//! Drops every action, then the sound engine.
	~CPMActionHandler() override;

	CPMActionHandler* clone() const override;
	//! Holds a reference to itself, the node, the scene manager and the running action for the whole
	//! run, so an action that drops the list's owner (or removes itself) does not free what is in use.
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	irr::s32 getActionCount() const override;
	IPMAction* getAction(irr::s32 index) const override;
	void addAction(IPMAction* action) override;
	void removeAction(IPMAction* action) override;
	void removeActionByIndex(irr::s32 index) override;
	IPMAction* findActionByType(irr::s32 type) const override;
	//! Through the list's creation function (the built-in table by default); the action gets this
	//! list's depth and creation function (IPMAction::setListContext).
	IPMAction* createActionByType(irr::s32 type) const override;

	//! Writes the list record: chunk 29 holding one chunk 30 (type id, payload) per action.
	void writeData(CVexelSerializer* writer) const override;
	//! Reads a list record and appends its actions. A chunk other than 29 is consumed and the list stays;
	//! unknown ids and other chunks inside are skipped by their length. Takes the reader's sound engine
	//! and device when the list has none yet.
	void readData(CVexelDeserializer* reader) override;

	ISoundEngine* getSoundEngine() const { return SoundEngine; }
	irr::IrrlichtDevice* getDevice() const { return Device; }
	//! Nesting depth: 0 for a list owned by a behavior.
	irr::u32 getDepth() const { return Depth; }
	void setDepth(irr::u32 depth) { Depth = depth; }
	//! How the list makes its actions; 0 (the default) is CPMActionFactory::createAction. Lists read
	//! below this one use the same function.
	PMActionCreateFunction getCreateFunction() const { return CreateFunction; }
	void setCreateFunction(PMActionCreateFunction create) { CreateFunction = create; }

	// An action-list field of a larger record: s32 flag, then when it is not 0 the list record.

	//! Reads a field of a behavior's payload (depth 0, built-in actions): a new empty list read from the
	//! record when the flag is not 0, else 0. The old list in `list` is dropped in both cases.
	static void readListField(CVexelDeserializer* reader, CPMActionHandler*& list);
	//! The same for a list at a given depth that makes its actions with create (0: built-in table).
	static void readListField(CVexelDeserializer* reader, CPMActionHandler*& list, irr::u32 depth,
		PMActionCreateFunction create);
	//! Writes 1 and the record, or 0 when list is 0.
	static void writeListField(CVexelSerializer* writer, const IPMActionHandler* list);

	// Action-list attributes for the editing tools: a binary attribute holding "PMAL" and the list record,
	// so the value is a copy (no ownership crosses the attribute set) and survives the XML form.

	//! PM_ATTRIBUTE_TYPE_ACTION_LIST for an action-list attribute, else Irrlicht's type of the attribute
	//! (EAT_UNKNOWN when there is none).
	static irr::s32 getAttributeKind(irr::io::IAttributes* attributes, const irr::c8* name);
	//! Adds (or overwrites the binary value of) an action-list attribute; 0 publishes an empty list, or
	//! with VEXEL_EARWF_DOCUMENT_FIELDS in options the marker alone: a document tells "no list" (flag 0)
	//! from an empty one.
	static void writeListAttribute(irr::io::IAttributes* out, const irr::c8* name, const IPMActionHandler* list,
		const irr::io::SAttributeReadWriteOptions* options = 0);
	//! When the attribute exists and is an action list: the marker alone makes list 0; otherwise reads it
	//! into a new list (depth and create as in
	//! readListField; sound engine and device taken from the old list), drops the old one, returns true.
	//! Otherwise list stays as it was and false is returned.
	static bool readListAttribute(irr::io::IAttributes* in, const irr::c8* name, CPMActionHandler*& list,
		irr::u32 depth = 0, PMActionCreateFunction create = 0);

private:
	irr::core::array<IPMAction*> Actions;
	ISoundEngine* SoundEngine;
	irr::IrrlichtDevice* Device;
	irr::u32 Depth;
	PMActionCreateFunction CreateFunction;
};

} // namespace prismora

#endif
