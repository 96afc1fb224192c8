// prismora-scene: makes, lists and changes scene documents from the command line.
#include "tools/scene/SceneCommands.h"

#include <cstdio>
#include <cstring>

using namespace prismora;

namespace
{

// Subcommands, one entry each; add new ones here.
const SSceneCommand COMMANDS[] = {
	{ "info", INFO_USAGE, runInfo },
	{ "import-mesh", "import-mesh MODEL -o OUTPUT.vxl|PART.json [--range NAME:FIRST-LAST ...] [--texture IMAGE]  a model as a document or a part",
		runImportMesh },
	{ "new-panorama", "new-panorama FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json  a panorama scene from six images",
		runNewPanorama },
	{ "compile", "compile SCENE.json -o DOCUMENT      the document a JSON scene (or part) describes", &runCompile },
	{ "decompile", "decompile DOCUMENT -o SCENE.json    the document as JSON, embedded files beside it", &runDecompile },
	{ "watch", WATCH_USAGE, &runWatch },
	{ "format-reference", "format-reference                    prints the reference of the JSON format (docs/scene-format.md)",
		&runFormatReference },
	{ 0, 0, 0 }
};

void printUsage(FILE* out)
{
	fprintf(out, "Usage: prismora-scene COMMAND [ARGUMENTS]\n\nCommands:\n");
	for (const SSceneCommand& command : COMMANDS)
		if (command.Name)
			fprintf(out, "  %s\n", command.Usage);
	fprintf(out, "\nExit codes: 0 done, 1 an input could not be read, 2 an input or the command line is not valid.\n"
		"Nothing is written when a command fails.\n");
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		printUsage(stderr);
		return SCENE_TOOL_INVALID;
	}
	if (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h") || !strcmp(argv[1], "help"))
	{
		printUsage(stdout);
		return SCENE_TOOL_OK;
	}
	if (!strcmp(argv[1], "--version"))
	{
		printf("prismora-scene %s\n", PRISMORA_VERSION);
		return SCENE_TOOL_OK;
	}
	for (const SSceneCommand& command : COMMANDS)
		if (command.Name && !strcmp(command.Name, argv[1]))
			return command.Run(argc - 2, argv + 2);
	fprintf(stderr, "prismora-scene: unknown command \"%s\"\n", argv[1]);
	printUsage(stderr);
	return SCENE_TOOL_INVALID;
}
