#ifndef PRISMORA_C_SCENE_JSON_CONDITIONS_H
#define PRISMORA_C_SCENE_JSON_CONDITIONS_H

#include "authoring/CSceneJsonProperties.h"

#include <functional>
#include <map>
#include <string>

namespace prismora
{

//! Which members of a class's set exist only under a condition, and which: found by trying the class,
//! not written down, so the format reference cannot drift from the classes.
/** A new object's player set (the one the player's own editor fields show) lacks some members; each
boolean and each value of each closed enumeration the set shows is set in turn on a new object, and the
members that then appear exist under that value. Where a member needs two such values (a colour shown
once a flag is set that another flag shows), the values a first one reveals are tried on top of it. */
class CSceneJsonConditions
{
public:
	//! A new object of the class, as the functions that read and write its attributes.
	struct SObject
	{
		CSceneJsonProperties::SerializeFunction Serialize;
		CSceneJsonProperties::DeserializeFunction Deserialize;
		//! Drops the object.
		std::function<void()> Release;
	};
	typedef std::function<SObject()> MakeFunction;

	//! Member name → its condition as the reference writes it (`"Draw Text": true`); members shown in
	//! every state are not listed; members shown under none of the values tried are given as "".
	static std::map<std::string, std::string> find(const MakeFunction& make, CSceneJsonContext& context);
};

} // namespace prismora

#endif
