/*
 * Holds the stateless helpers that node classes share for turning their fields into Irrlicht
 * attributes and back. A caller first asks the flag tests which set is wanted, then uses the write
 * and read pairs; the two halves of a pair must agree on attribute names. Boxes are split into two
 * vectors, and static meshes travel as a marked binary record built by the document serializer and
 * parsed by its deserializer. The rest maps node types to common sets, loads editor icons and
 * converts culling values. Objects returned by the mesh and icon loaders carry a reference for the
 * caller.
 */
#include "nodes/CVexelNodeAttributes.h"

#include "document/CMemoryWriteFile.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CBinaryAttribute.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CTextureLoader.h"
#include "nodes/VexelNodeTypes.h"
#include "platform/CFileKind.h"

#include <cstring>
#include <vector>

using namespace irr;

namespace prismora
{

// Null options count as no flags, so the answer is false.
bool CVexelNodeAttributes::isFullMode(const io::SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & VEXEL_EARWF_FULL_ATTRIBUTES) != 0;
}

bool CVexelNodeAttributes::isDocumentMode(const io::SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & VEXEL_EARWF_DOCUMENT_FIELDS) != 0;
}

// Works on a copy, so the caller's options stay as they are; null gives default options. Only the
// one bit is cleared: flags 16 + 32 become 32, and 8 + 16 become 8.
io::SAttributeReadWriteOptions CVexelNodeAttributes::withoutDocumentFields(const io::SAttributeReadWriteOptions* options)
{
	io::SAttributeReadWriteOptions plain;
	if (options)
		plain = *options;
	plain.Flags &= ~VEXEL_EARWF_DOCUMENT_FIELDS;
	return plain;
}

// With flags 16 this is true; with 8 + 16 it is false, because the full set takes precedence.
bool CVexelNodeAttributes::wantsDocumentFields(const io::SAttributeReadWriteOptions* options)
{
	return isDocumentMode(options) && !isFullMode(options);
}

bool CVexelNodeAttributes::showsEveryField(const io::SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & VEXEL_EARWF_EVERY_FIELD) != 0;
}

namespace
{
const u8 MESH_RECORD_MARKER[4] = { 'V', 'X', 'S', 'M' };

} // namespace

void CVexelNodeAttributes::readRenamedVector(io::IAttributes* in, const c8* const* names, core::vector3df& value)
{
	// The loop ends at the 0 terminator, and a null set skips it altogether. With value (1,2,3)
	// and two names holding (1,2,3) and (4,2,3), the first is passed over as unchanged and the
	// second is taken.
	for (u32 i = 0; in && names[i]; ++i)
	{
		if (!in->existsAttribute(names[i]))
			continue;
		const core::vector3df given = in->getAttributeAsVector3d(names[i]);
		if (given != value)
		{
			value = given;
			return;
		}
	}
}

void CVexelNodeAttributes::writeBox(io::IAttributes* out, const core::aabbox3df& box)
{
	out->addVector3d("BoxMin", box.MinEdge);
	out->addVector3d("BoxMax", box.MaxEdge);
}

void CVexelNodeAttributes::readBox(io::IAttributes* in, core::aabbox3df& box)
{
	if (in->existsAttribute("BoxMin"))
		box.MinEdge = in->getAttributeAsVector3d("BoxMin");
	if (in->existsAttribute("BoxMax"))
		box.MaxEdge = in->getAttributeAsVector3d("BoxMax");
}

void CVexelNodeAttributes::writeMeshRecord(io::IAttributes* out, const c8* name, const scene::IMesh* mesh)
{
	CMemoryWriteFile* file = new CMemoryWriteFile(name);
	CVexelSerializer* writer = new CVexelSerializer(file);
	// The marker is written even without a mesh, so the attribute exists in both cases;
	// readMeshRecord takes the bare marker as "no mesh".
	writer->writeBytes(MESH_RECORD_MARKER, sizeof(MESH_RECORD_MARKER));
	if (mesh)
		writer->writeStaticMesh(mesh);
	writer->drop();
	// The bytes are copied out before the drop, since the file's own storage goes with it.
	std::vector<u8> bytes = file->getData();
	file->drop();
	CBinaryAttribute::add(out, name, bytes.data(), static_cast<u32>(bytes.size()));
}

scene::SMesh* CVexelNodeAttributes::readMeshRecord(io::IAttributes* in, const c8* name, scene::ISceneManager* sceneManager)
{
	if (!in->existsAttribute(name) || in->getAttributeType(name) != io::EAT_BINARY || !sceneManager)
		return 0;
	// Irrlicht gives a binary attribute as text with two hex digits per byte, so 8 characters
	// stand for 4 bytes.
	const u32 size = in->getAttributeAsString(name).size() / 2;
	// A bare marker ends here. Passing this test also guarantees the comparison below its four
	// bytes.
	if (size <= sizeof(MESH_RECORD_MARKER))
		return 0;
	std::vector<u8> bytes(size);
	in->getAttributeAsBinaryData(name, bytes.data(), static_cast<s32>(size));
	if (memcmp(bytes.data(), MESH_RECORD_MARKER, sizeof(MESH_RECORD_MARKER)) != 0)
		return 0;
	// The last argument leaves the memory with the vector, so bytes has to outlive both the file
	// and the reader.
	io::IReadFile* file = sceneManager->getFileSystem()->createMemoryReadFile(bytes.data(), static_cast<s32>(size),
		"archive", false);
	// No device here: the record's textures are found among the driver's by name (they were registered
	// when the record was made).
	CVexelDeserializer* reader = new CVexelDeserializer(file, 0, 0);
	reader->setTextureDriver(sceneManager->getVideoDriver());
	reader->seek(sizeof(MESH_RECORD_MARKER));
	scene::SMesh* mesh = reader->readStaticMesh();
	reader->drop();
	file->drop();
	// An empty mesh is released here, so a caller that gets a mesh can count on at least one
	// buffer.
	if (mesh->getMeshBufferCount() == 0)
	{
		mesh->drop();
		return 0;
	}
	return mesh;
}

void CVexelNodeAttributes::writeCommon(const scene::ISceneNode* node, io::IAttributes* out)
{
	out->addString("Name", node->getName());
	out->addVector3d("Position", node->getPosition());
	out->addVector3d("Rotation", node->getRotation());
	out->addVector3d("Scale", node->getScale());
	out->addBool("Visible", node->isVisible());
}

// Existence is not checked, so the set should hold all five attributes: a missing vector reads as
// zero, for the scale too. The cast serves getter calls only.
void CVexelNodeAttributes::readCommon(scene::ISceneNode* node, const io::IAttributes* in)
{
	io::IAttributes* attributes = const_cast<io::IAttributes*>(in);
	node->setName(attributes->getAttributeAsString("Name"));
	node->setPosition(attributes->getAttributeAsVector3d("Position"));
	node->setRotation(attributes->getAttributeAsVector3d("Rotation"));
	node->setScale(attributes->getAttributeAsVector3d("Scale"));
	node->setVisible(attributes->getAttributeAsBool("Visible"));
	// The setters change the relative values only; this brings the absolute transformation in line
	// with them at once.
	node->updateAbsolutePosition();
}

void CVexelNodeAttributes::writeNameAndVisibility(const scene::ISceneNode* node, io::IAttributes* out)
{
	out->addString("Name", node->getName());
	out->addBool("Visible", node->isVisible());
}

void CVexelNodeAttributes::readNameAndVisibility(scene::ISceneNode* node, const io::IAttributes* in)
{
	io::IAttributes* attributes = const_cast<io::IAttributes*>(in);
	node->setName(attributes->getAttributeAsString("Name"));
	node->setVisible(attributes->getAttributeAsBool("Visible"));
}

// Looks the type up in a fixed table. A new node class needs a row here that matches what its
// serializeAttributes writes first; without one it is reported as unknown, like a null node.
E_VEXEL_COMMON_SET CVexelNodeAttributes::getCommonSet(const scene::ISceneNode* node)
{
	static const struct
	{
		u32 Type;
		E_VEXEL_COMMON_SET Set;
	} sets[] = {
		{ VEXEL_NODE_MESH, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_ANIMATED_MESH, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_SKY_BOX, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_DUMMY_TRANSFORMATION, VEXEL_COMMON_SET_NAME_AND_VISIBILITY },
		{ VEXEL_NODE_CAMERA, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_LIGHT, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_BILLBOARD, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_PATH, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_PARTICLE_SYSTEM, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_2D_OVERLAY, VEXEL_COMMON_SET_NAME_AND_VISIBILITY },
		{ VEXEL_NODE_2D_MOBILE_INPUT, VEXEL_COMMON_SET_NAME_AND_VISIBILITY },
		{ VEXEL_NODE_HOTSPOT, VEXEL_COMMON_SET_ALL },
		{ VEXEL_NODE_3D_SOUND, VEXEL_COMMON_SET_ALL },
	};
	if (!node)
		return VEXEL_COMMON_SET_UNKNOWN;
	const u32 type = static_cast<u32>(node->getType());
	for (const auto& entry : sets)
		if (entry.Type == type)
			return entry.Set;
	return VEXEL_COMMON_SET_UNKNOWN;
}

void CVexelNodeAttributes::readIrrlichtSet(scene::ISceneNode* node, io::IAttributes* in,
	io::SAttributeReadWriteOptions* options)
{
	// Irrlicht's reader assigns the id even when "Id" is absent, so the old one is saved first and
	// put back. The qualified call below bypasses the virtual override, which may itself call this
	// helper.
	const s32 id = node->getID();
	node->scene::ISceneNode::deserializeAttributes(in, options);
	if (!in->existsAttribute("Id"))
		node->setID(id);
}

bool CVexelNodeAttributes::isEditorMode(scene::ISceneManager* sceneManager)
{
	return sceneManager && sceneManager->getParameters()->getAttributeAsBool("IRR_Editor");
}

video::ITexture* CVexelNodeAttributes::loadEditorIcon(scene::ISceneManager* sceneManager, const c8* fileName)
{
	if (!sceneManager || !sceneManager->getVideoDriver())
		return 0;
	core::stringc path = sceneManager->getParameters()->getAttributeAsString("IRR_Editor_Defaulttextures");
	// Folder and file name are joined as they are, so the parameter has to end with its own
	// separator.
	path += fileName;
	video::ITexture* texture = CFileKind::mayOpen(path.c_str(), 0)
		? CTextureLoader::getTexture(sceneManager, CSceneManagerExtension::loggerOf(sceneManager), path) : 0;
	// The extra reference belongs to the caller, who drops it when done with the icon.
	if (texture)
		texture->grab();
	return texture;
}

u32 CVexelNodeAttributes::cullingFromFile(s32 stored)
{
	switch (stored)
	{
	case 0:
		return scene::EAC_OFF;
	case 1:
		return scene::EAC_BOX;
	case 2:
		return scene::EAC_FRUSTUM_BOX;
	case 3:
		return scene::EAC_FRUSTUM_SPHERE;
	default:
		// Not a value documents hold: Irrlicht's default keeps the node drawable.
		return scene::EAC_BOX;
	}
}

// Irrlicht's values are bits that may be combined, while a document holds one choice. The sphere
// is tested first, then the frustum box: box plus sphere is stored as 3 and reads back as the
// sphere alone. Other non-zero values become 1.
s32 CVexelNodeAttributes::cullingToFile(u32 culling)
{
	if (culling == scene::EAC_OFF)
		return 0;
	if (culling & scene::EAC_FRUSTUM_SPHERE)
		return 3;
	if (culling & scene::EAC_FRUSTUM_BOX)
		return 2;
	return 1;
}

} // namespace prismora
