#ifndef PRISMORA_C_SCENE_COMPILE_H
#define PRISMORA_C_SCENE_COMPILE_H

#include "authoring/CSceneChecker.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! What one compile of a JSON scene gave.
struct SSceneCompile
{
	SSceneCompile();

	bool Good;
	//! The tool's exit code for it (SCENE_TOOL_*).
	int Code;
	std::vector<irr::u8> Bytes;
	//! Every file the compile read or looked for, the JSON first.
	std::vector<std::string> Files;
	//! For a failed compile, what failed (the JSON path or file:line:column first), the first one first.
	std::vector<std::string> Errors;
	//! What the model importer warned about.
	std::vector<std::string> ImportWarnings;
	//! What compiling noticed that does nothing in play (a name that finds nothing, a missing texture).
	std::vector<CSceneChecker::SFinding> Findings;
};

//! The compile of `compile` and `watch`: a JSON scene (or part) to a document, through a device the caller
//! keeps (the fonts of overlays are rendered on it). Models are loaded afresh each time.
class CSceneCompile
{
public:
	static SSceneCompile compile(const std::string& input, irr::IrrlichtDevice* device);
};

} // namespace prismora

#endif
