/*
 * Ends the application by closing the device it was created with; it has no settings, so its
 * payload is a single placeholder integer.
 */
#include "actions/CPMActionQuitApplication.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionQuitApplication::create(ISoundEngine*, IrrlichtDevice* device)
{
	return new CPMActionQuitApplication(device);
}

s32 CPMActionQuitApplication::getType() const
{
	return PM_ACTION_QUIT_APPLICATION;
}

void CPMActionQuitApplication::execute(scene::ISceneNode*, scene::ISceneManager*)
{
	// With no device, for example in a tool that creates actions without one, execute does
	// nothing.
	if (Device)
		Device->closeDevice();
}

void CPMActionQuitApplication::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
}

void CPMActionQuitApplication::readData(CVexelDeserializer* reader)
{
	reader->readInt();
}

} // namespace prismora
