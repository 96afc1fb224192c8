#ifndef PRISMORA_C_SCENE_JSON_ACTIONS_H
#define PRISMORA_C_SCENE_JSON_ACTIONS_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

class CPMActionHandler;
class IPMAction;

//! Action lists in the text scene format: a JSON array of actions, each an object with "type" (the name of
//! its row in the action table without "CPMAction", e.g. "SetOrChangeAVariable") and its attributes.
/** Lists travel inside attribute sets as binary attributes behind the "PMAL" marker; a list attribute
holding only the marker is "no list" and reads as JSON null. Nested lists (If, CloneSceneNode, Shoot) are
attributes of their action and so nested arrays. */
class CSceneJsonActions
{
public:
	static const char* const LIST_MARKER;

	//! An action-list attribute's bytes as JSON (an array, or null for no list).
	static SceneJson listToJson(const std::vector<irr::u8>& bytes, CSceneJsonContext& context, const std::string& path);
	//! The bytes of an action-list attribute for an array (or null). False after an error.
	static bool listFromJson(const SceneJson& value, std::vector<irr::u8>& bytes, CSceneJsonContext& context,
		const std::string& path);

	static SceneJson actionToJson(IPMAction* action, CSceneJsonContext& context, const std::string& path);
	//! A new action (one reference for the caller) made from its JSON object, or 0 after an error.
	static IPMAction* actionFromJson(const SceneJson& value, const CPMActionHandler* list, CSceneJsonContext& context,
		const std::string& path);

	//! The type name of an action type id ("If"), or 0.
	static const char* getTypeName(irr::s32 type);
	//! The type id of a name, -1 when no row has it.
	static irr::s32 findType(const std::string& name);
	//! Every type name, for messages.
	static std::string listTypeNames();
};

} // namespace prismora

#endif
