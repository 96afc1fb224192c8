#ifndef PRISMORA_C_SCENE_JSON_ATTRIBUTES_H
#define PRISMORA_C_SCENE_JSON_ATTRIBUTES_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <set>
#include <string>

namespace prismora
{

//! The one mapping between Irrlicht attribute sets and JSON objects, used for every node, behavior and
//! action: each attribute becomes a member under its name, its value in the JSON form of its type.
/** Numbers stay numbers (floats that are not finite as "nan", "inf", "-inf"), booleans booleans,
enumerations their literal names, SColor "#AARRGGBB", vectors, boxes, rectangles and matrices arrays of
numbers, textures their names. Binary attributes that hold a record behind a marker become structured
JSON: action lists arrays of actions, static meshes mesh objects (or side files); other binary data a
hexadecimal string. Reading checks every member against the type of the attribute it replaces. */
class CSceneJsonAttributes
{
public:
	//! Members for every attribute of the set, in its order; names in skip are left out.
	static void toJson(irr::io::IAttributes* attributes, SceneJson& object, CSceneJsonContext& context,
		const std::string& path, const std::set<std::string>& skip);
	//! Writes each member of object over the attribute of that name in base (which holds the current
	//! values and so the types). A member without an attribute, a value of the wrong type or an
	//! enumeration literal outside its list is an error at its path; members named in reserved are the
	//! caller's. False when anything failed.
	//! With deferred given, a literal outside an enumeration's current list is not an error but kept there
	//! (the list may grow once other members are applied: animation ranges once the mesh is set).
	static bool fromJson(const SceneJson& object, irr::io::IAttributes* base, CSceneJsonContext& context,
		const std::string& path, const std::set<std::string>& reserved, SceneJson* deferred = 0);

	//! The JSON form of one attribute type, for messages and the format reference ("[x, y, z]").
	static const char* describeType(irr::io::E_ATTRIBUTE_TYPE type);
	//! A JSON pointer path with one more key, escaped.
	static std::string child(const std::string& path, const std::string& key);
	static std::string child(const std::string& path, size_t index);

	//! Float helpers shared with the other tables of the format.
	static SceneJson floatToJson(irr::f32 value);
	static bool floatFromJson(const SceneJson& value, irr::f32& out);
	//! "#AARRGGBB".
	static std::string colorToJson(irr::video::SColor color);
	static bool colorFromJson(const SceneJson& value, irr::video::SColor& out);
	//! A JSON array of n floats into out; false when it is not one.
	static bool floatsFromJson(const SceneJson& value, irr::f32* out, irr::u32 n);
	//! Bytes as lower-case hexadecimal, and back.
	static std::string toHex(const irr::u8* bytes, size_t n);
	static bool fromHex(const std::string& text, std::vector<irr::u8>& out);
	//! A short JSON rendering of a value for messages.
	static std::string show(const SceneJson& value);

private:
	static SceneJson valueToJson(irr::io::IAttributes* attributes, irr::s32 index, CSceneJsonContext& context,
		const std::string& path);
	static bool valueFromJson(const SceneJson& value, irr::io::IAttributes* base, irr::s32 index,
		CSceneJsonContext& context, const std::string& path, bool& deferred);
};

} // namespace prismora

#endif
