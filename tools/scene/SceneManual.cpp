/*
 * Holds the one table of subcommands and builds the manual page from it, so a new entry reaches
 * both the command list and the page without a second edit. Callers walk the table through
 * getSceneCommands until they meet an entry with a null name. The page is made once, on the first
 * call of getSceneManual, from the same rows plus some fixed text.
 */
#include "tools/scene/SceneCommands.h"

namespace prismora
{

namespace
{
// Subcommands, one entry each; add new ones here.
const SSceneCommand COMMANDS[] = {
	{ "info", "DOCUMENT [--json]", "what a document or a published game holds", runInfo,
		"info DOCUMENT [--json]\n"
		"      Shows what a scene document or a published game holds: the settings record (of a game), the\n"
		"      document's settings, script, scenes, node trees with their behaviors and actions, and embedded\n"
		"      files, then what the reader skipped or could not read. --json prints the same as JSON. A damaged\n"
		"      document is shown as far as it reads, with where reading stopped, and exits 0 (\"complete\" is\n"
		"      false in --json); a file that cannot be read exits 1; one that holds no document exits 2, its\n"
		"      reason on standard error (and, with --json, the view on standard output all the same)." },
	{ "check", "SCENE.json|DOCUMENT|GAME [--json]", "what would silently do nothing in play", runCheck, CHECK_USAGE },
	{ "import-mesh", "MODEL -o OUTPUT.vxl|PART.json [--range NAME:FIRST-LAST ...] [--texture IMAGE]",
		"a model as a document or a part", runImportMesh, IMPORT_MESH_USAGE },
	{ "new-panorama", "FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json", "a panorama scene from six images",
		runNewPanorama,
		"new-panorama FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json\n"
		"      A document whose start scene is a panorama of the six images (embedded), or that scene as a part." },
	{ "compile", "SCENE.json -o DOCUMENT [--no-check]", "the document a JSON scene (or part) describes", runCompile,
		"compile SCENE.json -o DOCUMENT [--no-check]\n"
		"      Makes the document a JSON scene (or a part of nodes or scenes) describes, with its parts, imports,\n"
		"      script and embedded files. Prints what `check` finds as warnings; errors (a syntax error at\n"
		"      FILE:LINE:COLUMN, a member or value that is not valid, a mesh index past its buffer's vertices)\n"
		"      name their JSON path and write nothing. The same JSON gives the same bytes. --no-check leaves\n"
		"      the checks out (what compiling itself notices is still said)." },
	{ "decompile", "DOCUMENT -o SCENE.json [--inline-mesh-limit BYTES]", "the document as JSON, embedded files beside it",
		runDecompile,
		"decompile DOCUMENT -o SCENE.json [--inline-mesh-limit BYTES]\n"
		"      Writes the document as JSON, its embedded files to files/ and meshes larger than BYTES (default\n"
		"      4096) to meshes/ beside it. Compiling the JSON gives the document back." },
	{ "watch", "SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]", "plays the scene, compiles it again on every save",
		runWatch,
		"watch SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]\n"
		"      Compiles the scene, plays it with prismora-player --reload-on-change, and compiles it again\n"
		"      whenever the JSON, its parts and imports, its script or its files change; the player reloads\n"
		"      each good document in place. A failed compile is shown and the game plays on." },
	{ "format-reference", "", "prints the reference of the JSON format (docs/scene-format.md)", runFormatReference,
		"format-reference\n"
		"      Prints the reference of the JSON scene format, made from the node, behavior and action tables\n"
		"      (docs/scene-format.md)." },
	{ 0, 0, 0, 0, 0 }
};

// Fills the page from the fixed texts and one row for each subcommand. The Details text is not
// copied into the page, so longer help has to be read from the table itself.
SManualPage makeManual()
{
	SManualPage page;
	page.Name = "prismora-scene";
	page.Summary = "make, list and change scene documents";
	page.Synopsis = { "prismora-scene COMMAND [ARGUMENTS]" };
	page.TableTitle = "COMMANDS";
	page.TableHeading = "Commands:";
	// Stops at the null name of the closing entry, not at an array size. That entry must stay
	// last: one placed after it would not be listed, and without it the loop would run past the
	// array. Rows keep the table's order.
	for (const SSceneCommand* command = COMMANDS; command->Name; ++command)
		page.Table.push_back({ command->Name, command->Arguments, command->Help, " " });
	// These numbers repeat the values of E_SCENE_TOOL_EXIT as text, so a change there has to be
	// made here as well.
	page.Notes = "Exit codes: 0 done, 1 an input could not be read, 2 an input or the command line is not valid.\n"
				 "Nothing is written when a command fails.";
	// Adjacent literals join into one string, so this is a single section; a comma between them
	// would make two.
	page.ManualSections = { "FILES\nscene-tool.md and scene-format.md in the documentation (/usr/share/doc/prismora-player) "
							"describe the commands and the JSON format." };
	page.SeeAlso = { "prismora-player(1)", "prismora-publish(1)" };
	return page;
}
} // namespace

// The array lives as long as the program and is not the caller's to free. Some entries copy usage
// pointers defined in other source files, so the table may be filled during start-up; call this
// from main onwards, because another file's static initialiser could still find it zeroed and take
// it for empty.
const SSceneCommand* getSceneCommands()
{
	return COMMANDS;
}

const SManualPage& getSceneManual()
{
	// A local static is built on the first call and, since C++11, by one thread even if several
	// arrive together. Later calls return the same object, so the reference stays valid.
	static const SManualPage page = makeManual();
	return page;
}

} // namespace prismora
