#ifndef PRISMORA_C_PM_ACTION_CHANGE_SCENE_NODE_POSITION_H
#define PRISMORA_C_PM_ACTION_CHANGE_SCENE_NODE_POSITION_H

#include "actions/CPMActionMoveTo.h"

namespace prismora
{

class ISoundEngine;

//! Sets or moves a node's position, at once or through a fly-straight behavior (action 1).
class CPMActionChangeSceneNodePosition : public CPMActionMoveTo
{
public:
	enum E_POSITION_TYPE
	{
		EPT_FIXED = 0,
		EPT_MOVE_BY_VECTOR = 1,
		EPT_RELATIVE_TO_NODE = 2,
		EPT_FACING_DIRECTION = 3,
		EPT_RANDOM_IN_AREA = 4,
		EPT_RELATIVE_TO_BULLET_IMPACT = 5
	};

	CPMActionChangeSceneNodePosition() : PositionType(EPT_FIXED) {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionChangeSceneNodePosition(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::s32 PositionType;
	SPMTargetNodeReference Target;
	//! Position, offset or the area's first corner.
	irr::core::vector3df Vector;
	//! The area's other corner (type 4).
	irr::core::vector3df MaxPosition;
};

} // namespace prismora

#endif
