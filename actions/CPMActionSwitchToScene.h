/*
 * Declares an action whose one data member is the name of the scene to show. Reading attributes or
 * a binary record fills the name, and execute passes it on.
 */
#ifndef PRISMORA_C_PM_ACTION_SWITCH_TO_SCENE_H
#define PRISMORA_C_PM_ACTION_SWITCH_TO_SCENE_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

//! Makes another scene of the document the shown one.
class CPMActionSwitchToScene : public IPMAction
{
public:
	CPMActionSwitchToScene() {}

	// Neither argument is used by the definition; the new action starts with an empty name.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	// The implicit copy constructor is enough, as Text copies itself and the class declares no
	// pointer that would need grabbing.
	IPMAction* clone() const override { return new CPMActionSwitchToScene(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Attribute "Scene".
	irr::core::stringc Text;
};

} // namespace prismora

#endif
