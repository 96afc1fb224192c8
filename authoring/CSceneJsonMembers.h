#ifndef PRISMORA_C_SCENE_JSON_MEMBERS_H
#define PRISMORA_C_SCENE_JSON_MEMBERS_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Reading the members of a JSON object of the scene format, each reported at its JSON path. The readers
//! leave the target unchanged when the member is absent and return false (with the error on the context)
//! for a value of the wrong type.
class CSceneJsonMembers
{
public:
	//! Reports an invalid value at path.
	static void fail(CSceneJsonContext& context, const std::string& path, const std::string& message);
	//! True when value is an object whose members are all among names; otherwise each stray one is reported.
	static bool checkMembers(const SceneJson& value, const std::vector<std::string>& names, CSceneJsonContext& context,
		const std::string& path);

	static bool readInt(const SceneJson& object, const char* key, irr::s32& out, CSceneJsonContext& context,
		const std::string& path);
	static bool readFloat(const SceneJson& object, const char* key, irr::f32& out, CSceneJsonContext& context,
		const std::string& path);
	static bool readBool(const SceneJson& object, const char* key, bool& out, CSceneJsonContext& context,
		const std::string& path);
	static bool readString(const SceneJson& object, const char* key, irr::core::stringc& out,
		CSceneJsonContext& context, const std::string& path);
	static bool readColor(const SceneJson& object, const char* key, irr::video::SColor& out,
		CSceneJsonContext& context, const std::string& path);
	static bool readVector(const SceneJson& object, const char* key, irr::core::vector3df& out,
		CSceneJsonContext& context, const std::string& path);
};

} // namespace prismora

#endif
