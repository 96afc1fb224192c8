// prismora-scene check SCENE.json|DOCUMENT: what would silently do nothing in play.
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CModelImporter.h"
#include "authoring/CSceneChecker.h"
#include "authoring/CSceneJsonDocument.h"

#include <cstdio>
#include <cstring>

using namespace irr;

namespace prismora
{

const char* const CHECK_USAGE =
	"check SCENE.json|DOCUMENT [--json]\n"
	"      Reports what would silently do nothing in play, one line each, with its JSON path (and node name\n"
	"      and id): actions and behaviors naming nodes, cameras, paths or scenes that are not there, textures,\n"
	"      sounds and meshes neither embedded nor found beside the input, triggers without actions, paths of\n"
	"      fewer than two points, scripts calling pmb functions that do not exist or registering handlers no\n"
	"      script defines, variables read but never set or loaded, scenes that cannot be reached. A JSON scene\n"
	"      is compiled first (its compile errors are errors here). --json prints {\"errors\", \"warnings\",\n"
	"      \"findings\": [{\"severity\", \"path\", \"node\", \"id\", \"message\"}]} for editors.\n"
	"      Exit codes: 0 no errors (warnings may be), 1 errors, 2 the input is no JSON scene or document, or\n"
	"      the command line is not valid.";

namespace
{

//! A JSON scene compiled as compile does; its context's errors and warnings become findings. False when
//! the text is no JSON (the reason printed).
bool compileForCheck(IrrlichtDevice* device, const char* input, std::vector<u8>& bytes,
	std::vector<CSceneChecker::SFinding>& findings, bool& compiled)
{
	CSceneJsonContext context(device, CSceneToolFiles::folderOf(input));
	CModelImporter* importer = new CModelImporter(device);
	context.setImporter(importer);
	SceneJson json;
	const bool parsed = CSceneJsonDocument::parseFile(input, json, context);
	compiled = parsed && CSceneJsonDocument::compile(json, bytes, context);
	for (const std::string& warning : importer->getWarnings())
		findings.push_back({ CSceneChecker::SEVERITY_WARNING, std::string(), false, std::string(), -1, warning });
	context.setImporter(0);
	importer->drop();
	if (!parsed)
	{
		fprintf(stderr, "prismora-scene check: %s: %s", input, context.getReport().c_str());
		return false;
	}
	CSceneChecker::addCompileFindings(context, findings);
	return true;
}

} // namespace

int runCheck(int argc, char** argv)
{
	const char* input = 0;
	bool asJson = false;
	for (int i = 0; i < argc; ++i)
	{
		if (!strcmp(argv[i], "--json"))
			asJson = true;
		else if (!input && argv[i][0] != '-')
			input = argv[i];
		else
		{
			fprintf(stderr, "prismora-scene check: unexpected argument \"%s\"\nUsage: prismora-scene %s\n", argv[i], CHECK_USAGE);
			return SCENE_TOOL_INVALID;
		}
	}
	if (!input)
	{
		fprintf(stderr, "prismora-scene check: no scene given\nUsage: prismora-scene %s\n", CHECK_USAGE);
		return SCENE_TOOL_INVALID;
	}
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene check: no Irrlicht device\n");
		return SCENE_TOOL_INVALID;
	}
	std::vector<CSceneChecker::SFinding> findings;
	std::vector<u8> bytes;
	bool good = true;
	bool compiled = true;
	std::string reason;
	if (CSceneToolFiles::isJsonPath(input))
		good = compileForCheck(device, input, bytes, findings, compiled);
	else if (!CSceneToolFiles::readFile(input, bytes, reason))
	{
		fprintf(stderr, "prismora-scene check: cannot read %s: %s\n", input, reason.c_str());
		good = false;
	}
	device->drop();
	if (good && compiled)
	{
		// A device of its own: the compile's stand-in textures are not the document's.
		device = CSceneToolFiles::createDevice();
		good = device && CSceneChecker::checkDocument(device, bytes, CSceneToolFiles::folderOf(input), findings, reason);
		if (device)
			device->drop();
		if (!good)
			fprintf(stderr, "prismora-scene check: %s: %s\n", input, reason.c_str());
	}
	if (!good)
		return SCENE_TOOL_INVALID;
	if (asJson)
		fputs(CSceneChecker::toJson(findings).c_str(), stdout);
	else
		for (const CSceneChecker::SFinding& finding : findings)
			printf("%s\n", CSceneChecker::toText(finding).c_str());
	const u32 errors = CSceneChecker::countErrors(findings);
	fprintf(stderr, "prismora-scene check: %s: %u errors, %u warnings\n", input, errors,
		static_cast<u32>(findings.size()) - errors);
	return errors ? 1 : SCENE_TOOL_OK;
}

} // namespace prismora
