/*
 * Declares an action whose one setting is a reference to the node whose behaviors it restarts.
 */
#ifndef PRISMORA_C_PM_ACTION_RESTART_BEHAVIORS_H
#define PRISMORA_C_PM_ACTION_RESTART_BEHAVIORS_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Restarts every behavior of a node, in the node's behavior order.
class CPMActionRestartBehaviors : public IPMAction
{
public:
	CPMActionRestartBehaviors() {}

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	// The implicit copy constructor is enough, as the class adds no pointer that would need its
	// own reference. The caller receives a new object.
	IPMAction* clone() const override { return new CPMActionRestartBehaviors(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	// Must read in the order writeData uses: node id, current-node flag, then an int that is
	// ignored.
	void readData(CVexelDeserializer* reader) override;

	// Resolved anew at each execute, so it holds an id or the current-node flag and not a node
	// pointer that could dangle.
	SPMTargetNodeReference Target;
};

} // namespace prismora

#endif
