// prismora-scene decompile DOCUMENT -o SCENE.json: the document as JSON, its embedded files and large
// meshes as files beside the JSON.
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CSceneJsonDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
const char* const USAGE = "decompile DOCUMENT -o SCENE.json [--inline-mesh-limit BYTES]";
} // namespace

int runDecompile(int argc, char** argv)
{
	const char* input = 0;
	const char* output = 0;
	// -1 stands for no limit given, and the context then keeps its own default; 0 is a real limit
	// and is passed on.
	long meshLimit = -1;
	for (int i = 0; i < argc; ++i)
	{
		if (!strcmp(argv[i], "-o") && i + 1 < argc)
			output = argv[++i];
		else if (!strcmp(argv[i], "--inline-mesh-limit") && i + 1 < argc)
			meshLimit = strtol(argv[++i], 0, 10);
		else if (!input && argv[i][0] != '-')
			input = argv[i];
		else
		{
			CSceneToolFiles::printUsageError("decompile", CSceneToolFiles::describeUnexpected(argc, argv, i), USAGE);
			return SCENE_TOOL_INVALID;
		}
	}
	// Anything below -1 is refused here, before the cast to u32 below could turn it into a huge
	// limit.
	if (!input || !output || meshLimit < -1)
	{
		CSceneToolFiles::printUsageError("decompile", !input ? "no document given"
			: !output ? "missing -o SCENE.json: where to write the JSON" : "--inline-mesh-limit needs a number of bytes", USAGE);
		return SCENE_TOOL_INVALID;
	}
	std::vector<u8> bytes;
	std::string reason;
	// Reading comes before the device is created, so an unreadable path fails without starting
	// Irrlicht.
	if (!CSceneToolFiles::readFile(input, bytes, reason))
	{
		fprintf(stderr, "prismora-scene decompile: cannot read %s: %s\n", input, reason.c_str());
		return SCENE_TOOL_UNREADABLE;
	}
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene decompile: no Irrlicht device\n");
		return SCENE_TOOL_UNREADABLE;
	}
	// The folder comes from the output path, not the input.
	const std::string folder = CSceneToolFiles::folderOf(output);
	CSceneJsonContext context(device, folder);
	if (meshLimit >= 0)
		context.setInlineMeshLimit(static_cast<u32>(meshLimit));
	SceneJson json;
	const bool good = CSceneJsonDocument::decompile(bytes, json, context);
	// One drop serves both outcomes, as the test of good follows it.
	device->drop();
	if (!good)
	{
		fprintf(stderr, "prismora-scene decompile: %s: %s", input, context.getReport().c_str());
		return SCENE_TOOL_INVALID;
	}
	if (!CSceneToolFiles::writeJson(json, context, output, reason))
	{
		fprintf(stderr, "prismora-scene decompile: %s\n", reason.c_str());
		return SCENE_TOOL_UNREADABLE;
	}
	return SCENE_TOOL_OK;
}

} // namespace prismora
