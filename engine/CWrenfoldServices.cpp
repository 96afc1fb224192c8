/*
 * Publishes the services object through a file-level pointer and holds a reference on the device
 * and sound engine from constructor to destructor.
 */
#include "engine/CWrenfoldServices.h"

#include "sound/ISoundEngine.h"

using namespace irr;

namespace prismora
{

namespace
{
// The process-wide pointer and instance count this object is defined by.
CWrenfoldServices* instance = 0;
s32 instanceCount = 0;
} // namespace

CWrenfoldServices::CWrenfoldServices(IrrlichtDevice* device, ISoundEngine* soundEngine)
	: Device(device), SoundEngine(soundEngine), ControlInterface(0), Document(0), TraceSink(0)
{
	if (Device)
		Device->grab();
	if (SoundEngine)
		SoundEngine->grab();
	instance = this;
	++instanceCount;
}

CWrenfoldServices::~CWrenfoldServices()
{
	// The null tests mirror the constructor's, so each grab is matched by one drop.
	if (SoundEngine)
		SoundEngine->drop();
	if (Device)
		Device->drop();
	if (--instanceCount <= 0)
	{
		instanceCount = 0;
		instance = 0;
	}
}

CWrenfoldServices* CWrenfoldServices::getInstance()
{
	return instance;
}

ITraceSink* CWrenfoldServices::getTraceSink()
{
	// Gives 0 both without a services object and without a sink, so callers need only one test.
	return instance ? instance->TraceSink : 0;
}

} // namespace prismora
