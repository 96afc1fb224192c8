/*
 * Declares an action whose only own state is its script text, which passes unchanged between
 * execution, attributes and the binary record.
 */
#ifndef PRISMORA_C_PM_ACTION_EXECUTE_JAVASCRIPT_H
#define PRISMORA_C_PM_ACTION_EXECUTE_JAVASCRIPT_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

//! Runs a piece of script source in the player's script engine.
class CPMActionExecuteJavaScript : public IPMAction
{
public:
	CPMActionExecuteJavaScript() {}

	// Ignores both arguments; they are there so that the function fits
	// CPMActionFactory::CreateFunction and can stand in the table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	// The implicit copy constructor is enough because Text is held by value, so changing the
	// clone's script leaves this one alone.
	IPMAction* clone() const override { return new CPMActionExecuteJavaScript(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Attribute "JavaScript".
	irr::core::stringc Text;
};

} // namespace prismora

#endif
