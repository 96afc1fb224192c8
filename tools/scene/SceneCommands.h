#ifndef PRISMORA_SCENE_COMMANDS_H
#define PRISMORA_SCENE_COMMANDS_H

// The subcommands of prismora-scene. Each lives in a source file of its own and is listed once in the
// table in main.cpp, from which dispatch and the usage text come.

#include "tools/common/SManualPage.h"

namespace prismora
{

//! Exit codes every subcommand keeps: documented in the usage text.
enum E_SCENE_TOOL_EXIT
{
	SCENE_TOOL_OK = 0,
	SCENE_TOOL_UNREADABLE = 1, //!< an input could not be read
	SCENE_TOOL_INVALID = 2     //!< an input was read but is not valid (or the command line is not)
};

//! One subcommand: its name, what follows it, what it does (each '\n' starts a continuation line), its own
//! help for `prismora-scene COMMAND --help` (the usage line first; 0 for the line and what it does), and
//! the function that runs it with the arguments after the subcommand's name.
struct SSceneCommand
{
	const char* Name;
	const char* Arguments;
	const char* Help;
	int (*Run)(int argc, char** argv);
	const char* Details;
};

//! Every subcommand, ending with an entry of null name; dispatch, --help and the manual page come from it.
const SSceneCommand* getSceneCommands();
//! prismora-scene's --help and manual page.
const SManualPage& getSceneManual();

//! info DOCUMENT [--json]: a document's or a published game's content and what could not be read.
int runInfo(int argc, char** argv);
//! "info DOCUMENT [--json]", for its error messages.
extern const char* const INFO_USAGE;
//! prismora-scene import-mesh: CommandImportMesh.cpp.
int runImportMesh(int argc, char** argv);
extern const char* const IMPORT_MESH_USAGE;
//! prismora-scene new-panorama: CommandNewPanorama.cpp.
int runNewPanorama(int argc, char** argv);
//! check SCENE.json|DOCUMENT [--json]: CommandCheck.cpp.
int runCheck(int argc, char** argv);
extern const char* const CHECK_USAGE;
int runCompile(int argc, char** argv);
int runDecompile(int argc, char** argv);
int runFormatReference(int argc, char** argv);
//! prismora-scene watch: CommandWatch.cpp.
int runWatch(int argc, char** argv);
extern const char* const WATCH_USAGE;

} // namespace prismora

#endif
