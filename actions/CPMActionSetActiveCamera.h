#ifndef PRISMORA_C_PM_ACTION_SET_ACTIVE_CAMERA_H
#define PRISMORA_C_PM_ACTION_SET_ACTIVE_CAMERA_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Asks the player to make a camera the active one (action 11).
class CPMActionSetActiveCamera : public IPMAction
{
public:
	CPMActionSetActiveCamera() : CameraId(-1) {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionSetActiveCamera(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Id of the camera node; -1 for none.
	irr::s32 CameraId;
};

} // namespace prismora

#endif
