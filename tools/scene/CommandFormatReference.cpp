// prismora-scene format-reference: prints docs/scene-format.md, made from the format's own tables.
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CSceneJsonReference.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

// Generates the whole reference as one string on a temporary device and sends it to standard
// output; arguments of any kind are refused.
int runFormatReference(int argc, char** argv)
{
	if (argc != 0)
	{
		fprintf(stderr, "usage: prismora-scene format-reference\n");
		return SCENE_TOOL_INVALID;
	}
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene format-reference: no Irrlicht device\n");
		return SCENE_TOOL_UNREADABLE;
	}
	const std::string text = CSceneJsonReference::generate(device);
	device->drop();
	// The byte count is compared, so a short write gives exit code 1 instead of passing as
	// success.
	return fwrite(text.data(), 1, text.size(), stdout) == text.size() ? SCENE_TOOL_OK : SCENE_TOOL_UNREADABLE;
}

} // namespace prismora
