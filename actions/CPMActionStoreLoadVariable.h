#ifndef PRISMORA_C_PM_ACTION_STORE_LOAD_VARIABLE_H
#define PRISMORA_C_PM_ACTION_STORE_LOAD_VARIABLE_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

//! Saves a player variable in the per-user store, or loads it from there.
class CPMActionStoreLoadVariable : public IPMAction
{
public:
	CPMActionStoreLoadVariable() : Load(true) {}

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionStoreLoadVariable(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! "Load Variable" (load) then "Save Variable", 0-terminated.
	static const irr::c8* const ModeNames[];

	// While this is empty, execute does nothing.
	irr::core::stringc VariableName;
	// True loads, false saves. It also decides whether execute may create a missing variable: only
	// loading does.
	bool Load;
};

} // namespace prismora

#endif
