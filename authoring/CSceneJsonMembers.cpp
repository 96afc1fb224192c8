/*
 * Checks the member names of a JSON object and copies single members into typed variables. The
 * readers share one contract: an absent key returns true and leaves the output as it was, so the
 * caller's initial value serves as the default. A present value that does not fit is reported
 * through fail, with the member's path and the offending value, and returns false. The readers do
 * not notice misspelled keys; only checkMembers reports those.
 */
#include "authoring/CSceneJsonMembers.h"

#include "authoring/CSceneJsonAttributes.h"

#include <algorithm>
#include <cstdint>

using namespace irr;

namespace prismora
{

typedef CSceneJsonAttributes A;

void CSceneJsonMembers::fail(CSceneJsonContext& context, const std::string& path, const std::string& message)
{
	context.fail(CSceneJsonContext::FAULT_INVALID, path, message);
}

bool CSceneJsonMembers::checkMembers(const SceneJson& value, const std::vector<std::string>& names, CSceneJsonContext& context,
	const std::string& path)
{
	if (!value.is_object())
	{
		fail(context, path, A::show(value) + " is of the wrong type: expected an object");
		return false;
	}
	// The loop goes on after an unknown member, so one call reports each of them instead of
	// stopping at the first.
	bool good = true;
	for (auto it = value.begin(); it != value.end(); ++it)
		if (std::find(names.begin(), names.end(), it.key()) == names.end())
		{
			std::string known;
			for (const std::string& name : names)
				known += (known.empty() ? "" : ", ") + name;
			fail(context, A::child(path, it.key()), "unknown field; the fields here are: " + known);
			good = false;
		}
	return good;
}

bool CSceneJsonMembers::readInt(const SceneJson& object, const char* key, s32& out, CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains(key))
		return true;
	const SceneJson& v = object[key];
	// A number written as 1.0 is stored as a float and refused here. The unsigned test catches
	// values too large for s64: 18446744073709551615 converts to -1, which would pass both signed
	// range tests.
	if (!v.is_number_integer() || v.get<s64>() < INT32_MIN || v.get<s64>() > INT32_MAX ||
		(v.is_number_unsigned() && v.get<u64>() > INT32_MAX))
	{
		fail(context, A::child(path, key), A::show(v) + " is of the wrong type: expected an integer");
		return false;
	}
	out = v.get<s32>();
	return true;
}

bool CSceneJsonMembers::readFloat(const SceneJson& object, const char* key, f32& out, CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains(key))
		return true;
	if (!A::floatFromJson(object[key], out))
	{
		fail(context, A::child(path, key), A::show(object[key]) + " is of the wrong type: expected a number");
		return false;
	}
	return true;
}

bool CSceneJsonMembers::readBool(const SceneJson& object, const char* key, bool& out, CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains(key))
		return true;
	if (!object[key].is_boolean())
	{
		fail(context, A::child(path, key), A::show(object[key]) + " is of the wrong type: expected true or false");
		return false;
	}
	out = object[key].get<bool>();
	return true;
}

bool CSceneJsonMembers::readString(const SceneJson& object, const char* key, core::stringc& out, CSceneJsonContext& context,
	const std::string& path)
{
	if (!object.contains(key))
		return true;
	if (!object[key].is_string())
	{
		fail(context, A::child(path, key), A::show(object[key]) + " is of the wrong type: expected a string");
		return false;
	}
	out = object[key].get<std::string>().c_str();
	return true;
}

bool CSceneJsonMembers::readColor(const SceneJson& object, const char* key, video::SColor& out, CSceneJsonContext& context,
	const std::string& path)
{
	if (!object.contains(key))
		return true;
	if (!A::colorFromJson(object[key], out))
	{
		fail(context, A::child(path, key), A::show(object[key]) + " is of the wrong type: expected a colour \"#AARRGGBB\"");
		return false;
	}
	return true;
}

bool CSceneJsonMembers::readVector(const SceneJson& object, const char* key, core::vector3df& out, CSceneJsonContext& context,
	const std::string& path)
{
	if (!object.contains(key))
		return true;
	// Passes X as the start of three floats, which relies on vector3df keeping X, Y and Z next to
	// each other in that order.
	if (!A::floatsFromJson(object[key], &out.X, 3))
	{
		fail(context, A::child(path, key), A::show(object[key]) + " is of the wrong type: expected [x, y, z]");
		return false;
	}
	return true;
}

} // namespace prismora
