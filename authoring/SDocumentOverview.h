#ifndef PRISMORA_S_DOCUMENT_OVERVIEW_H
#define PRISMORA_S_DOCUMENT_OVERVIEW_H

#include "document/CGameFile.h"
#include "document/CVexelDocument.h"
#include "document/SDocumentSettings.h"
#include "document/SPlayerSettings.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

// What CDocumentOverview found in a file: plain records, read by the text and JSON views and by tests.

//! One attribute of a behavior's or an action's attribute set, as the class publishes it.
struct SListedField
{
	std::string Name;
	//! Irrlicht's attribute type (EAT_BOOL, EAT_INT, EAT_FLOAT, EAT_STRING, EAT_ENUM, EAT_VECTOR3D, …).
	irr::io::E_ATTRIBUTE_TYPE Type;
	//! The value as text: numbers in their shortest form, vectors as "x, y, z", enumerations by literal.
	std::string Value;
};

struct SListedAction;

//! An action list attribute, with the actions it holds.
struct SListedList
{
	std::string Name;
	std::vector<SListedAction> Actions;
};

//! One action of a list.
struct SListedAction
{
	irr::s32 Type;
	std::string ClassName;
	std::vector<SListedField> Fields;
	//! The action lists it nests (If, CloneSceneNode, Shoot), in attribute order.
	std::vector<SListedList> Lists;
};

//! One behavior of a node.
struct SListedBehavior
{
	irr::s32 Type;
	std::string ClassName;
	std::vector<SListedField> Fields;
	std::vector<SListedList> Lists;
};

//! One node of a scene's tree.
struct SListedNode
{
	//! The four letters of the node's type code ('?' for bytes that are no printable letters).
	std::string TypeCode;
	std::string ClassName;
	std::string Name;
	irr::s32 Id;
	irr::core::vector3df Position;
	bool Visible;
	std::vector<SListedBehavior> Behaviors;
	std::vector<SListedNode> Children;
};

//! One scene of the document.
struct SListedScene
{
	irr::s32 Kind;
	std::string Name;
	bool Start;
	irr::video::SColor Background;
	//! 3D scenes: where the default camera stands and looks.
	irr::core::vector3df DefaultCameraPosition;
	irr::core::vector3df DefaultCameraTarget;
	//! Behaviors the file attaches to the scene's root.
	std::vector<SListedBehavior> RootBehaviors;
	std::vector<SListedNode> Nodes;
};

//! One file embedded in the document, as its record states it.
struct SListedFile
{
	irr::s32 Kind;
	std::string Name;
	//! The size the record states.
	irr::s64 Size;
	//! Where its bytes start in the document.
	irr::s64 Offset;
	//! False when the document ends (or its record does) before the stated size.
	bool Complete;
};

//! Totals over the whole document, nested lists included.
struct SOverviewCounts
{
	irr::u32 Scenes = 0;
	irr::u32 Nodes = 0;
	irr::u32 Behaviors = 0;
	irr::u32 Actions = 0;
	irr::u32 EmbeddedFiles = 0;
};

//! The overview of one file.
struct SDocumentOverview
{
	E_GAME_FILE_KIND FileKind = GAME_FILE_OTHER;
	irr::s64 FileSize = 0;
	//! The settings record of a published game (Valid false for a bare document).
	SPlayerSettings PlayerSettings;
	E_VEXEL_LOAD_RESULT LoadResult = VEXEL_LOAD_NO_FILE;
	//! What could not be read and where; empty when the document read cleanly.
	std::vector<std::string> Problems;
	//! Chunks the reader passed over without reading them (the first MAX_SKIPPED_SHOWN of them).
	std::vector<std::string> Skipped;
	//! How many there were in all.
	irr::u32 SkippedCount = 0;
	static constexpr size_t MAX_SKIPPED_SHOWN = 100;
	SDocumentSettings Settings;
	irr::s32 StartSceneIndex = -1;
	irr::u32 ScriptSize = 0;
	std::string ScriptFirstLine;
	std::vector<SListedScene> Scenes;
	std::vector<SListedFile> EmbeddedFiles;
	SOverviewCounts Counts;

	//! True when a document was found and read, perhaps only in part (see Problems).
	bool hasDocument() const { return LoadResult == VEXEL_LOAD_OK; }
};

} // namespace prismora

#endif
