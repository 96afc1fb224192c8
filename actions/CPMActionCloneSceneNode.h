#ifndef PRISMORA_C_PM_ACTION_CLONE_SCENE_NODE_H
#define PRISMORA_C_PM_ACTION_CLONE_SCENE_NODE_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Clones a node into its parent and runs a list on the clone (action 22).
class CPMActionCloneSceneNode : public IPMAction
{
public:
	CPMActionCloneSceneNode() : List(0) {}
	CPMActionCloneSceneNode(const CPMActionCloneSceneNode& other);
	~CPMActionCloneSceneNode() override;

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionCloneSceneNode(*this); }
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

	//! The list run with the clone as current node (grabbed); 0 clears.
	void setList(CPMActionHandler* list);
	CPMActionHandler* getList() const { return List; }

private:
	CPMActionHandler* List;
};

} // namespace prismora

#endif
