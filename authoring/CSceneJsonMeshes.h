#ifndef PRISMORA_C_SCENE_JSON_MESHES_H
#define PRISMORA_C_SCENE_JSON_MESHES_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Materials and static meshes in the text scene format.
/** A material is an object of the material record's fields; a static mesh (a binary attribute behind
the "VXSM" marker, holding the mesh record of the document) is null, {"file": NAME} for a record kept in a
side file next to the JSON, or inline {"box", "buffers": [{"box", "material", "vertexType", "vertices",
"indices"}]} with one array per vertex: position, normal, colour, texture coordinates, then the second
coordinates ("2tcoords") or tangent and binormal ("tangents"); or a primitive the geometry creator makes
({"box": [w, h, d]}, {"sphere": r}, {"plane": [w, d]}), which decompiles as its vertices. */
class CSceneJsonMeshes
{
public:
	static const char* const MESH_MARKER;

	static SceneJson materialToJson(const irr::video::SMaterial& material);
	//! Members present replace the fields of material; others keep theirs. False after an error.
	static bool materialFromJson(const SceneJson& value, irr::video::SMaterial& material, CSceneJsonContext& context,
		const std::string& path);

	//! A mesh attribute's bytes as JSON; records larger than the context's limit go to a side file.
	static SceneJson meshAttributeToJson(const std::vector<irr::u8>& bytes, CSceneJsonContext& context,
		const std::string& path);
	static bool meshAttributeFromJson(const SceneJson& value, std::vector<irr::u8>& bytes, CSceneJsonContext& context,
		const std::string& path);

	//! A mesh Irrlicht's geometry creator makes: {"box": [width, height, depth]}, {"sphere": radius} or
	//! {"plane": [width, depth]}, centred on the node, with an optional "color" of its vertices ("#AARRGGBB") and "material" for all its
	//! buffers.
	static bool primitiveFromJson(const SceneJson& value, std::vector<irr::u8>& bytes, CSceneJsonContext& context,
		const std::string& path);

	//! The names of the material fields with their JSON forms, for the format reference.
	static std::string describeMaterial();
};

} // namespace prismora

#endif
