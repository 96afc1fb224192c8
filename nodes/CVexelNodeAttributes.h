#ifndef PRISMORA_C_VEXEL_NODE_ATTRIBUTES_H
#define PRISMORA_C_VEXEL_NODE_ATTRIBUTES_H

#include <irrlicht.h>

namespace prismora
{

//! Read/write option flag of the authoring tool's full attribute set (Irrlicht's own flags end at 4).
const irr::s32 VEXEL_EARWF_FULL_ATTRIBUTES = 8;
//! Read/write option flag of the text scene format: the attribute sets also carry every field the class
//! writes to a document that neither the player nor the full set names (meshes, reserved values), so a
//! document survives the round trip through attributes. Alone or with VEXEL_EARWF_FULL_ATTRIBUTES.
const irr::s32 VEXEL_EARWF_DOCUMENT_FIELDS = 16;
//! Read/write option flag of the text scene format, with VEXEL_EARWF_DOCUMENT_FIELDS: a class also shows
//! the attributes it shows only in some states (a field that matters only in one mode, a choice offered
//! only for some nodes or scenes), each with its value. Which members a JSON object may hold then does not
//! depend on the object's state or on what its scene holds while it is read.
const irr::s32 VEXEL_EARWF_EVERY_FIELD = 32;

//! Which of the common attributes a node's player set opens with (see CVexelNodeAttributes::getCommonSet).
enum E_VEXEL_COMMON_SET
{
	//! Not one of our classes: only its set tells.
	VEXEL_COMMON_SET_UNKNOWN,
	//! writeNameAndVisibility: "Name" and "Visible".
	VEXEL_COMMON_SET_NAME_AND_VISIBILITY,
	//! writeCommon: "Name", "Position", "Rotation", "Scale", "Visible".
	VEXEL_COMMON_SET_ALL
};

//! The attribute sets and header values all node classes share.
class CVexelNodeAttributes
{
public:
	//! True when options ask for the full attribute set.
	static bool isFullMode(const irr::io::SAttributeReadWriteOptions* options);
	//! True when options ask for the document fields as well.
	static bool isDocumentMode(const irr::io::SAttributeReadWriteOptions* options);
	//! The same options without VEXEL_EARWF_DOCUMENT_FIELDS: a class writes its usual set through them,
	//! then adds its document fields.
	static irr::io::SAttributeReadWriteOptions withoutDocumentFields(const irr::io::SAttributeReadWriteOptions* options);
	//! True when the call asks for the document fields of the player set (not of the full set).
	static bool wantsDocumentFields(const irr::io::SAttributeReadWriteOptions* options);
	//! True when options ask for the attributes of every state (VEXEL_EARWF_EVERY_FIELD); withoutDocumentFields
	//! keeps the flag.
	static bool showsEveryField(const irr::io::SAttributeReadWriteOptions* options);

	//! Reads a vector field that is shown under a name that depends on a mode (names: 0-terminated). With
	//! every state's attributes in the set, each name holds the field, perhaps one of them changed: the
	//! first whose value differs from value is taken. Unchanged where none differs or none is there.
	static void readRenamedVector(irr::io::IAttributes* in, const irr::c8* const* names, irr::core::vector3df& value);

	//! A payload's box as "BoxMin" and "BoxMax" (Irrlicht's box attributes cannot be set once added).
	static void writeBox(irr::io::IAttributes* out, const irr::core::aabbox3df& box);
	//! Reads them back where present.
	static void readBox(irr::io::IAttributes* in, irr::core::aabbox3df& box);
	//! A static mesh record as a binary attribute ("VXSM", then the record; the marker alone for none).
	static void writeMeshRecord(irr::io::IAttributes* out, const irr::c8* name, const irr::scene::IMesh* mesh);
	//! The mesh of such an attribute (one reference for the caller), or 0 when it is absent, holds none or
	//! yields no buffer. The scene manager gives the device for materials and textures.
	static irr::scene::SMesh* readMeshRecord(irr::io::IAttributes* in, const irr::c8* name,
		irr::scene::ISceneManager* sceneManager);

	//! "Name", "Position", "Rotation", "Scale", "Visible".
	static void writeCommon(const irr::scene::ISceneNode* node, irr::io::IAttributes* out);
	//! Reads the five common attributes back, then updates the absolute position.
	static void readCommon(irr::scene::ISceneNode* node, const irr::io::IAttributes* in);
	//! "Name" and "Visible" only.
	static void writeNameAndVisibility(const irr::scene::ISceneNode* node, irr::io::IAttributes* out);
	static void readNameAndVisibility(irr::scene::ISceneNode* node, const irr::io::IAttributes* in);
	//! Which common attributes the node's player set (no options) opens with, by its type, so that one of
	//! them can be read without building the set; the serializeAttributes of each class must agree.
	static E_VEXEL_COMMON_SET getCommonSet(const irr::scene::ISceneNode* node);
	//! Irrlicht's scene-node attribute reader, except that a set without "Id" keeps the node's id.
	static void readIrrlichtSet(irr::scene::ISceneNode* node, irr::io::IAttributes* in,
		irr::io::SAttributeReadWriteOptions* options);

	//! True when the scene manager runs in the editor ("IRR_Editor"); the player never sets it.
	static bool isEditorMode(irr::scene::ISceneManager* sceneManager);
	//! The editor's icon texture of that file name in the "IRR_Editor_Defaulttextures" folder, grabbed for
	//! the caller; 0 when it cannot be loaded.
	static irr::video::ITexture* loadEditorIcon(irr::scene::ISceneManager* sceneManager, const irr::c8* fileName);

	//! Culling as stored in documents (0 off, 1 box, 2 frustum box, 3 frustum sphere) to Irrlicht's flags.
	static irr::u32 cullingFromFile(irr::s32 stored);
	//! Irrlicht's culling flags to the stored value.
	static irr::s32 cullingToFile(irr::u32 culling);
};

} // namespace prismora

#endif
