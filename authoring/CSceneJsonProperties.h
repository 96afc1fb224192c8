#ifndef PRISMORA_C_SCENE_JSON_PROPERTIES_H
#define PRISMORA_C_SCENE_JSON_PROPERTIES_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace prismora
{

//! A class's document-mode attribute set: what the text format writes for one node, behavior or action.
/** The set is the class's own: the player-mode set with the document fields (VEXEL_EARWF_DOCUMENT_FIELDS),
joined by the names of the full set (with VEXEL_EARWF_FULL_ATTRIBUTES as well) that the first lacks.
Reading applies the full set first and the player set last, each time over the object's current values,
so a member the JSON leaves out keeps the value the object has. */
class CSceneJsonProperties
{
public:
	//! Options flags of the two sets. Both show every state's attributes (VEXEL_EARWF_EVERY_FIELD): what a
	//! member means may depend on the others, whether it may be there does not.
	static const irr::s32 PLAYER_FLAGS;
	static const irr::s32 FULL_FLAGS;

	//! Writes the attributes of an object into its set (Irrlicht's serializeAttributes signature).
	typedef std::function<void(irr::io::IAttributes*, irr::io::SAttributeReadWriteOptions*)> SerializeFunction;
	//! Reads them back (deserializeAttributes).
	typedef std::function<void(irr::io::IAttributes*, irr::io::SAttributeReadWriteOptions*)> DeserializeFunction;

	//! Members for the object's set into object; names in skip are left out.
	static void toJson(const SerializeFunction& serialize, SceneJson& object, CSceneJsonContext& context,
		const std::string& path, const std::set<std::string>& skip);
	//! Applies the members of object (except those in reserved) to the object. False after an error.
	static bool fromJson(const SceneJson& object, const SerializeFunction& serialize,
		const DeserializeFunction& deserialize, CSceneJsonContext& context, const std::string& path,
		const std::set<std::string>& reserved);
	//! A Markdown table of the object's members as toJson writes them now (name, JSON form, values, and
	//! the condition a member exists under, from conditions: member name → condition).
	static std::string describe(const SerializeFunction& serialize, CSceneJsonContext& context,
		const std::set<std::string>& skip, const std::map<std::string, std::string>& conditions);
};

} // namespace prismora

#endif
