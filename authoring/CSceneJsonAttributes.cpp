/*
 * Turns Irrlicht attribute sets into JSON objects and back, with one JSON form per attribute type.
 * Reading is led by the attribute set, not by the JSON: fromJson looks each key up in a base set
 * that already holds the attributes, and valueFromJson accepts just the form that the attribute's
 * type asks for. Binary attributes are told apart by their first four bytes; action lists and
 * meshes go to their own converters, other data becomes hex digits. Errors are reported to the
 * context under a path built with child, and fromJson then carries on with the next field.
 */
#include "authoring/CSceneJsonAttributes.h"

#include "authoring/CSceneJsonActions.h"
#include "authoring/CSceneJsonMeshes.h"
#include "engine/CBinaryAttribute.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace irr;

namespace prismora
{

namespace
{
//! Number of floats of the array-shaped float types.
u32 floatCount(io::E_ATTRIBUTE_TYPE type)
{
	switch (type)
	{
	case io::EAT_VECTOR2D:
		return 2;
	case io::EAT_VECTOR3D:
		return 3;
	case io::EAT_COLORF:
	case io::EAT_QUATERNION:
	case io::EAT_PLANE:
	case io::EAT_LINE2D:
		return 4;
	case io::EAT_BBOX:
	case io::EAT_LINE3D:
		return 6;
	case io::EAT_TRIANGLE3D:
		return 9;
	case io::EAT_MATRIX:
		return 16;
	default:
		return 0;
	}
}

// The caller must provide at least n floats in a row; NaN and infinities come out as strings,
// through floatToJson.
SceneJson floatsToJson(const f32* values, u32 n)
{
	SceneJson array = SceneJson::array();
	for (u32 i = 0; i < n; ++i)
		array.push_back(CSceneJsonAttributes::floatToJson(values[i]));
	return array;
}

//! Integer arrays: position2d, rect, dimension2d.
bool intsFromJson(const SceneJson& value, s64* out, u32 n, s64 low, s64 high)
{
	// The length must match exactly. On false, out may already hold the leading numbers, so
	// callers use it after success only.
	if (!value.is_array() || value.size() != n)
		return false;
	for (u32 i = 0; i < n; ++i)
	{
		// A number written with a fraction, even 1.0, is refused.
		if (!value[i].is_number_integer())
			return false;
		// Read directly as s64, 18446744073709551615 would become -1 and pass for an s32. Anything
		// unsigned above high is turned into high + 1 instead, which the range test refuses; high
		// must therefore lie below the s64 maximum.
		const s64 v = value[i].is_number_unsigned() && value[i].get<u64>() > static_cast<u64>(high)
			? high + 1 : value[i].get<s64>();
		if (v < low || v > high)
			return false;
		out[i] = v;
	}
	return true;
}

//! Irrlicht 1.8's box, triangle and 3D line attributes ignore their typed setters; their text form is
//! read, so the numbers go as text with every digit a float needs.
void setNumbers(io::IAttributes* attributes, s32 index, const f32* values, u32 n)
{
	std::string text;
	for (u32 i = 0; i < n; ++i)
	{
		c8 number[32];
		// Nine significant digits bring a finite float back unchanged: 0.1f goes out as
		// 0.100000001.
		snprintf(number, sizeof(number), "%.9g", values[i]);
		text += (i ? ", " : "") + std::string(number);
	}
	attributes->setAttribute(index, text.c_str());
}

std::string binaryMarker(const std::vector<u8>& bytes)
{
	// Data shorter than four bytes gives an empty string, which cannot equal the list marker and
	// so is not taken for a list.
	return bytes.size() >= 4 ? std::string(reinterpret_cast<const char*>(bytes.data()), 4) : std::string();
}

std::vector<u8> getBinary(io::IAttributes* attributes, s32 index)
{
	// Two hex digits of text stand for one byte: "504d414c" has 8 characters and yields the 4
	// bytes of "PMAL".
	const u32 size = attributes->getAttributeAsString(index).size() / 2;
	std::vector<u8> bytes(size);
	if (size > 0)
		attributes->getAttributeAsBinaryData(index, bytes.data(), static_cast<s32>(size));
	return bytes;
}
} // namespace

// Extends a JSON Pointer path by one key. "~" and "/" have a meaning in such paths and are
// escaped: the key "a/b~c" is appended as "/a~1b~0c". Going character by character keeps the "~"
// of an escape from being escaped again.
std::string CSceneJsonAttributes::child(const std::string& path, const std::string& key)
{
	std::string escaped;
	for (char c : key)
		escaped += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
	return path + "/" + escaped;
}

std::string CSceneJsonAttributes::child(const std::string& path, size_t index)
{
	// Digits need no escaping.
	return path + "/" + std::to_string(index);
}

// JSON has no numbers for NaN and the infinities, so they are written as the strings that
// floatFromJson accepts.
SceneJson CSceneJsonAttributes::floatToJson(f32 value)
{
	if (std::isnan(value))
		return "nan";
	if (std::isinf(value))
		return value > 0 ? "inf" : "-inf";
	// Widening to double is exact, so narrowing it again in floatFromJson gives the same float.
	return static_cast<double>(value);
}

bool CSceneJsonAttributes::floatFromJson(const SceneJson& value, f32& out)
{
	if (value.is_number())
	{
		const double v = value.get<double>();
		// Tested as a double, before narrowing: 1e39 is beyond the largest float, about 3.4e38,
		// and is refused rather than stored. Numbers with more digits than a float has are
		// accepted and rounded.
		if (std::fabs(v) > std::numeric_limits<f32>::max())
			return false;
		out = static_cast<f32>(v);
		return true;
	}
	if (!value.is_string())
		return false;
	// The three spellings must match exactly; for other text the result is false and out stays as
	// it was.
	const std::string text = value.get<std::string>();
	if (text == "nan")
		out = std::numeric_limits<f32>::quiet_NaN();
	else if (text == "inf")
		out = std::numeric_limits<f32>::infinity();
	else if (text == "-inf")
		out = -std::numeric_limits<f32>::infinity();
	else
		return false;
	return true;
}

// Wants exactly n elements. A bad element stops the reading with the ones before it already in
// out, so callers pass a local array and set the attribute after success only.
bool CSceneJsonAttributes::floatsFromJson(const SceneJson& value, f32* out, u32 n)
{
	if (!value.is_array() || value.size() != n)
		return false;
	for (u32 i = 0; i < n; ++i)
		if (!floatFromJson(value[i], out[i]))
			return false;
	return true;
}

std::string CSceneJsonAttributes::colorToJson(video::SColor color)
{
	c8 text[16];
	// Always eight digits with alpha first, so opaque red is "#FFFF0000" and a fully transparent
	// colour keeps its leading zeros.
	snprintf(text, sizeof(text), "#%08X", color.color);
	return text;
}

bool CSceneJsonAttributes::colorFromJson(const SceneJson& value, video::SColor& out)
{
	if (!value.is_string())
		return false;
	const std::string text = value.get<std::string>();
	// "#" and eight digits; the short form without alpha is refused.
	if (text.size() != 9 || text[0] != '#')
		return false;
	u32 color = 0;
	for (size_t i = 1; i < text.size(); ++i)
	{
		const char c = text[i];
		const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
			: c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
		if (digit < 0)
			return false;
		// Each digit pushes the earlier ones up by four bits. After eight digits the first two
		// fill the top byte, the alpha, and the u32 is exactly full.
		color = color << 4 | static_cast<u32>(digit);
	}
	out.color = color;
	return true;
}

std::string CSceneJsonAttributes::toHex(const u8* bytes, size_t n)
{
	static const char digits[] = "0123456789abcdef";
	std::string text;
	text.reserve(n * 2);
	for (size_t i = 0; i < n; ++i)
	{
		// High half first, so the byte 0x4d becomes "4d", the order fromHex reads.
		text += digits[bytes[i] >> 4];
		text += digits[bytes[i] & 15];
	}
	return text;
}

// Accepts capital and small digits. Empty text succeeds with no bytes. An odd length leaves out
// untouched, while a bad digit leaves in it the bytes decoded so far.
bool CSceneJsonAttributes::fromHex(const std::string& text, std::vector<u8>& out)
{
	if (text.size() % 2)
		return false;
	out.clear();
	for (size_t i = 0; i < text.size(); i += 2)
	{
		int value = 0;
		for (size_t k = i; k < i + 2; ++k)
		{
			const char c = text[k];
			const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
				: c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
			if (digit < 0)
				return false;
			// For "4d": 4, then 4 * 16 + 13 = 77.
			value = value * 16 + digit;
		}
		out.push_back(static_cast<u8>(value));
	}
	return true;
}

// Shortens a value for an error message: up to 60 characters stay whole, while 61 or more become
// the first 57 and three dots, 60 again.
std::string CSceneJsonAttributes::show(const SceneJson& value)
{
	std::string text = value.dump();
	if (text.size() > 60)
		text = text.substr(0, 57) + "...";
	return text;
}

// Completes "expected ..." in the type error of valueFromJson, so each text must agree with the
// form read there. A newly supported type needs a case here, in valueToJson and in valueFromJson.
const char* CSceneJsonAttributes::describeType(io::E_ATTRIBUTE_TYPE type)
{
	switch (type)
	{
	case io::EAT_INT:
		return "an integer";
	case io::EAT_FLOAT:
		return "a number";
	case io::EAT_STRING:
		return "a string";
	case io::EAT_BOOL:
		return "true or false";
	case io::EAT_ENUM:
		return "one of the names listed";
	case io::EAT_COLOR:
		return "a colour \"#AARRGGBB\"";
	case io::EAT_COLORF:
		return "[r, g, b, a]";
	case io::EAT_VECTOR3D:
		return "[x, y, z]";
	case io::EAT_POSITION2D:
		return "[x, y] (integers)";
	case io::EAT_VECTOR2D:
		return "[x, y]";
	case io::EAT_RECT:
		return "[left, top, right, bottom] (integers)";
	case io::EAT_MATRIX:
		return "16 numbers";
	case io::EAT_QUATERNION:
		return "[x, y, z, w]";
	case io::EAT_BBOX:
		return "[minX, minY, minZ, maxX, maxY, maxZ]";
	case io::EAT_PLANE:
		return "[normalX, normalY, normalZ, distance]";
	case io::EAT_TRIANGLE3D:
		return "9 numbers";
	case io::EAT_LINE2D:
		return "[startX, startY, endX, endY]";
	case io::EAT_LINE3D:
		return "6 numbers";
	case io::EAT_STRINGWARRAY:
		return "an array of strings";
	case io::EAT_BINARY:
		return "hexadecimal bytes";
	case io::EAT_TEXTURE:
		return "a texture name";
	case io::EAT_DIMENSION2D:
		return "[width, height] (integers)";
	default:
		return "a value of an unsupported kind";
	}
}

// The element order chosen in each case is the one valueFromJson reads back; change the two
// together. The context and path are needed just for binary records, which have converters of
// their own.
SceneJson CSceneJsonAttributes::valueToJson(io::IAttributes* a, s32 index, CSceneJsonContext& context,
	const std::string& path)
{
	const io::E_ATTRIBUTE_TYPE type = a->getAttributeType(index);
	switch (type)
	{
	case io::EAT_INT:
		return a->getAttributeAsInt(index);
	case io::EAT_FLOAT:
		return floatToJson(a->getAttributeAsFloat(index));
	case io::EAT_STRING:
		return std::string(a->getAttributeAsString(index).c_str());
	case io::EAT_TEXTURE:
	{
		// Irrlicht's text for no texture is "0".
		const video::ITexture* texture = a->getAttributeAsTexture(index);
		// No texture becomes an empty string, for which valueFromJson requests no texture.
		return texture ? std::string(core::stringc(texture->getName().getPath()).c_str()) : std::string();
	}
	case io::EAT_BOOL:
		return a->getAttributeAsBool(index);
	case io::EAT_ENUM:
		return std::string(a->getAttributeAsEnumeration(index));
	case io::EAT_COLOR:
		return colorToJson(a->getAttributeAsColor(index));
	case io::EAT_COLORF:
	{
		const video::SColorf c = a->getAttributeAsColorf(index);
		const f32 v[4] = { c.r, c.g, c.b, c.a };
		return floatsToJson(v, 4);
	}
	case io::EAT_VECTOR3D:
	{
		const core::vector3df v = a->getAttributeAsVector3d(index);
		// Relies on X, Y and Z lying next to each other in the vector.
		return floatsToJson(&v.X, 3);
	}
	case io::EAT_VECTOR2D:
	{
		const core::vector2df v = a->getAttributeAsVector2d(index);
		return floatsToJson(&v.X, 2);
	}
	case io::EAT_POSITION2D:
	{
		const core::position2di p = a->getAttributeAsPosition2d(index);
		return SceneJson::array({ p.X, p.Y });
	}
	case io::EAT_RECT:
	{
		const core::rect<s32> r = a->getAttributeAsRect(index);
		return SceneJson::array({ r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y });
	}
	case io::EAT_DIMENSION2D:
	{
		const core::dimension2d<u32> d = a->getAttributeAsDimension2d(index);
		return SceneJson::array({ d.Width, d.Height });
	}
	case io::EAT_MATRIX:
	{
		const core::matrix4 m = a->getAttributeAsMatrix(index);
		// The 16 numbers go out in the matrix's memory order and are read back into it the same
		// way.
		return floatsToJson(m.pointer(), 16);
	}
	case io::EAT_QUATERNION:
	{
		const core::quaternion q = a->getAttributeAsQuaternion(index);
		const f32 v[4] = { q.X, q.Y, q.Z, q.W };
		return floatsToJson(v, 4);
	}
	case io::EAT_BBOX:
	{
		const core::aabbox3df b = a->getAttributeAsBox3d(index);
		const f32 v[6] = { b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z };
		return floatsToJson(v, 6);
	}
	case io::EAT_PLANE:
	{
		const core::plane3df p = a->getAttributeAsPlane3d(index);
		const f32 v[4] = { p.Normal.X, p.Normal.Y, p.Normal.Z, p.D };
		return floatsToJson(v, 4);
	}
	case io::EAT_TRIANGLE3D:
	{
		const core::triangle3df t = a->getAttributeAsTriangle3d(index);
		const f32 v[9] = { t.pointA.X, t.pointA.Y, t.pointA.Z, t.pointB.X, t.pointB.Y, t.pointB.Z, t.pointC.X, t.pointC.Y,
			t.pointC.Z };
		return floatsToJson(v, 9);
	}
	case io::EAT_LINE2D:
	{
		const core::line2df l = a->getAttributeAsLine2d(index);
		const f32 v[4] = { l.start.X, l.start.Y, l.end.X, l.end.Y };
		return floatsToJson(v, 4);
	}
	case io::EAT_LINE3D:
	{
		const core::line3df l = a->getAttributeAsLine3d(index);
		const f32 v[6] = { l.start.X, l.start.Y, l.start.Z, l.end.X, l.end.Y, l.end.Z };
		return floatsToJson(v, 6);
	}
	case io::EAT_STRINGWARRAY:
	{
		SceneJson array = SceneJson::array();
		const core::array<core::stringw> strings = a->getAttributeAsArray(index);
		for (u32 i = 0; i < strings.size(); ++i)
			array.push_back(std::string(core::stringc(strings[i]).c_str()));
		return array;
	}
	case io::EAT_BINARY:
	{
		const std::vector<u8> bytes = getBinary(a, index);
		const std::string marker = binaryMarker(bytes);
		// The marker picks the converter. Data that carries neither marker falls through to plain
		// hex digits.
		if (marker == CSceneJsonActions::LIST_MARKER)
			return CSceneJsonActions::listToJson(bytes, context, path);
		if (marker == CSceneJsonMeshes::MESH_MARKER)
			return CSceneJsonMeshes::meshAttributeToJson(bytes, context, path);
		return toHex(bytes.data(), bytes.size());
	}
	default:
		// Types without a case above are written as null.
		return SceneJson();
	}
}

void CSceneJsonAttributes::toJson(io::IAttributes* attributes, SceneJson& object, CSceneJsonContext& context,
	const std::string& path, const std::set<std::string>& skip)
{
	for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		const std::string name = attributes->getAttributeName(index);
		const io::E_ATTRIBUTE_TYPE type = attributes->getAttributeType(index);
		// Pointers mean nothing outside the running program.
		if (skip.count(name) || type == io::EAT_USER_POINTER || object.contains(name))
			continue;
		object[name] = valueToJson(attributes, index, context, child(path, name));
	}
}

// Sets the attribute at index from the JSON value, or reports an error, returns false and leaves
// the attribute as it was. The attribute's present content matters too: an enumeration brings its
// list of names and a binary one its marker. For enumerations, deferred is true on entry when the
// caller can try again; if it is still true on return, nothing was set. Other types do not touch
// it.
bool CSceneJsonAttributes::valueFromJson(const SceneJson& value, io::IAttributes* a, s32 index,
	CSceneJsonContext& context, const std::string& path, bool& deferred)
{
	const io::E_ATTRIBUTE_TYPE type = a->getAttributeType(index);
	bool good = true;
	switch (type)
	{
	case io::EAT_INT:
	{
		s64 v = 0;
		// Wrapped in an array of one to share the range test: 3000000000 is an integer but too
		// large for an s32, and is refused.
		good = intsFromJson(SceneJson::array({ value }), &v, 1, std::numeric_limits<s32>::min(),
			std::numeric_limits<s32>::max());
		if (good)
			a->setAttribute(index, static_cast<s32>(v));
		break;
	}
	case io::EAT_FLOAT:
	{
		f32 v = 0;
		good = floatFromJson(value, v);
		if (good)
			a->setAttribute(index, v);
		break;
	}
	case io::EAT_STRING:
		good = value.is_string();
		if (good)
			a->setAttribute(index, value.get<std::string>().c_str());
		break;
	case io::EAT_TEXTURE:
		good = value.is_string();
		if (good)
		{
			// Irrlicht 1.8's typed texture setters do nothing; its text setter finds the texture by name,
			// so the name is made to exist first.
			const std::string name = value.get<std::string>();
			// An empty name means no texture, so none is requested.
			if (!name.empty())
				context.getTexture(name);
			a->setAttribute(index, name.c_str());
		}
		break;
	case io::EAT_BOOL:
		good = value.is_boolean();
		if (good)
			a->setAttribute(index, value.get<bool>());
		break;
	case io::EAT_ENUM:
	{
		core::array<core::stringc> literals;
		a->getAttributeEnumerationLiteralsOfEnumeration(index, literals);
		// Lists of names taken from the scene (nodes, paths, sounds: empty, with "" or "<select>" among
		// them, or not holding the current value) are open: the name may be of something made later or
		// elsewhere.
		bool known = false;
		// Say the names are "cube" and "sphere" and the current value is "cube": the list is
		// closed and "cone" is refused. With "<select>" among the names, or with a current value
		// of "prism", it is open and "cone" is accepted.
		bool open = literals.empty();
		bool holdsCurrent = false;
		const core::stringc current = a->getAttributeAsEnumeration(index);
		for (u32 i = 0; i < literals.size(); ++i)
		{
			open = open || literals[i].size() == 0 || literals[i] == "<select>";
			holdsCurrent = holdsCurrent || literals[i] == current;
		}
		open = open || !holdsCurrent;
		if (value.is_string())
			for (u32 i = 0; i < literals.size(); ++i)
				known = known || value.get<std::string>() == literals[i].c_str();
		known = known || (open && value.is_string());
		// The name may get into the list before the second try. A value that is not a string
		// cannot, so it goes on to the error at once.
		if (!known && deferred && value.is_string())
			return true; // the caller tries again
		// Tells the caller that the value is settled, be it set or refused.
		deferred = false;
		if (!known)
		{
			std::string allowed;
			for (u32 i = 0; i < literals.size(); ++i)
				allowed += std::string(i ? ", " : "") + "\"" + literals[i].c_str() + "\"";
			context.fail(CSceneJsonContext::FAULT_INVALID, path,
				show(value) + " is not one of the allowed values: " + allowed);
			return false;
		}
		// Only a string can have made known true, so reading one here cannot fail.
		a->setAttribute(index, value.get<std::string>().c_str());
		break;
	}
	case io::EAT_COLOR:
	{
		video::SColor c;
		good = colorFromJson(value, c);
		if (good)
			a->setAttribute(index, c);
		break;
	}
	case io::EAT_COLORF:
	{
		f32 v[4];
		good = floatsFromJson(value, v, 4);
		if (good)
			a->setAttribute(index, video::SColorf(v[0], v[1], v[2], v[3]));
		break;
	}
	case io::EAT_VECTOR3D:
	{
		f32 v[3];
		good = floatsFromJson(value, v, 3);
		if (good)
			a->setAttribute(index, core::vector3df(v[0], v[1], v[2]));
		break;
	}
	case io::EAT_VECTOR2D:
	{
		f32 v[2];
		good = floatsFromJson(value, v, 2);
		if (good)
			a->setAttribute(index, core::vector2df(v[0], v[1]));
		break;
	}
	case io::EAT_POSITION2D:
	{
		s64 v[2];
		good = intsFromJson(value, v, 2, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max());
		if (good)
			a->setAttribute(index, core::position2di(static_cast<s32>(v[0]), static_cast<s32>(v[1])));
		break;
	}
	case io::EAT_RECT:
	{
		s64 v[4];
		good = intsFromJson(value, v, 4, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max());
		if (good)
			a->setAttribute(index, core::rect<s32>(static_cast<s32>(v[0]), static_cast<s32>(v[1]),
				static_cast<s32>(v[2]), static_cast<s32>(v[3])));
		break;
	}
	case io::EAT_DIMENSION2D:
	{
		s64 v[2];
		// Width and height are unsigned: -1 is refused, while values above the s32 range are
		// accepted up to the u32 maximum.
		good = intsFromJson(value, v, 2, 0, std::numeric_limits<u32>::max());
		if (good)
			a->setAttribute(index, core::dimension2d<u32>(static_cast<u32>(v[0]), static_cast<u32>(v[1])));
		break;
	}
	case io::EAT_MATRIX:
	{
		core::matrix4 m;
		// Reads straight into the local matrix; if a number is bad, the half-filled matrix is
		// discarded and the attribute keeps its value.
		good = floatsFromJson(value, m.pointer(), 16);
		if (good)
			a->setAttribute(index, m);
		break;
	}
	case io::EAT_QUATERNION:
	{
		f32 v[4];
		good = floatsFromJson(value, v, 4);
		if (good)
			a->setAttribute(index, core::quaternion(v[0], v[1], v[2], v[3]));
		break;
	}
	case io::EAT_BBOX:
	{
		f32 v[6];
		good = floatsFromJson(value, v, 6);
		// Has to go through the text form, as do the triangle and the 3D line below.
		if (good)
			setNumbers(a, index, v, 6);
		break;
	}
	case io::EAT_PLANE:
	{
		f32 v[4];
		good = floatsFromJson(value, v, 4);
		if (good)
		{
			// The members are filled directly, so the four numbers are stored as given and the
			// normal is not brought to unit length.
			core::plane3df p;
			p.Normal.set(v[0], v[1], v[2]);
			p.D = v[3];
			a->setAttribute(index, p);
		}
		break;
	}
	case io::EAT_TRIANGLE3D:
	{
		f32 v[9];
		good = floatsFromJson(value, v, 9);
		if (good)
			setNumbers(a, index, v, 9);
		break;
	}
	case io::EAT_LINE2D:
	{
		f32 v[4];
		good = floatsFromJson(value, v, 4);
		if (good)
			a->setAttribute(index, core::line2df(v[0], v[1], v[2], v[3]));
		break;
	}
	case io::EAT_LINE3D:
	{
		f32 v[6];
		good = floatsFromJson(value, v, 6);
		if (good)
			setNumbers(a, index, v, 6);
		break;
	}
	case io::EAT_STRINGWARRAY:
	{
		good = value.is_array();
		core::array<core::stringw> strings;
		// Stops at the first element that is not a string; the whole array is then refused. An
		// empty array is valid and clears the list.
		for (size_t i = 0; good && i < value.size(); ++i)
		{
			good = value[i].is_string();
			if (good)
				strings.push_back(core::stringw(value[i].get<std::string>().c_str()));
		}
		if (good)
			a->setAttribute(index, strings);
		break;
	}
	case io::EAT_BINARY:
	{
		// The marker is taken from the attribute's present bytes, as the JSON does not say what
		// kind of data it is. An attribute meant for a list must therefore hold at least the
		// marker beforehand, or an array given for it would be refused as not being hex text.
		const std::string marker = binaryMarker(getBinary(a, index));
		std::vector<u8> bytes;
		// The record handlers report their own errors.
		if (marker == CSceneJsonActions::LIST_MARKER || marker == CSceneJsonMeshes::MESH_MARKER)
		{
			const bool read = marker == CSceneJsonActions::LIST_MARKER
				? CSceneJsonActions::listFromJson(value, bytes, context, path)
				: CSceneJsonMeshes::meshAttributeFromJson(value, bytes, context, path);
			// After a failure the old bytes stay in place.
			if (read)
				CBinaryAttribute::set(a, index, bytes.data(), static_cast<u32>(bytes.size()));
			return read;
		}
		// The text replaces the bytes whole, whatever their former length; an empty string makes
		// the attribute empty.
		good = value.is_string() && fromHex(value.get<std::string>(), bytes);
		if (good)
			CBinaryAttribute::set(a, index, bytes.data(), static_cast<u32>(bytes.size()));
		break;
	}
	default:
		// No text form is read for these types, so any value given for them is an error.
		good = false;
		break;
	}
	// Common end of the cases that just cleared good. Enumerations and marked binary data have
	// returned or reported with their own messages before this.
	if (!good)
		context.fail(CSceneJsonContext::FAULT_INVALID, path, show(value) + " is of the wrong type: expected " + describeType(type));
	return good;
}

// Writes the object's fields into base, which both says which fields exist with which types and
// receives the values; attributes the object does not mention keep theirs. Keys in reserved are
// left to the caller. With deferred given, enumeration names not known yet are collected there for
// a second call instead of failing; with 0 they are errors. After false, base still holds the
// fields that were good.
bool CSceneJsonAttributes::fromJson(const SceneJson& object, io::IAttributes* base, CSceneJsonContext& context,
	const std::string& path, const std::set<std::string>& reserved, SceneJson* deferred)
{
	if (!object.is_object())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path, show(object) + " is of the wrong type: expected an object");
		return false;
	}
	bool good = true;
	for (auto it = object.begin(); it != object.end(); ++it)
	{
		if (reserved.count(it.key()))
			continue;
		const s32 index = base->findAttribute(it.key().c_str());
		// Pointer attributes count as unknown, in keeping with toJson, which never writes them.
		if (index < 0 || base->getAttributeType(index) == io::EAT_USER_POINTER)
		{
			// The message lists the reserved keys first, as they are valid here too, then the
			// attributes that can be set.
			std::string known;
			for (const std::string& name : reserved)
				known += (known.empty() ? "" : ", ") + name;
			for (u32 i = 0; i < base->getAttributeCount(); ++i)
				if (base->getAttributeType(static_cast<s32>(i)) != io::EAT_USER_POINTER)
					known += (known.empty() ? "" : ", ") + std::string(base->getAttributeName(static_cast<s32>(i)));
			context.fail(CSceneJsonContext::FAULT_INVALID, child(path, it.key()),
				"unknown field; the fields here are: " + known);
			good = false;
			continue;
		}
		// Starts afresh for each field, because valueFromJson clears it for an enumeration that is
		// settled.
		bool later = deferred != 0;
		// The call stands left of the && so that it still runs after an earlier field has failed;
		// the other way round, later fields would be neither checked nor set.
		good = valueFromJson(it.value(), base, index, context, child(path, it.key()), later) && good;
		// The type test is needed because valueFromJson leaves later true for other types, whose
		// values have already been dealt with.
		if (later && deferred && base->getAttributeType(index) == io::EAT_ENUM)
			(*deferred)[it.key()] = it.value();
	}
	return good;
}

} // namespace prismora
