/*
 * Data holder for a web link: both strings start with usable defaults, are edited or loaded
 * through the attribute and payload methods, and are copied by clone.
 */
#ifndef PRISMORA_C_PM_ACTION_OPEN_WEBPAGE_H
#define PRISMORA_C_PM_ACTION_OPEN_WEBPAGE_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

//! Keeps a web address and target window for the editing tools; the player opens nothing.
class CPMActionOpenWebpage : public IPMAction
{
public:
	// These defaults remain in force for any attribute that deserializeAttributes does not find.
	CPMActionOpenWebpage() : Url("http://"), Target("_blank") {}

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionOpenWebpage(*this); }
	// Deliberately empty, so firing an action list that contains this entry has no effect here and
	// needs neither a node nor a scene manager.
	void execute(irr::scene::ISceneNode*, irr::scene::ISceneManager*) override {}
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::core::stringc Url;
	irr::core::stringc Target;
};

} // namespace prismora

#endif
