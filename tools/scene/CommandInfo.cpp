// prismora-scene info: what a document or a published game holds, and what of it could not be read.
#include "tools/scene/SceneCommands.h"

#include "authoring/CDocumentOverview.h"
#include "platform/CPosixReadFile.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace irr;

namespace prismora
{

const char* const INFO_USAGE = "info DOCUMENT [--json]";

int runInfo(int argc, char** argv)
{
	const c8* path = 0;
	bool asJson = false;
	for (int i = 0; i < argc; ++i)
	{
		if (!strcmp(argv[i], "--json"))
			asJson = true;
		else if (argv[i][0] == '-' && argv[i][1] != 0)
		{
			fprintf(stderr, "prismora-scene info: unknown option \"%s\"\nUsage: %s\n", argv[i], INFO_USAGE);
			return SCENE_TOOL_INVALID;
		}
		else if (!path)
			path = argv[i];
		else
		{
			fprintf(stderr, "prismora-scene info: one document at a time (\"%s\" and \"%s\")\n", path, argv[i]);
			return SCENE_TOOL_INVALID;
		}
	}
	if (!path)
	{
		fprintf(stderr, "prismora-scene info: no document given\nUsage: %s\n", INFO_USAGE);
		return SCENE_TOOL_INVALID;
	}
	core::stringc reason;
	io::IReadFile* file = CPosixReadFile::open(path, &reason);
	if (!file)
	{
		fprintf(stderr, "prismora-scene info: cannot read %s: %s\n", path, reason.c_str());
		return SCENE_TOOL_UNREADABLE;
	}
	// The player's own reader on a device that draws nothing: what is shown is what the player would read.
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
	{
		file->drop();
		fprintf(stderr, "prismora-scene info: no device to read %s with\n", path);
		return SCENE_TOOL_UNREADABLE;
	}
	SDocumentOverview overview;
	CDocumentOverview::read(device, file, overview);
	file->drop();
	const std::string text = asJson ? CDocumentOverview::toJson(overview) : CDocumentOverview::toText(overview);
	device->drop();
	if (!overview.hasDocument())
	{
		// What there is to say goes to the error stream; --json still prints its record for tools.
		if (asJson)
			fputs(text.c_str(), stdout);
		std::string problems;
		for (const std::string& problem : overview.Problems)
			problems += (problems.empty() ? "" : "; ") + problem;
		fprintf(stderr, "prismora-scene info: %s: %s\n", path, problems.c_str());
		return SCENE_TOOL_INVALID;
	}
	fputs(text.c_str(), stdout);
	if (fflush(stdout) != 0)
	{
		fprintf(stderr, "prismora-scene info: cannot write the output\n");
		return SCENE_TOOL_UNREADABLE;
	}
	return SCENE_TOOL_OK;
}

} // namespace prismora
