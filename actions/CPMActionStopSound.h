#ifndef PRISMORA_C_PM_ACTION_STOP_SOUND_H
#define PRISMORA_C_PM_ACTION_STOP_SOUND_H

#include "actions/IPMAction.h"

namespace prismora
{

class ISoundEngine;

//! Stops every playing sound (stop mode 0; other modes do nothing).
class CPMActionStopSound : public IPMAction
{
public:
	//! Grabs the sound engine (may be 0).
	explicit CPMActionStopSound(ISoundEngine* soundEngine);
	CPMActionStopSound(const CPMActionStopSound& other);
	~CPMActionStopSound() override;

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionStopSound(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! Publishes nothing, but "StopMode" with the document-field flag.
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager*,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager*,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	ISoundEngine* getSoundEngine() const { return SoundEngine; }

	irr::s32 StopMode;

private:
	ISoundEngine* SoundEngine;
};

} // namespace prismora

#endif
