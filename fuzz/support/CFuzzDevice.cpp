/*
 * Builds one null-driver device in a function-local static, so later calls return the same
 * pointer, or null again if creation failed.
 */
#include "support/CFuzzDevice.h"

namespace prismora
{

irr::IrrlichtDevice* CFuzzDevice::getShared()
{
	static irr::IrrlichtDevice* shared = [] {
		irr::SIrrlichtCreationParameters parameters;
		parameters.DriverType = irr::video::EDT_NULL;
		parameters.LoggingLevel = irr::ELL_NONE;
		irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
		if (device)
			device->getTimer()->stop();
		return device;
	}();
	return shared;
}

} // namespace prismora
