// prismora-scene compile SCENE.json -o DOCUMENT: the document a JSON scene file (or part) describes.
#include "tools/scene/CSceneCompile.h"
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CSceneChecker.h"

#include <cstdio>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// Turns a JSON scene into a document in three stages: parse the arguments, compile to bytes in
// memory, then write those bytes. A checking pass between the last two only adds warnings. The
// output path is not written until compiling has succeeded, so a scene with errors leaves an
// existing document as it was.
const char* const USAGE = "compile SCENE.json -o DOCUMENT [--no-check]";
} // namespace

int runCompile(int argc, char** argv)
{
	const char* input = 0;
	const char* output = 0;
	bool runChecks = true;
	for (int i = 0; i < argc; ++i)
	{
		// An -o with nothing after it fails this test and ends in the last branch as unexpected;
		// given twice, the later path wins.
		if (!strcmp(argv[i], "-o") && i + 1 < argc)
			output = argv[++i];
		else if (!strcmp(argv[i], "--no-check"))
			runChecks = false;
		else if (!input && argv[i][0] != '-')
			input = argv[i];
		else
		{
			CSceneToolFiles::printUsageError("compile", CSceneToolFiles::describeUnexpected(argc, argv, i), USAGE);
			return SCENE_TOOL_INVALID;
		}
	}
	if (!input || !output)
	{
		CSceneToolFiles::printUsageError("compile", !input ? "no JSON scene given" : "missing -o DOCUMENT: where to write the document", USAGE);
		return SCENE_TOOL_INVALID;
	}
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene compile: no Irrlicht device\n");
		return SCENE_TOOL_UNREADABLE;
	}
	const SSceneCompile result = CSceneCompile::compile(input, device);
	device->drop();
	for (const std::string& warning : result.ImportWarnings)
		fprintf(stderr, "prismora-scene compile: warning: %s\n", warning.c_str());
	if (!result.Good)
	{
		fprintf(stderr, "prismora-scene compile: %s: ", input);
		for (const std::string& error : result.Errors)
			fprintf(stderr, "%s\n", error.c_str());
		// The compiler chooses the exit code here, so unreadable and invalid input stay distinct.
		return result.Code;
	}
	const std::vector<u8>& bytes = result.Bytes;
	// What check finds, as warnings: the document is written all the same.
	std::vector<CSceneChecker::SFinding> findings = result.Findings;
	// The list starts with what compiling noticed, which is why --no-check still prints those
	// findings.
	std::string reason;
	// The compile's device is already dropped, so the check gets a fresh one; a null device skips
	// the check but not the writing.
	device = runChecks ? CSceneToolFiles::createDevice() : 0;
	if (device)
	{
		CSceneChecker::checkDocument(device, bytes, CSceneToolFiles::folderOf(input), findings, reason);
		device->drop();
	}
	for (CSceneChecker::SFinding& finding : findings)
	{
		finding.Severity = CSceneChecker::SEVERITY_WARNING;
		fprintf(stderr, "prismora-scene compile: %s\n", CSceneChecker::toText(finding).c_str());
	}
	std::vector<CSceneToolFiles::SOutput> files(1);
	files[0].Path = output;
	files[0].Bytes = bytes;
	if (!CSceneToolFiles::writeAll(files, reason))
	{
		fprintf(stderr, "prismora-scene compile: %s\n", reason.c_str());
		return SCENE_TOOL_UNREADABLE;
	}
	return SCENE_TOOL_OK;
}

} // namespace prismora
