#ifndef PRISMORA_C_DOCUMENT_INSPECTOR_H
#define PRISMORA_C_DOCUMENT_INSPECTOR_H

#include "document/SDocumentInspection.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

class CVexelDeserializer;
class CVexelDocument;

//! Looks into a document or a published game: what it holds and what of it could not be read.
/** The document is read by the player's own reader; behaviors and actions are shown through the
attribute sets their classes publish, so the view cannot drift from the classes. */
class CDocumentInspector
{
public:
	//! Inspects what file holds (a published game or a bare document), reading its document with device
	//! (a null device is enough; embedded textures and meshes are registered with it).
	static void inspect(irr::IrrlichtDevice* device, irr::io::IReadFile* file, SDocumentInspection& out);

	//! The readable tree.
	static std::string toText(const SDocumentInspection& inspection);
	//! The same content as JSON, for tools (an inspection view, not a format to build documents from).
	static std::string toJson(const SDocumentInspection& inspection);

	//! The shortest decimal form that reads back as the same float ("0.4", not "0.400000006").
	static std::string formatNumber(irr::f32 value);
	//! The four letters of a node type code, '?' for bytes that are no printable characters.
	static std::string typeCodeLetters(irr::u32 type);

private:
	static void inspectDocument(irr::IrrlichtDevice* device, CVexelDocument* document, SDocumentInspection& out);
	static void inspectNode(irr::IrrlichtDevice* device, irr::scene::ISceneNode* node, SDocumentInspection& out,
		SInspectedNode& into);
	static void inspectBehaviors(irr::IrrlichtDevice* device, irr::scene::ISceneNode* node,
		SDocumentInspection& out, std::vector<SInspectedBehavior>& into);
	//! Fields and action lists of an attribute set; lists are read at listDepth.
	static void inspectAttributes(irr::IrrlichtDevice* device, irr::scene::ISceneManager* sceneManager,
		irr::io::IAttributes* attributes, irr::u32 listDepth, SDocumentInspection& out,
		std::vector<SInspectedField>& fields, std::vector<SInspectedList>& lists);

	// The structure walk (CDocumentInspectorWalk.cpp): what the file holds that the document does not keep.

	//! Embedded file records, and the chunks the reader passes over.
	static void walkStructure(irr::io::IReadFile* documentFile, SDocumentInspection& out);
	static void walkDocumentChunk(CVexelDeserializer* reader, SDocumentInspection& out);
	static void walkScene(CVexelDeserializer* reader, irr::s32 kind, SDocumentInspection& out);
	static void walkNodeRecord(CVexelDeserializer* reader, irr::u32 depth, SDocumentInspection& out);
	static void walkEmbeddedFiles(CVexelDeserializer* reader, SDocumentInspection& out);
};

} // namespace prismora

#endif
