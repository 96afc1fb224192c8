#ifndef PRISMORA_C_PM_ACTION_SET_CAMERA_TARGET_H
#define PRISMORA_C_PM_ACTION_SET_CAMERA_TARGET_H

#include "actions/CPMActionMoveTo.h"

namespace prismora
{

class ISoundEngine;

//! Sets or moves a camera's target, at once or through a fly-straight behavior (action 12).
class CPMActionSetCameraTarget : public CPMActionMoveTo
{
public:
	CPMActionSetCameraTarget() : TargetType(0) {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionSetCameraTarget(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::s32 TargetType;
	SPMTargetNodeReference Camera;
	irr::core::vector3df Vector;
};

} // namespace prismora

#endif
