#ifndef PRISMORA_C_PM_ACTION_CHANGE_SCENE_NODE_ROTATION_H
#define PRISMORA_C_PM_ACTION_CHANGE_SCENE_NODE_ROTATION_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Sets or adds to a node's rotation, at once or turned over time (action 2).
class CPMActionChangeSceneNodeRotation : public IPMAction
{
public:
	CPMActionChangeSceneNodeRotation() : RotationType(0), Animated(false), RotateTime(1000) {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionChangeSceneNodeRotation(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::s32 RotationType;
	SPMTargetNodeReference Target;
	//! Degrees.
	irr::core::vector3df Vector;
	bool Animated;
	//! Milliseconds, used when animated.
	irr::s32 RotateTime;
};

} // namespace prismora

#endif
