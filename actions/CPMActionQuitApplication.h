/*
 * Wraps a borrowed device pointer as an action that can be run, copied and stored. The pointer
 * comes from create and is never part of the payload, so reading a document leaves it untouched.
 */
#ifndef PRISMORA_C_PM_ACTION_QUIT_APPLICATION_H
#define PRISMORA_C_PM_ACTION_QUIT_APPLICATION_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

//! Closes the device, which ends the player's main loop.
class CPMActionQuitApplication : public IPMAction
{
public:
	//! Keeps the device without a reference: the device outlives every scene.
	explicit CPMActionQuitApplication(irr::IrrlichtDevice* device) : Device(device) {}

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	// The copy points at the same device; no reference is counted, so nothing has to be released.
	IPMAction* clone() const override { return new CPMActionQuitApplication(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	// There is nothing to edit, so both attribute methods leave the set as it is.
	void serializeAttributes(irr::io::IAttributes*, irr::scene::ISceneManager*,
		irr::io::SAttributeReadWriteOptions* = 0) const override
	{
	}
	void deserializeAttributes(irr::io::IAttributes*, irr::scene::ISceneManager*,
		irr::io::SAttributeReadWriteOptions* = 0) override
	{
	}
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::IrrlichtDevice* getDevice() const { return Device; }

private:
	// Borrowed and possibly 0, which execute checks; it must not be dropped here.
	irr::IrrlichtDevice* Device;
};

} // namespace prismora

#endif
