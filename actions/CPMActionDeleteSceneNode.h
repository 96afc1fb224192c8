#ifndef PRISMORA_C_PM_ACTION_DELETE_SCENE_NODE_H
#define PRISMORA_C_PM_ACTION_DELETE_SCENE_NODE_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Removes a node from its scene after a delay (action 23).
class CPMActionDeleteSceneNode : public IPMAction
{
public:
	CPMActionDeleteSceneNode() : Delay(0) {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionDeleteSceneNode(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	SPMTargetNodeReference Target;
	//! Milliseconds from execution to the deletion.
	irr::s32 Delay;
};

} // namespace prismora

#endif
