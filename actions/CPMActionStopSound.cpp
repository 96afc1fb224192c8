/*
 * Silences the sound engine when the action is executed. Each instance holds one counted reference
 * to that engine, taken in both constructors and given back in the destructor, so a clone can
 * outlive the action it came from. The stop mode is the only state that is saved, either through
 * the binary stream or through attributes.
 */
#include "actions/CPMActionStopSound.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "sound/ISoundEngine.h"

using namespace irr;

namespace prismora
{

CPMActionStopSound::CPMActionStopSound(ISoundEngine* soundEngine) : StopMode(0), SoundEngine(soundEngine)
{
	if (SoundEngine)
		SoundEngine->grab();
}

// The copied pointer needs its own grab: the destructor drops once per instance, so the clone
// would otherwise release the original's reference.
CPMActionStopSound::CPMActionStopSound(const CPMActionStopSound& other)
	: IPMAction(other), StopMode(other.StopMode), SoundEngine(other.SoundEngine)
{
	if (SoundEngine)
		SoundEngine->grab();
}

CPMActionStopSound::~CPMActionStopSound()
{
	if (SoundEngine)
		SoundEngine->drop();
}

IPMAction* CPMActionStopSound::create(ISoundEngine* soundEngine, IrrlichtDevice*)
{
	return new CPMActionStopSound(soundEngine);
}

s32 CPMActionStopSound::getType() const
{
	return PM_ACTION_STOP_SOUND;
}

void CPMActionStopSound::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	if (!currentNode || !sceneManager)
		return;
	// Any mode other than 0 is kept and saved but has no effect here.
	if (StopMode == 0 && SoundEngine)
		SoundEngine->stopAllSounds();
}

void CPMActionStopSound::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(StopMode);
}

void CPMActionStopSound::serializeAttributes(io::IAttributes* out, scene::ISceneManager*,
	io::SAttributeReadWriteOptions* options) const
{
	if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		out->addInt("StopMode", StopMode);
}

void CPMActionStopSound::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*,
	io::SAttributeReadWriteOptions* options)
{
	// A missing attribute leaves the current mode as it was.
	if (in && CVexelNodeAttributes::wantsDocumentFields(options) && in->existsAttribute("StopMode"))
		StopMode = in->getAttributeAsInt("StopMode");
}

void CPMActionStopSound::readData(CVexelDeserializer* reader)
{
	StopMode = reader->readInt();
}

} // namespace prismora
