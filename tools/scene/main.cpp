// prismora-scene: makes, lists and changes scene documents from the command line.
#include "tools/common/CManualPage.h"
#include "tools/scene/SceneCommands.h"

#include <cstdio>
#include <cstring>

using namespace prismora;

namespace
{

void printUsage(FILE* out)
{
	fputs(CManualPage::formatHelp(getSceneManual(), 0, true).c_str(), out);
}

} // namespace

int main(int argc, char** argv)
{
	// Every later test reads argv[1], so a call without arguments has to end here.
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
	// The table has no count; an entry with a null Name ends it.
	for (const SSceneCommand* command = getSceneCommands(); command->Name; ++command)
	{
		if (strcmp(command->Name, argv[1]) != 0)
			continue;
		// Help is caught only directly after the command name; anywhere later it reaches Run as an
		// ordinary argument.
		if (argc > 2 && (!strcmp(argv[2], "--help") || !strcmp(argv[2], "-h")))
		{
			// Name is not printed with Details, so that text must carry the command name itself.
			if (command->Details)
				printf("Usage: prismora-scene %s\n", command->Details);
			else
				printf("Usage: prismora-scene %s %s\n      %s\n", command->Name, command->Arguments, command->Help);
			return SCENE_TOOL_OK;
		}
		// Run sees only what follows the command name: for "prismora-scene x a b", argc 4 becomes
		// 2 and its argv[0] is "a".
		return command->Run(argc - 2, argv + 2);
	}
	fprintf(stderr, "prismora-scene: unknown command \"%s\"\n", argv[1]);
	printUsage(stderr);
	return SCENE_TOOL_INVALID;
}
