#include "tools/scene/SceneCommands.h"

namespace prismora
{

namespace
{
// Subcommands, one entry each; add new ones here.
const SSceneCommand COMMANDS[] = {
	{ "info", "DOCUMENT [--json]",
		"Shows what a scene document or a published game holds: the settings record (of a game), the\n"
		"document's settings, script, scenes, node trees with their behaviors and actions, and embedded\n"
		"files, then what the reader skipped or could not read. --json prints the same as JSON. A damaged\n"
		"document is shown as far as it reads, with where reading stopped, and exits 0 (\"complete\" is\n"
		"false in --json); a file that cannot be read exits 1; one that holds no document exits 2, its\n"
		"reason on standard error (and, with --json, the view on standard output all the same).",
		runInfo },
	{ "import-mesh", "MODEL -o OUTPUT.vxl|PART.json [--range NAME:FIRST-LAST ...] [--texture IMAGE]",
		"a model as a document or a part", runImportMesh },
	{ "new-panorama", "FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json", "a panorama scene from six images",
		runNewPanorama },
	{ "compile", "SCENE.json -o DOCUMENT", "the document a JSON scene (or part) describes", runCompile },
	{ "decompile", "DOCUMENT -o SCENE.json", "the document as JSON, embedded files beside it", runDecompile },
	{ "watch", "SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]", "plays the scene, compiles it again on every save", runWatch },
	{ "format-reference", "", "prints the reference of the JSON format (docs/scene-format.md)", runFormatReference },
	{ 0, 0, 0, 0 }
};

SManualPage makeManual()
{
	SManualPage page;
	page.Name = "prismora-scene";
	page.Summary = "make, list and change scene documents";
	page.Synopsis = { "prismora-scene COMMAND [ARGUMENTS]" };
	page.TableTitle = "COMMANDS";
	page.TableHeading = "Commands:";
	for (const SSceneCommand* command = COMMANDS; command->Name; ++command)
		page.Table.push_back({ command->Name, command->Arguments, command->Help, " " });
	page.Notes = "Exit codes: 0 done, 1 an input could not be read, 2 an input or the command line is not valid.\n"
				 "Nothing is written when a command fails.";
	page.ManualSections = { "FILES\nscene-tool.md and scene-format.md in the documentation (/usr/share/doc/prismora-player) "
							"describe the commands and the JSON format." };
	page.SeeAlso = { "prismora-player(1)", "prismora-publish(1)" };
	return page;
}
} // namespace

const SSceneCommand* getSceneCommands()
{
	return COMMANDS;
}

const SManualPage& getSceneManual()
{
	static const SManualPage page = makeManual();
	return page;
}

} // namespace prismora
