// prismora-scene check SCENE.json|DOCUMENT: what would silently do nothing in play.
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CSceneChecker.h"
#include "document/CGameFile.h"
#include "platform/CPosixReadFile.h"

#include <cstdio>
#include <cstring>

using namespace irr;

namespace prismora
{

// printUsageError() puts "Usage: prismora-scene " in front of this text, which is why it begins
// with the bare subcommand and indents the lines after it.
const char* const CHECK_USAGE =
	"check SCENE.json|DOCUMENT|GAME [--json]\n"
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

//! The document a file holds: the whole of a bare document, the appended one of a published game.
bool readDocument(IrrlichtDevice* device, const char* path, std::vector<u8>& bytes, std::string& reason)
{
	core::stringc why;
	io::IReadFile* file = CPosixReadFile::open(path, &why);
	if (!file)
	{
		reason = std::string("cannot read it: ") + why.c_str();
		return false;
	}
	SPlayerSettings settings;
	// Fills settings as well as naming the kind, and openDocument() needs both, so this call must
	// come first.
	const E_GAME_FILE_KIND kind = CGameFile::examine(file, settings);
	io::IReadFile* document = kind == GAME_FILE_PUBLISHED || kind == GAME_FILE_DOCUMENT
		? CGameFile::openDocument(file, settings, device->getFileSystem())
		: 0;
	// The document is read after this, so it has to keep its own hold on the file if it still
	// needs it.
	file->drop();
	if (!document)
	{
		reason = "neither a scene document nor a published game";
		return false;
	}
	bytes.resize(static_cast<size_t>(document->getSize()));
	document->seek(0);
	// An empty document skips the read, as there is no buffer to fill. A short read counts as a
	// failure.
	const bool read = bytes.empty() || document->read(bytes.data(), static_cast<u32>(bytes.size())) == static_cast<s32>(bytes.size());
	document->drop();
	if (!read)
		reason = "read error";
	return read;
}

} // namespace

int runCheck(int argc, char** argv)
{
	const char* input = 0;
	bool asJson = false;
	// Counting from 0 means argv must begin after the subcommand's name. The first argument
	// without a leading '-' is the input; a second one, or an unknown option, ends in the usage
	// message.
	for (int i = 0; i < argc; ++i)
	{
		if (!strcmp(argv[i], "--json"))
			asJson = true;
		else if (!input && argv[i][0] != '-')
			input = argv[i];
		else
		{
			CSceneToolFiles::printUsageError("check", CSceneToolFiles::describeUnexpected(argc, argv, i), CHECK_USAGE);
			return SCENE_TOOL_INVALID;
		}
	}
	if (!input)
	{
		CSceneToolFiles::printUsageError("check", "no JSON scene or document given", CHECK_USAGE);
		return SCENE_TOOL_INVALID;
	}
	// Two devices: the compile's stand-in textures must not count as the document's.
	IrrlichtDevice* compileDevice = CSceneToolFiles::createDevice();
	IrrlichtDevice* checkDevice = CSceneToolFiles::createDevice();
	std::vector<CSceneChecker::SFinding> findings;
	std::string reason;
	// Either device may be null here, so both are tested before use and again before being
	// dropped.
	bool good = compileDevice && checkDevice;
	if (!good)
		reason = "no Irrlicht device";
	else if (CSceneToolFiles::isJsonPath(input))
		good = CSceneChecker::checkJsonFile(compileDevice, checkDevice, input, findings, reason);
	else
	{
		std::vector<u8> bytes;
		// The check runs only if reading succeeded; otherwise reason keeps the reader's message.
		// The input's folder is passed along so that files beside it can be found.
		good = readDocument(checkDevice, input, bytes, reason) &&
			CSceneChecker::checkDocument(checkDevice, bytes, CSceneToolFiles::folderOf(input), findings, reason);
	}
	if (compileDevice)
		compileDevice->drop();
	if (checkDevice)
		checkDevice->drop();
	// Covers an input that could not be checked at all. Errors found inside a scene are findings
	// and are counted below.
	if (!good)
	{
		fprintf(stderr, "prismora-scene check: %s: %s\n", input, reason.c_str());
		return SCENE_TOOL_INVALID;
	}
	// Findings go to stdout and the summary to stderr, so an editor reading --json gets nothing
	// but JSON.
	if (asJson)
		fputs(CSceneChecker::toJson(findings).c_str(), stdout);
	else
		for (const CSceneChecker::SFinding& finding : findings)
			printf("%s\n", CSceneChecker::toText(finding).c_str());
	// Whatever is not an error is counted as a warning: 5 findings with 2 errors are reported as 3
	// warnings.
	const u32 errors = CSceneChecker::countErrors(findings);
	fprintf(stderr, "prismora-scene check: %s: %u errors, %u warnings\n", input, errors,
		static_cast<u32>(findings.size()) - errors);
	// Warnings alone still end in success, so a script can stop on errors only.
	return errors ? 1 : SCENE_TOOL_OK;
}

} // namespace prismora
