#ifndef PRISMORA_C_SCENE_CHECKER_H
#define PRISMORA_C_SCENE_CHECKER_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Finds what a document holds that would silently do nothing in play: actions and behaviors naming
//! nodes, cameras, paths or scenes that are not there, textures, sounds and meshes that are neither
//! embedded nor files, triggers without actions, paths too short to follow, scripts calling pmb
//! functions that do not exist or registering handlers they never define, variables read but never set
//! or loaded, scenes nothing switches to.
/** It reads the JSON of a document as decompile writes it (every member there, nodes named by id), so a
JSON scene is compiled and decompiled first; what compiling itself noticed (a name that found nothing)
comes from the compile's context. */
class CSceneChecker
{
public:
	enum E_SEVERITY
	{
		SEVERITY_WARNING,
		SEVERITY_ERROR
	};

	//! One thing found: where (a JSON path, and the node when there is one) and what.
	struct SFinding
	{
		E_SEVERITY Severity;
		std::string Path;
		//! The node the path is in, when it is in one.
		bool InNode;
		std::string NodeName;
		irr::s32 NodeId;
		std::string Message;
	};

	//! Checks a document's JSON. script is the document's script text (its "script" member may name a side
	//! file); folder is where names of files that are not embedded are looked for (with a trailing '/', or
	//! "" for the working folder).
	static void check(const SceneJson& document, const std::string& script, const std::string& folder,
		std::vector<SFinding>& out);

	//! Checks a document's bytes: decompiles them (with device, a null device being enough) and checks
	//! the JSON; findings at a path out already holds are left out (what the compile said first stands).
	//! False, with the reason, when the bytes are no readable document.
	static bool checkDocument(irr::IrrlichtDevice* device, const std::vector<irr::u8>& bytes,
		const std::string& folder, std::vector<SFinding>& out, std::string& reason);
	//! Compiles a JSON scene file as `prismora-scene compile` does (with compileDevice; imports through the
	//! model importer), takes what the compile said, then checks the document made (with checkDevice,
	//! another device, so that the compile's stand-in textures are not taken for the document's). A
	//! compile that fails gives its errors as findings and no check. False, with the reason, when the file
	//! cannot be read or holds no JSON.
	static bool checkJsonFile(irr::IrrlichtDevice* compileDevice, irr::IrrlichtDevice* checkDevice,
		const std::string& path, std::vector<SFinding>& out, std::string& reason);
	//! The errors and warnings of a compile's context as findings: its warnings are errors here (what
	//! they name does nothing in play), its errors too.
	static void addCompileFindings(const CSceneJsonContext& context, std::vector<SFinding>& out);

	//! "error: PATH (node "NAME", id N): MESSAGE", one line.
	static std::string toText(const SFinding& finding);
	//! {"errors", "warnings", "findings": [{"severity", "path", "node", "id", "message"}]}.
	static std::string toJson(const std::vector<SFinding>& findings);
	//! How many findings are errors.
	static irr::u32 countErrors(const std::vector<SFinding>& findings);

	//! A member of a JSON object as text (strings, booleans, integers), "" when absent or of another type.
	static std::string memberText(const SceneJson& object, const char* member);
	//! An integer member, or fallback.
	static irr::s32 memberInt(const SceneJson& object, const char* member, irr::s32 fallback);
};

} // namespace prismora

#endif
