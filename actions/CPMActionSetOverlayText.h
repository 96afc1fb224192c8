#ifndef PRISMORA_C_PM_ACTION_SET_OVERLAY_TEXT_H
#define PRISMORA_C_PM_ACTION_SET_OVERLAY_TEXT_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class IPMControlInterface;
class ISoundEngine;

//! Sets an overlay's text, with $name$ replaced by variable values (action 15).
class CPMActionSetOverlayText : public IPMAction
{
public:
	//! The text with each $name$ of an existing variable (looked up without creation) replaced by its
	//! value; after a replacement the character that follows the value is not examined. Without a
	//! control interface the text is returned unchanged.
	static irr::core::stringc substituteVariables(const irr::core::stringc& text, IPMControlInterface* control);

	CPMActionSetOverlayText() {}

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionSetOverlayText(*this); }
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
	irr::core::stringc Text;
};

} // namespace prismora

#endif
