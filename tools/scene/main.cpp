// prismora-scene: makes, lists and changes scene documents from the command line.
#include "tools/scene/SceneCommands.h"

#include <cstdio>
#include <cstring>

using namespace prismora;

namespace
{

// Subcommands, one entry each; add new ones here.
const SSceneCommand COMMANDS[] = {
	{ "info", "info DOCUMENT [--json]              what a document or a published game holds", INFO_USAGE, runInfo },
	{ "check", "check SCENE.json|DOCUMENT|GAME [--json]  what would silently do nothing in play", CHECK_USAGE, runCheck },
	{ "compile", "compile SCENE.json -o DOCUMENT      the document a JSON scene (or part) describes",
		"compile SCENE.json -o DOCUMENT [--no-check]\n"
		"      Makes the document a JSON scene (or a part of nodes or scenes) describes, with its parts, imports,\n"
		"      script and embedded files. Prints what `check` finds as warnings; errors (a syntax error at\n"
		"      FILE:LINE:COLUMN, a member or value that is not valid, a mesh index past its buffer's vertices)\n"
		"      name their JSON path and write nothing. The same JSON gives the same bytes. --no-check leaves\n"
		"      the checks out (what compiling itself notices is still said).",
		&runCompile },
	{ "decompile", "decompile DOCUMENT -o SCENE.json    the document as JSON, embedded files beside it",
		"decompile DOCUMENT -o SCENE.json [--inline-mesh-limit BYTES]\n"
		"      Writes the document as JSON, its embedded files to files/ and meshes larger than BYTES (default\n"
		"      4096) to meshes/ beside it. Compiling the JSON gives the document back.",
		&runDecompile },
	{ "import-mesh", "import-mesh MODEL -o OUTPUT.vxl|PART.json  a model as a document or a part", IMPORT_MESH_USAGE,
		runImportMesh },
	{ "new-panorama", "new-panorama FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json  a panorama of six images",
		"new-panorama FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json\n"
		"      A document whose start scene is a panorama of the six images (embedded), or that scene as a part.",
		runNewPanorama },
	{ "watch", "watch SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]  plays the scene, compiles it again on every save",
		"watch SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]\n"
		"      Compiles the scene, plays it with prismora-player --reload-on-change, and compiles it again\n"
		"      whenever the JSON, its parts and imports, its script or its files change; the player reloads\n"
		"      each good document in place. A failed compile is shown and the game plays on.",
		&runWatch },
	{ "format-reference", "format-reference                    prints the reference of the JSON format (docs/scene-format.md)",
		"format-reference\n"
		"      Prints the reference of the JSON scene format, made from the node, behavior and action tables\n"
		"      (docs/scene-format.md).",
		&runFormatReference },
	{ 0, 0, 0, 0 }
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
	{
		if (!command.Name || strcmp(command.Name, argv[1]) != 0)
			continue;
		if (argc > 2 && (!strcmp(argv[2], "--help") || !strcmp(argv[2], "-h")))
		{
			printf("Usage: prismora-scene %s\n", command.Help);
			return SCENE_TOOL_OK;
		}
		return command.Run(argc - 2, argv + 2);
	}
	fprintf(stderr, "prismora-scene: unknown command \"%s\"\n", argv[1]);
	printUsage(stderr);
	return SCENE_TOOL_INVALID;
}
