/*
 * Gives the scene commands a device that neither draws nor logs, and a check on the ending of an
 * output name.
 */
#include "tools/scene/SceneToolSupport.h"

#include <cstdio>
#include <cstring>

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
	for (const char* extension : { ".vxl", ".json" })
	{
		const size_t length = strlen(extension);
		// The strict comparison refuses a bare ".vxl" but accepts "a.vxl", and keeps the
		// subtraction from wrapping; case matters.
		if (output.size() > length && output.compare(output.size() - length, length, extension) == 0)
			return true;
	}
	fprintf(stderr, "prismora-scene %s: cannot write \"%s\": the output must be a document (.vxl) or a JSON part (.json)\n",
		command, output.c_str());
	return false;
}

} // namespace prismora
