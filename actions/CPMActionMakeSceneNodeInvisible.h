/*
 * Declares the action that changes a node's visibility, with its settings as public members that
 * the attribute and record methods read and write.
 */
#ifndef PRISMORA_C_PM_ACTION_MAKE_SCENE_NODE_INVISIBLE_H
#define PRISMORA_C_PM_ACTION_MAKE_SCENE_NODE_INVISIBLE_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Hides, shows or toggles a node (action 0).
class CPMActionMakeSceneNodeInvisible : public IPMAction
{
public:
	// These numbers are written to saved records and index the mode literals, so existing values
	// must keep their meaning.
	enum E_MODE
	{
		EM_MAKE_INVISIBLE = 0,
		EM_MAKE_VISIBLE = 1,
		EM_TOGGLE = 2
	};

	// A new action toggles until its settings are read or changed.
	CPMActionMakeSceneNodeInvisible() : Mode(EM_TOGGLE) {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionMakeSceneNodeInvisible(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	// Kept as a plain integer, not as E_MODE, because it is filled straight from the record and
	// may hold a value outside the enumeration.
	irr::s32 Mode;
	SPMTargetNodeReference Target;
};

} // namespace prismora

#endif
