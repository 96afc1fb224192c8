#ifndef PRISMORA_C_PM_ACTION_PLAY_SOUND_H
#define PRISMORA_C_PM_ACTION_PLAY_SOUND_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Starts a sound, 2D or at a 3D position (optionally relative to a node); keeps no handle to it.
class CPMActionPlaySound : public IPMAction
{
public:
	//! Grabs the sound engine (may be 0).
	explicit CPMActionPlaySound(ISoundEngine* soundEngine);
	CPMActionPlaySound(const CPMActionPlaySound& other);
	~CPMActionPlaySound() override;

	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionPlaySound(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	//! Writes everything but the looped flag, which documents do not keep.
	void writeData(CVexelSerializer* writer) const override;
	//! Reads the payload; an action read from a document never loops.
	void readData(CVexelDeserializer* reader) override;

	ISoundEngine* getSoundEngine() const { return SoundEngine; }

	irr::core::stringc FileName;
	irr::f32 Radius;
	irr::f32 MaxDistance;
	irr::f32 Volume;
	bool PlayAs2D;
	//! The node the 3D position is relative to (id -1 and not current: the scene origin).
	SPMTargetNodeReference RelativeTo;
	irr::core::vector3df Position;
	bool Looped;

private:
	ISoundEngine* SoundEngine;
};

} // namespace prismora

#endif
