#include "tools/scene/SceneToolSupport.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

IrrlichtDevice* createSceneToolDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

bool checkSceneToolOutput(const char* command, const std::string& output)
{
	const std::string extension = ".vxl";
	if (output.size() > extension.size() &&
		output.compare(output.size() - extension.size(), extension.size(), extension) == 0)
		return true;
	fprintf(stderr,
		"prismora-scene %s: cannot write \"%s\": this build writes documents only, so the output must end in "
		"%s (the text scene format is not available yet)\n",
		command, output.c_str(), extension.c_str());
	return false;
}

} // namespace prismora
