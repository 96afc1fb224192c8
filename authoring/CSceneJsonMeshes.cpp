/*
 * Converts materials and static meshes between Irrlicht objects, the JSON scene format and the
 * marked binary bytes of a mesh attribute. Towards JSON, the bytes lose their marker and the
 * record is either handed over as a side file or read into a mesh whose buffers are written member
 * by member. Towards bytes, a side file's record is taken as it is, while inline buffers and
 * primitives are first built as an Irrlicht mesh and then serialized, so both end in the same kind
 * of record. Material fields are driven by shared tables used for writing, reading, name checking
 * and the reference text. Errors go to the context with their JSON path, and a false or null
 * result tells the caller to give up the value.
 */
#include "authoring/CSceneJsonMeshes.h"

#include "actions/CPMMemoryReadFile.h"
#include "authoring/CSceneJsonAttributes.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

#include <cstring>
#include <limits>

using namespace irr;

namespace prismora
{

// Exactly four characters long: withMarker copies four bytes without the terminating zero, and
// meshAttributeToJson skips four. A marker of another length would have to change in all these
// places together.
const char* const CSceneJsonMeshes::MESH_MARKER = "VXSM";

namespace
{
typedef CSceneJsonAttributes A;

// Bounds every access to SMaterial::TextureLayer here, so it must not exceed that array's size.
// The error text and describeMaterial spell the number 4 out and have to follow a change.
const u32 LAYERS = 4;
// The position is the type number used by bufferToJson and bufferFromJson: 0 standard, 1 second
// texture coordinates, 2 tangents. The closing 0 ends the loops of findName and listNames.
const char* const VERTEX_TYPES[] = { "standard", "2tcoords", "tangents", 0 };

//! A material's boolean fields by name, in record order (bit-fields: reached through accessors).
struct SFlagField
{
	const char* Name;
	// Plain function pointers are enough, as the lambdas in the table capture nothing.
	bool (*Get)(const video::SMaterial&);
	void (*Set)(video::SMaterial&, bool);
};
// An entry added here is at once written by materialToJson, accepted and read by materialFromJson
// and listed by describeMaterial. The same holds for the colour and float tables below.
const SFlagField FLAG_FIELDS[] = {
	{ "wireframe", [](const video::SMaterial& m) -> bool { return m.Wireframe; }, [](video::SMaterial& m, bool v) { m.Wireframe = v; } },
	{ "gouraudShading", [](const video::SMaterial& m) -> bool { return m.GouraudShading; }, [](video::SMaterial& m, bool v) { m.GouraudShading = v; } },
	{ "lighting", [](const video::SMaterial& m) -> bool { return m.Lighting; }, [](video::SMaterial& m, bool v) { m.Lighting = v; } },
	{ "zWriteEnable", [](const video::SMaterial& m) -> bool { return m.ZWriteEnable; }, [](video::SMaterial& m, bool v) { m.ZWriteEnable = v; } },
	{ "backfaceCulling", [](const video::SMaterial& m) -> bool { return m.BackfaceCulling; }, [](video::SMaterial& m, bool v) { m.BackfaceCulling = v; } },
	{ "frontfaceCulling", [](const video::SMaterial& m) -> bool { return m.FrontfaceCulling; }, [](video::SMaterial& m, bool v) { m.FrontfaceCulling = v; } },
	{ "fogEnable", [](const video::SMaterial& m) -> bool { return m.FogEnable; }, [](video::SMaterial& m, bool v) { m.FogEnable = v; } },
	{ "normalizeNormals", [](const video::SMaterial& m) -> bool { return m.NormalizeNormals; }, [](video::SMaterial& m, bool v) { m.NormalizeNormals = v; } },
};

struct SColorField
{
	const char* Name;
	// A pointer to member, so one loop can read or write the field on whichever material it is
	// given.
	video::SColor video::SMaterial::*Member;
};
const SColorField COLOR_FIELDS[] = { { "ambient", &video::SMaterial::AmbientColor },
	{ "diffuse", &video::SMaterial::DiffuseColor }, { "emissive", &video::SMaterial::EmissiveColor },
	{ "specular", &video::SMaterial::SpecularColor } };

struct SFloatField
{
	const char* Name;
	f32 video::SMaterial::*Member;
};
const SFloatField FLOAT_FIELDS[] = { { "shininess", &video::SMaterial::Shininess },
	{ "param", &video::SMaterial::MaterialTypeParam }, { "param2", &video::SMaterial::MaterialTypeParam2 } };

// Irrlicht's wrap names all begin with this, and the format leaves it out: "texture_clamp_repeat"
// is written as "repeat". Its length, 14, is the skip count given to findName and listNames.
const char* WRAP_PREFIX = "texture_clamp_";

std::string wrapName(u8 wrap)
{
	for (u32 i = 0; video::aTextureClampNames[i]; ++i)
		if (i == wrap)
			return video::aTextureClampNames[i] + strlen(WRAP_PREFIX);
	return std::to_string(wrap);
}

// Joins a null-terminated name table into quoted text for messages; VERTEX_TYPES with skip 0 gives
// "standard", "2tcoords", "tangents". Every name must be at least skip characters long, since the
// pointer is moved on without a check.
std::string listNames(const char* const* names, size_t skip)
{
	std::string text;
	for (u32 i = 0; names[i]; ++i)
		text += (i ? ", \"" : "\"") + std::string(names[i] + skip) + "\"";
	return text;
}

//! The index of value in names (after skip characters), or -1.
s32 findName(const SceneJson& value, const char* const* names, size_t skip)
{
	// A value that is no string counts as not found rather than as an error of its own, which lets
	// materialFromJson try a number next.
	if (!value.is_string())
		return -1;
	for (s32 i = 0; names[i]; ++i)
		if (value.get<std::string>() == names[i] + skip)
			return i;
	return -1;
}

// Leaves out untouched on a wrong type, so the caller's starting value stands. Numbers such as 0
// and 1 are refused, not converted.
bool expectBool(const SceneJson& value, bool& out, CSceneJsonContext& context, const std::string& path)
{
	if (!value.is_boolean())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path, A::show(value) + " is of the wrong type: expected true or false");
		return false;
	}
	out = value.get<bool>();
	return true;
}

// Six numbers in one flat array, the minimum corner first. The length matters:
// meshAttributeFromJson tells a bounding box from a box primitive by six numbers against three.
SceneJson boxToJson(const core::aabbox3df& box)
{
	SceneJson array = SceneJson::array();
	for (const f32 v : { box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z, box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z })
		array.push_back(A::floatToJson(v));
	return array;
}

bool boxFromJson(const SceneJson& value, core::aabbox3df& box, CSceneJsonContext& context, const std::string& path)
{
	// Read into a local array first, so box keeps its old value when one of the six is missing or
	// no number.
	f32 v[6];
	if (!A::floatsFromJson(value, v, 6))
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path,
			A::show(value) + " is of the wrong type: expected [minX, minY, minZ, maxX, maxY, maxZ]");
		return false;
	}
	box.MinEdge.set(v[0], v[1], v[2]);
	box.MaxEdge.set(v[3], v[4], v[5]);
	return true;
}

void pushVector(SceneJson& array, const core::vector3df& v)
{
	array.push_back(A::floatToJson(v.X));
	array.push_back(A::floatToJson(v.Y));
	array.push_back(A::floatToJson(v.Z));
}

// Gives the nine values that all vertex types share: position 0 to 2, normal 3 to 5, colour 6,
// texture coordinates 7 and 8. bufferToJson appends the extra ones, and vertexFromJson relies on
// these positions.
SceneJson vertexToJson(const video::S3DVertex& v)
{
	SceneJson array = SceneJson::array();
	pushVector(array, v.Pos);
	pushVector(array, v.Normal);
	array.push_back(A::colorToJson(v.Color));
	array.push_back(A::floatToJson(v.TCoords.X));
	array.push_back(A::floatToJson(v.TCoords.Y));
	return array;
}

//! The standard part of a vertex array; the vertex's further floats follow from index 9.
bool vertexFromJson(const SceneJson& value, u32 size, video::S3DVertex& v, f32* extra)
{
	// The exact length is checked before any element is touched, so the indexing below stays
	// inside the array. Extra values are refused just like missing ones.
	if (!value.is_array() || value.size() != size)
		return false;
	f32 f[6];
	for (u32 i = 0; i < 6; ++i)
		if (!A::floatFromJson(value[i], f[i]))
			return false;
	if (!A::colorFromJson(value[6], v.Color) || !A::floatFromJson(value[7], v.TCoords.X) ||
		!A::floatFromJson(value[8], v.TCoords.Y))
		return false;
	v.Pos.set(f[0], f[1], f[2]);
	v.Normal.set(f[3], f[4], f[5]);
	// Runs only for the longer types: size 11 fills extra[0] and extra[1], size 15 fills extra[0]
	// to extra[5]. The caller's array must hold size - 9 floats.
	for (u32 i = 9; i < size; ++i)
		if (!A::floatFromJson(value[i], extra[i - 9]))
			return false;
	return true;
}

// Writes the buffer's stored box rather than a computed one, so a box that does not fit the
// vertices survives the way through JSON.
SceneJson bufferToJson(const scene::IMeshBuffer* buffer)
{
	SceneJson object = SceneJson::object();
	object["box"] = boxToJson(buffer->getBoundingBox());
	object["material"] = CSceneJsonMeshes::materialToJson(buffer->getMaterial());
	const video::E_VERTEX_TYPE type = buffer->getVertexType();
	object["vertexType"] = VERTEX_TYPES[type == video::EVT_2TCOORDS ? 1 : type == video::EVT_TANGENTS ? 2 : 0];
	SceneJson vertices = SceneJson::array();
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
	{
		// getVertices returns an untyped pointer, and the vertex type decides the element size.
		// The cast has to match the type, or indexing would step through the data at the wrong
		// stride.
		if (type == video::EVT_2TCOORDS)
		{
			const video::S3DVertex2TCoords& v = static_cast<const video::S3DVertex2TCoords*>(buffer->getVertices())[i];
			SceneJson array = vertexToJson(v);
			array.push_back(A::floatToJson(v.TCoords2.X));
			array.push_back(A::floatToJson(v.TCoords2.Y));
			vertices.push_back(array);
		}
		else if (type == video::EVT_TANGENTS)
		{
			const video::S3DVertexTangents& v = static_cast<const video::S3DVertexTangents*>(buffer->getVertices())[i];
			SceneJson array = vertexToJson(v);
			pushVector(array, v.Tangent);
			pushVector(array, v.Binormal);
			vertices.push_back(array);
		}
		else
			vertices.push_back(vertexToJson(static_cast<const video::S3DVertex*>(buffer->getVertices())[i]));
	}
	object["vertices"] = vertices;
	SceneJson indices = SceneJson::array();
	const u16* data = buffer->getIndexType() == video::EIT_16BIT ? buffer->getIndices() : 0;
	for (u32 i = 0; data && i < buffer->getIndexCount(); ++i)
		indices.push_back(data[i]);
	object["indices"] = indices;
	return object;
}

// Builds a buffer of the concrete type from the vertex arrays. size is the number of JSON values
// per vertex, and finish moves those after the first nine into the fields only TVertex has.
// Returns a buffer the caller must drop, or 0 after reporting the first bad vertex.
template <class TBuffer, class TVertex>
TBuffer* makeBuffer(const SceneJson& vertices, u32 size, CSceneJsonContext& context, const std::string& path,
	void (*finish)(TVertex&, const f32*))
{
	TBuffer* buffer = new TBuffer();
	for (size_t i = 0; i < vertices.size(); ++i)
	{
		TVertex vertex;
		// Six is the largest number of extra values, for tangents: 15 - 9.
		f32 extra[6] = { 0, 0, 0, 0, 0, 0 };
		if (!vertexFromJson(vertices[i], size, vertex, extra))
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, i),
				A::show(vertices[i]) + " is not a vertex of this type: expected " + std::to_string(size) +
					" values (position, normal, \"#AARRGGBB\" colour, texture coordinates" +
					(size == 11 ? ", second texture coordinates)" : size == 15 ? ", tangent, binormal)" : ")"));
			// Releases the half-filled buffer, as the caller gets only 0 and could not do it.
			buffer->drop();
			return 0;
		}
		finish(vertex, extra);
		buffer->Vertices.push_back(vertex);
	}
	return buffer;
}

// Standard vertices have no extra values, but makeBuffer calls finish for every vertex, so a
// function has to be there.
void finishStandard(video::S3DVertex&, const f32*) {}
void finish2TCoords(video::S3DVertex2TCoords& v, const f32* extra)
{
	v.TCoords2.set(extra[0], extra[1]);
}
void finishTangents(video::S3DVertexTangents& v, const f32* extra)
{
	v.Tangent.set(extra[0], extra[1], extra[2]);
	v.Binormal.set(extra[3], extra[4], extra[5]);
}

// Reports every stray member, not just the first, and lists the known names in the set's
// alphabetical order. Callers make sure beforehand that value is an object, since only objects
// have keys.
bool checkMembers(const SceneJson& value, const std::set<std::string>& names, CSceneJsonContext& context,
	const std::string& path)
{
	bool good = true;
	for (auto it = value.begin(); it != value.end(); ++it)
		if (!names.count(it.key()))
		{
			std::string known;
			for (const std::string& name : names)
				known += (known.empty() ? "" : ", ") + name;
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, it.key()),
				"unknown field; the fields here are: " + known);
			good = false;
		}
	return good;
}

// Builds one mesh buffer from its JSON object and returns it with a reference the caller must
// drop, or 0 once an error has been reported. The vertices come first, because the type they are
// made with and their count decide how the indices are stored and checked.
scene::IMeshBuffer* bufferFromJson(const SceneJson& value, CSceneJsonContext& context, const std::string& path)
{
	if (!value.is_object())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path, A::show(value) + " is of the wrong type: expected a mesh buffer object");
		return 0;
	}
	if (!checkMembers(value, { "box", "material", "vertexType", "vertices", "indices" }, context, path))
		return 0;
	// An absent type means standard, while a present but unknown one gives -1 and is reported.
	const s32 type = value.contains("vertexType") ? findName(value["vertexType"], VERTEX_TYPES, 0) : 0;
	if (type < 0)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, "vertexType"),
			A::show(value["vertexType"]) + " is not one of the allowed values: " + listNames(VERTEX_TYPES, 0));
		return 0;
	}
	// Absent vertices are an empty list, which makes a valid empty buffer. Any index given with it
	// is then refused below, as even 0 is not less than a count of 0.
	const SceneJson vertices = value.contains("vertices") ? value["vertices"] : SceneJson::array();
	const std::string verticesPath = A::child(path, "vertices");
	if (!vertices.is_array())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, verticesPath, A::show(vertices) + " is of the wrong type: expected an array of vertices");
		return 0;
	}
	scene::IMeshBuffer* buffer = 0;
	if (type == 1)
		buffer = makeBuffer<scene::SMeshBufferLightMap, video::S3DVertex2TCoords>(vertices, 11, context, verticesPath,
			&finish2TCoords);
	else if (type == 2)
		buffer = makeBuffer<scene::SMeshBufferTangents, video::S3DVertexTangents>(vertices, 15, context, verticesPath,
			&finishTangents);
	else
		buffer = makeBuffer<scene::SMeshBuffer, video::S3DVertex>(vertices, 9, context, verticesPath, &finishStandard);
	if (!buffer)
		return 0;
	bool good = true;
	if (value.contains("indices"))
	{
		const SceneJson& indices = value["indices"];
		core::array<u16> list;
		good = indices.is_array();
		for (size_t i = 0; good && i < indices.size(); ++i)
		{
			// The sign and range are tested before the value is narrowed: 65535 passes, while
			// 65536 would turn into 0 if it were cast first. Negative and fractional numbers fail
			// the unsigned test.
			good = indices[i].is_number_unsigned() && indices[i].get<u64>() <= std::numeric_limits<u16>::max();
			if (good)
				list.push_back(static_cast<u16>(indices[i].get<u64>()));
		}
		if (!good)
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, "indices"),
				"expected an array of integers from 0 to 65535");
		// The player drops a buffer whose indices reach past its vertices: refuse it here, where it can be
		// mended.
		for (u32 i = 0; good && i < list.size(); ++i)
			if (list[i] >= buffer->getVertexCount())
			{
				// Ends the loop, so only the first index out of range is reported. With 3
				// vertices, index 2 is the last one accepted and 3 stops here.
				good = false;
				context.fail(CSceneJsonContext::FAULT_INVALID, A::child(A::child(path, "indices"), i),
					"index " + std::to_string(list[i]) + " is past the buffer's " +
						std::to_string(buffer->getVertexCount()) + " vertices");
			}
		// Indices is a member of the concrete buffer classes, not of IMeshBuffer. The casts must
		// follow the same type number that chose the makeBuffer call above.
		if (good && type == 1)
			static_cast<scene::SMeshBufferLightMap*>(buffer)->Indices = list;
		else if (good && type == 2)
			static_cast<scene::SMeshBufferTangents*>(buffer)->Indices = list;
		else if (good)
			static_cast<scene::SMeshBuffer*>(buffer)->Indices = list;
	}
	// Fields the JSON leaves out keep the defaults of the new buffer's material.
	if (good && value.contains("material"))
		good = CSceneJsonMeshes::materialFromJson(value["material"], buffer->getMaterial(), context, A::child(path, "material"));
	core::aabbox3df box(0, 0, 0, 0, 0, 0);
	if (good && value.contains("box"))
	{
		// A given box is taken as it stands and not compared with the vertices; only without one
		// is it computed from them.
		good = boxFromJson(value["box"], box, context, A::child(path, "box"));
		if (type == 1)
			static_cast<scene::SMeshBufferLightMap*>(buffer)->BoundingBox = box;
		else if (type == 2)
			static_cast<scene::SMeshBufferTangents*>(buffer)->BoundingBox = box;
		else
			static_cast<scene::SMeshBuffer*>(buffer)->BoundingBox = box;
	}
	else if (good)
		buffer->recalculateBoundingBox();
	// From here the buffer exists, so every failure above has to come through this drop instead of
	// returning directly.
	if (!good)
	{
		buffer->drop();
		return 0;
	}
	return buffer;
}

// Puts the marker in front of a record. An empty record gives the four marker bytes alone, which
// is how an attribute without a mesh is stored.
std::vector<u8> withMarker(const std::vector<u8>& record)
{
	std::vector<u8> bytes(CSceneJsonMeshes::MESH_MARKER, CSceneJsonMeshes::MESH_MARKER + 4);
	bytes.insert(bytes.end(), record.begin(), record.end());
	return bytes;
}
} // namespace

SceneJson CSceneJsonMeshes::materialToJson(const video::SMaterial& material)
{
	SceneJson object = SceneJson::object();
	// Built-in types are written by name and others by number, as the name table ends with
	// EMT_ONETEXTURE_BLEND. The cast to unsigned turns a negative type into a large value, so it
	// too takes the number branch instead of indexing before the table.
	object["type"] = static_cast<u32>(material.MaterialType) < video::EMT_ONETEXTURE_BLEND + 1
		? SceneJson(video::sBuiltInMaterialTypeNames[material.MaterialType]) : SceneJson(static_cast<s32>(material.MaterialType));
	for (const SColorField& field : COLOR_FIELDS)
		object[field.Name] = A::colorToJson(material.*field.Member);
	for (const SFloatField& field : FLOAT_FIELDS)
		object[field.Name] = A::floatToJson(material.*field.Member);
	for (const SFlagField& field : FLAG_FIELDS)
		object[field.Name] = field.Get(material);
	object["zBuffer"] = material.ZBuffer;
	SceneJson layers = SceneJson::array();
	for (u32 i = 0; i < LAYERS; ++i)
	{
		const video::SMaterialLayer& layer = material.TextureLayer[i];
		SceneJson entry = SceneJson::object();
		entry["texture"] = layer.Texture ? std::string(core::stringc(layer.Texture->getName().getPath()).c_str()) : "";
		entry["bilinear"] = layer.BilinearFilter;
		entry["trilinear"] = layer.TrilinearFilter;
		// The format knows only on and off: any level but 0 is written as true, and
		// materialFromJson turns true into 16. A level of 4 therefore comes back as 16.
		entry["anisotropic"] = layer.AnisotropicFilter != 0;
		entry["wrap"] = wrapName(layer.TextureWrapU);
		layers.push_back(entry);
	}
	object["layers"] = layers;
	return object;
}

// Wrong member names are refused before anything is changed. After that each field is applied as
// it is read and errors are collected, so one run reports as many as it can. On false the material
// may be partly changed and should not be used.
bool CSceneJsonMeshes::materialFromJson(const SceneJson& value, video::SMaterial& material, CSceneJsonContext& context,
	const std::string& path)
{
	if (!value.is_object())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path, A::show(value) + " is of the wrong type: expected a material object");
		return false;
	}
	// The accepted names come from the same tables that the loops below read, so the two cannot
	// drift apart.
	std::set<std::string> names = { "type", "zBuffer", "layers" };
	for (const SColorField& field : COLOR_FIELDS)
		names.insert(field.Name);
	for (const SFloatField& field : FLOAT_FIELDS)
		names.insert(field.Name);
	for (const SFlagField& field : FLAG_FIELDS)
		names.insert(field.Name);
	if (!checkMembers(value, names, context, path))
		return false;
	bool good = true;
	if (value.contains("type"))
	{
		const SceneJson& type = value["type"];
		// The table is in the order of E_MATERIAL_TYPE, so the index found is the enum value
		// itself. A number is accepted as well, because materialToJson writes one for types
		// without a built-in name.
		const s32 index = findName(type, video::sBuiltInMaterialTypeNames, 0);
		if (index >= 0)
			material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(index);
		else if (type.is_number_integer())
			material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(type.get<s32>());
		else
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, "type"),
				A::show(type) + " is not one of the allowed values: " + listNames(video::sBuiltInMaterialTypeNames, 0));
			good = false;
		}
	}
	for (const SColorField& field : COLOR_FIELDS)
		if (value.contains(field.Name) && !A::colorFromJson(value[field.Name], material.*field.Member))
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, field.Name),
				A::show(value[field.Name]) + " is of the wrong type: expected a colour \"#AARRGGBB\"");
			good = false;
		}
	for (const SFloatField& field : FLOAT_FIELDS)
		if (value.contains(field.Name) && !A::floatFromJson(value[field.Name], material.*field.Member))
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, field.Name),
				A::show(value[field.Name]) + " is of the wrong type: expected a number");
			good = false;
		}
	for (const SFlagField& field : FLAG_FIELDS)
		if (value.contains(field.Name))
		{
			bool flag = false;
			// expectBool stands before "&& good" on purpose: the other way round, an earlier error
			// would skip the call, and later wrong fields would go unreported.
			good = expectBool(value[field.Name], flag, context, A::child(path, field.Name)) && good;
			field.Set(material, flag);
		}
	if (value.contains("zBuffer"))
	{
		const SceneJson& z = value["zBuffer"];
		// Checked as a 64-bit value before the cast, as 256 would otherwise become 0 in a u8.
		if (z.is_number_unsigned() && z.get<u64>() <= 255)
			material.ZBuffer = static_cast<u8>(z.get<u64>());
		else
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, "zBuffer"),
				A::show(z) + " is of the wrong type: expected an integer from 0 to 255");
			good = false;
		}
	}
	if (!value.contains("layers"))
		return good;
	const SceneJson& layers = value["layers"];
	const std::string layersPath = A::child(path, "layers");
	// This limit keeps the index into TextureLayer within bounds. Fewer layers are fine, and those
	// not listed keep what the material has.
	if (!layers.is_array() || layers.size() > LAYERS)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, layersPath,
			A::show(layers) + " is of the wrong type: expected an array of at most 4 texture layers");
		return false;
	}
	for (size_t i = 0; i < layers.size(); ++i)
	{
		const SceneJson& entry = layers[i];
		const std::string layerPath = A::child(layersPath, i);
		if (!entry.is_object())
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, layerPath, A::show(entry) + " is of the wrong type: expected a texture layer object");
			good = false;
			// Goes on with the next layer, so that the errors of all layers are reported in one
			// run.
			continue;
		}
		if (!checkMembers(entry, { "texture", "bilinear", "trilinear", "anisotropic", "wrap" }, context, layerPath))
		{
			good = false;
			continue;
		}
		video::SMaterialLayer& layer = material.TextureLayer[i];
		if (entry.contains("texture"))
		{
			if (!entry["texture"].is_string())
			{
				context.fail(CSceneJsonContext::FAULT_INVALID, A::child(layerPath, "texture"),
					A::show(entry["texture"]) + " is of the wrong type: expected a texture name");
				good = false;
			}
			else
			{
				const std::string name = entry["texture"].get<std::string>();
				// An empty name clears the texture without asking the context for one.
				layer.Texture = name.empty() ? 0 : context.getTexture(name);
			}
		}
		bool filter = false;
		if (entry.contains("bilinear"))
		{
			good = expectBool(entry["bilinear"], filter, context, A::child(layerPath, "bilinear")) && good;
			layer.BilinearFilter = filter;
		}
		if (entry.contains("trilinear"))
		{
			good = expectBool(entry["trilinear"], filter, context, A::child(layerPath, "trilinear")) && good;
			layer.TrilinearFilter = filter;
		}
		if (entry.contains("anisotropic"))
		{
			bool anisotropic = false;
			good = expectBool(entry["anisotropic"], anisotropic, context, A::child(layerPath, "anisotropic")) && good;
			layer.AnisotropicFilter = anisotropic ? 16 : 0;
		}
		if (entry.contains("wrap"))
		{
			// Compares with the names after their prefix: "repeat" matches "texture_clamp_repeat"
			// at index 0, which is also the wrap mode's value.
			const s32 wrap = findName(entry["wrap"], video::aTextureClampNames, strlen(WRAP_PREFIX));
			if (wrap < 0)
			{
				context.fail(CSceneJsonContext::FAULT_INVALID, A::child(layerPath, "wrap"),
					A::show(entry["wrap"]) + " is not one of the allowed values: " +
						listNames(video::aTextureClampNames, strlen(WRAP_PREFIX)));
				good = false;
			}
			else
				layer.TextureWrapU = layer.TextureWrapV = static_cast<u8>(wrap);
		}
	}
	return good;
}

SceneJson CSceneJsonMeshes::meshAttributeToJson(const std::vector<u8>& bytes, CSceneJsonContext& context,
	const std::string& path)
{
	// The marker alone, or less, means that the attribute holds no mesh and becomes null.
	// meshAttributeFromJson turns null back into the bare marker.
	if (bytes.size() <= 4)
		return SceneJson();
	const std::vector<u8> record(bytes.begin() + 4, bytes.end());
	// A record exactly as large as the limit still goes inline. A side file gets the record
	// without the marker, and meshAttributeFromJson puts the marker back on reading.
	if (record.size() > context.getInlineMeshLimit())
	{
		const std::string name = context.makeSideFileName("meshes/mesh", "vxmesh");
		context.addSideFile(name, record);
		SceneJson object = SceneJson::object();
		object["file"] = name;
		return object;
	}
	CPMMemoryReadFile* file = new CPMMemoryReadFile(record, "archive");
	CVexelDeserializer* reader = new CVexelDeserializer(file, context.getDevice(), 0);
	scene::SMesh* mesh = reader->readStaticMesh();
	// The reader and its file are released as soon as the mesh is built. The mesh is a separate
	// object, used below and dropped at the end.
	reader->drop();
	file->drop();
	SceneJson object = SceneJson::object();
	object["box"] = boxToJson(mesh->getBoundingBox());
	SceneJson buffers = SceneJson::array();
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		buffers.push_back(bufferToJson(mesh->getMeshBuffer(i)));
	object["buffers"] = buffers;
	mesh->drop();
	return object;
}

bool CSceneJsonMeshes::meshAttributeFromJson(const SceneJson& value, std::vector<u8>& bytes, CSceneJsonContext& context,
	const std::string& path)
{
	// Set first, so that null and every error path leave a well-formed attribute without a mesh
	// instead of the caller's old bytes.
	bytes = withMarker(std::vector<u8>());
	if (value.is_null())
		return true;
	if (!value.is_object())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path,
			A::show(value) + " is of the wrong type: expected a mesh object, {\"file\": NAME} or null");
		return false;
	}
	if (value.contains("file"))
	{
		// A side file excludes all other members, so a "box" or "buffers" beside "file" is
		// reported rather than ignored.
		if (!checkMembers(value, { "file" }, context, path))
			return false;
		if (!value["file"].is_string())
		{
			context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, "file"),
				A::show(value["file"]) + " is of the wrong type: expected a file name");
			return false;
		}
		std::vector<u8> record;
		if (!context.readSideFile(value["file"].get<std::string>(), A::child(path, "file"), record))
			return false;
		bytes = withMarker(record);
		return true;
	}
	// "box" has two meanings, told apart by length: [2, 1, 3] asks for a box primitive, while six
	// numbers are the bounding box of a mesh with "buffers". An array of any other length falls
	// through to the inline form and is reported there by boxFromJson.
	const bool boxPrimitive = value.contains("box") && value["box"].is_array() && value["box"].size() == 3;
	if (boxPrimitive || value.contains("sphere") || value.contains("plane"))
		return primitiveFromJson(value, bytes, context, path);
	if (!checkMembers(value, { "box", "buffers" }, context, path))
		return false;
	scene::SMesh* mesh = new scene::SMesh();
	bool good = true;
	const std::string buffersPath = A::child(path, "buffers");
	if (value.contains("buffers") && !value["buffers"].is_array())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, buffersPath, "expected an array of mesh buffers");
		good = false;
	}
	else if (value.contains("buffers"))
		for (size_t i = 0; i < value["buffers"].size(); ++i)
		{
			scene::IMeshBuffer* buffer = bufferFromJson(value["buffers"][i], context, A::child(buffersPath, i));
			// A failed buffer makes the whole mesh fail, but the loop goes on, so that the errors
			// in later buffers are reported too.
			good = good && buffer;
			if (!buffer)
				continue;
			mesh->addMeshBuffer(buffer);
			// The mesh took its own reference in addMeshBuffer, so dropping the one from
			// bufferFromJson leaves the mesh as sole owner.
			buffer->drop();
		}
	if (good && value.contains("box"))
		good = boxFromJson(value["box"], mesh->BoundingBox, context, A::child(path, "box"));
	else if (good)
		mesh->recalculateBoundingBox();
	if (good)
	{
		CMemoryWriteFile* file = new CMemoryWriteFile();
		CVexelSerializer* writer = new CVexelSerializer(file);
		writer->writeStaticMesh(mesh);
		writer->drop();
		// The data is taken from the file after the writer is gone and before the file itself is
		// dropped.
		bytes = withMarker(file->getData());
		file->drop();
	}
	mesh->drop();
	return good;
}

// Has the geometry creator build the mesh, colours it, applies the material and serializes it like
// an inline mesh. The result holds plain vertices with no trace of the primitive. bytes is written
// only on success, so on failure it keeps the bare marker set by meshAttributeFromJson.
bool CSceneJsonMeshes::primitiveFromJson(const SceneJson& value, std::vector<u8>& bytes, CSceneJsonContext& context,
	const std::string& path)
{
	if (!checkMembers(value, { "box", "sphere", "plane", "color", "material" }, context, path))
		return false;
	// The three bools add up as integers, so naming none or several kinds is refused. A six-number
	// "box" next to "sphere", for instance, gives 2 and is reported here.
	if (value.contains("box") + value.contains("sphere") + value.contains("plane") != 1)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path, "a primitive is one of \"box\", \"sphere\" and \"plane\"");
		return false;
	}
	const char* kind = value.contains("box") ? "box" : value.contains("sphere") ? "sphere" : "plane";
	// The number of sizes also stands for the kind below: 1 is a sphere, 3 a box, 2 a plane.
	const u32 count = value.contains("sphere") ? 1 : value.contains("box") ? 3 : 2;
	const SceneJson& size = value[kind];
	f32 v[3] = { 0, 0, 0 };
	bool good = count == 1 ? A::floatFromJson(size, v[0]) : A::floatsFromJson(size, v, count);
	// Zero, negative and huge sizes fail, and so does NaN, because every comparison with it is
	// false.
	for (u32 i = 0; good && i < count; ++i)
		good = v[i] > 0 && v[i] < 1e6f;
	if (!good)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, kind), A::show(size) + " is not " +
			(count == 1 ? std::string("a radius above 0") : count == 3 ? std::string("[width, height, depth] above 0")
																		 : std::string("[width, depth] above 0")));
		return false;
	}
	const scene::IGeometryCreator* creator = context.getDevice()->getSceneManager()->getGeometryCreator();
	// The creator hands over a reference, which the drop at the end releases. 24 and 16 are the
	// sphere's subdivisions around and from pole to pole.
	scene::IMesh* mesh = count == 1 ? creator->createSphereMesh(v[0], 24, 16)
		: count == 3 ? creator->createCubeMesh(core::vector3df(v[0], v[1], v[2]))
					 : creator->createPlaneMesh(core::dimension2df(v[0], v[1]));
	if (!mesh)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path, "Irrlicht made no mesh of it");
		return false;
	}
	// Lit materials take their colour from the vertices (Irrlicht's colour material): "color" is theirs.
	video::SColor color(0xFFFFFFFF);
	if (value.contains("color") && !A::colorFromJson(value["color"], color))
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, A::child(path, "color"),
			A::show(value["color"]) + " is of the wrong type: expected a colour \"#AARRGGBB\"");
		good = false;
	}
	else if (value.contains("color"))
		context.getDevice()->getSceneManager()->getMeshManipulator()->setVertexColors(mesh, color);
	// Applies the same JSON to every buffer and stops at the first failure, so an error is not
	// reported once per buffer.
	for (u32 i = 0; good && value.contains("material") && i < mesh->getMeshBufferCount(); ++i)
		good = materialFromJson(value["material"], mesh->getMeshBuffer(i)->getMaterial(), context, A::child(path, "material"));
	if (good)
	{
		CMemoryWriteFile* file = new CMemoryWriteFile();
		CVexelSerializer* writer = new CVexelSerializer(file);
		writer->writeStaticMesh(mesh);
		writer->drop();
		bytes = withMarker(file->getData());
		file->drop();
	}
	mesh->drop();
	return good;
}

// Builds a Markdown table from the same field tables and name lists that the reader uses, so the
// reference follows a new table entry by itself. The rows for type, zBuffer and layers are written
// by hand and must be kept in step with materialFromJson.
std::string CSceneJsonMeshes::describeMaterial()
{
	std::string text = "| Field | JSON |\n|---|---|\n";
	text += "| type | one of " + listNames(video::sBuiltInMaterialTypeNames, 0) + " |\n";
	for (const SColorField& field : COLOR_FIELDS)
		text += std::string("| ") + field.Name + " | a colour \"#AARRGGBB\" |\n";
	for (const SFloatField& field : FLOAT_FIELDS)
		text += std::string("| ") + field.Name + " | a number |\n";
	for (const SFlagField& field : FLAG_FIELDS)
		text += std::string("| ") + field.Name + " | true or false |\n";
	text += "| zBuffer | an integer from 0 to 255 |\n";
	text += "| layers | up to 4 objects: texture (a texture name), bilinear, trilinear, anisotropic (true or false), "
			"wrap (one of " + listNames(video::aTextureClampNames, strlen(WRAP_PREFIX)) + ") |\n";
	return text;
}

} // namespace prismora
