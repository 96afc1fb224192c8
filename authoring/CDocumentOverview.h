#ifndef PRISMORA_C_DOCUMENT_OVERVIEW_H
#define PRISMORA_C_DOCUMENT_OVERVIEW_H

#include "authoring/SDocumentOverview.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

class CVexelDeserializer;
class CVexelDocument;

//! Looks into a document or a published game: what it holds and what of it could not be read.
/** The document is read by the player's own reader; behaviors and actions are shown through the
attribute sets their classes publish, so the view cannot drift from the classes. */
class CDocumentOverview
{
public:
	//! Lists what file holds (a published game or a bare document), reading its document with device
	//! (a null device is enough; embedded textures and meshes are registered with it).
	static void read(irr::IrrlichtDevice* device, irr::io::IReadFile* file, SDocumentOverview& out);

	//! The readable tree.
	static std::string toText(const SDocumentOverview& overview);
	//! The same content as JSON, for tools (a view for reading, not a format to build documents from).
	static std::string toJson(const SDocumentOverview& overview);

	//! The shortest decimal form that reads back as the same float ("0.4", not "0.400000006").
	static std::string formatNumber(irr::f32 value);
	//! The four letters of a node type code, '?' for bytes that are no printable characters.
	static std::string typeCodeLetters(irr::u32 type);

private:
	static void listDocument(irr::IrrlichtDevice* device, CVexelDocument* document, SDocumentOverview& out);
	static void listNode(irr::IrrlichtDevice* device, irr::scene::ISceneNode* node, SDocumentOverview& out,
		SListedNode& into);
	static void listBehaviors(irr::IrrlichtDevice* device, irr::scene::ISceneNode* node,
		SDocumentOverview& out, std::vector<SListedBehavior>& into);
	//! Fields and action lists of an attribute set; lists are read at listDepth.
	static void listAttributes(irr::IrrlichtDevice* device, irr::scene::ISceneManager* sceneManager,
		irr::io::IAttributes* attributes, irr::u32 listDepth, SDocumentOverview& out,
		std::vector<SListedField>& fields, std::vector<SListedList>& lists);

	// The structure walk (CDocumentOverviewWalk.cpp): what the file holds that the document does not keep.

	//! Embedded file records, and the chunks the reader passes over.
	static void walkStructure(irr::io::IReadFile* documentFile, SDocumentOverview& out);
	static void walkDocumentChunk(CVexelDeserializer* reader, SDocumentOverview& out);
	static void walkScene(CVexelDeserializer* reader, irr::s32 kind, SDocumentOverview& out);
	static void walkNodeRecord(CVexelDeserializer* reader, irr::u32 depth, SDocumentOverview& out);
	static void walkEmbeddedFiles(CVexelDeserializer* reader, SDocumentOverview& out);
};

} // namespace prismora

#endif
