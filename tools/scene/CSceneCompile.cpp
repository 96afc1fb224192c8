/*
 * Turns a JSON scene into document bytes on a device the caller keeps. Parsing and compiling share
 * one context, which collects errors and the files read, while an importer attached to it handles
 * model files. The outcome, good or failed, comes back in one SSceneCompile.
 */
#include "tools/scene/CSceneCompile.h"

#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CModelImporter.h"
#include "authoring/CSceneJsonDocument.h"

#include <algorithm>

using namespace irr;

namespace prismora
{

SSceneCompile::SSceneCompile() : Good(false), Code(SCENE_TOOL_UNREADABLE)
{
}

SSceneCompile CSceneCompile::compile(const std::string& input, IrrlichtDevice* device)
{
	SSceneCompile result;
	// Recorded before parsing, so even a failed compile names its input.
	result.Files.push_back(input);
	// A model file may have changed since the last compile on this device.
	device->getSceneManager()->getMeshCache()->clear();
	CSceneJsonContext context(device, CSceneToolFiles::folderOf(input));
	// {"import": "MODEL"} entries bring models in through Irrlicht's loaders.
	CModelImporter* importer = new CModelImporter(device);
	context.setImporter(importer);
	SceneJson json;
	result.Good = CSceneJsonDocument::parseFile(input, json, context) &&
		CSceneJsonDocument::compile(json, result.Bytes, context);
	result.ImportWarnings = importer->getWarnings();
	std::vector<std::string> files = context.getFilesRead();
	files.insert(files.end(), importer->getFilesRead().begin(), importer->getFilesRead().end());
	// Keeps the first mention of each file and its order, so the input stays in front.
	for (const std::string& file : files)
		if (std::find(result.Files.begin(), result.Files.end(), file) == result.Files.end())
			result.Files.push_back(file);
	if (result.Good)
	{
		result.Code = SCENE_TOOL_OK;
		CSceneChecker::addCompileFindings(context, result.Findings);
	}
	else
	{
		result.Code = context.getFault() == CSceneJsonContext::FAULT_UNREADABLE ? SCENE_TOOL_UNREADABLE
																				 : SCENE_TOOL_INVALID;
		result.Errors = context.getErrors();
		// A compile may fail with some bytes already produced; clearing them keeps callers from
		// using part of a document.
		result.Bytes.clear();
	}
	// Detached first, so the context is not left pointing at an importer that has been released.
	context.setImporter(0);
	importer->drop();
	return result;
}

} // namespace prismora
