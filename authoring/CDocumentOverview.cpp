/*
 * Turns a published game or scene document into a listing of its scenes, nodes, behaviors and
 * actions. read finds out the file kind, opens the document part and loads it; only a successful
 * load goes on to listDocument and walkStructure. listDocument descends through listNode and
 * listBehaviors to listAttributes, which calls itself for nested action lists. Settings are
 * obtained by serializing each behavior or action into attributes, so one walker serves every
 * type. All steps fill the same SDocumentOverview and raise its Counts as they go.
 */
#include "authoring/CDocumentOverview.h"

#include "actions/CPMActionFactory.h"
#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeFactory.h"

#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{

//! An attribute's value as text; numbers in their shortest form, unlike Irrlicht's fixed six decimals.
std::string formatValue(io::IAttributes* attributes, s32 index)
{
	switch (attributes->getAttributeType(index))
	{
	case io::EAT_BOOL:
		return attributes->getAttributeAsBool(index) ? "true" : "false";
	case io::EAT_INT:
		return std::to_string(attributes->getAttributeAsInt(index));
	case io::EAT_FLOAT:
		return CDocumentOverview::formatNumber(attributes->getAttributeAsFloat(index));
	case io::EAT_VECTOR3D:
	{
		const core::vector3df v = attributes->getAttributeAsVector3d(index);
		return CDocumentOverview::formatNumber(v.X) + ", " + CDocumentOverview::formatNumber(v.Y) + ", " + CDocumentOverview::formatNumber(v.Z);
	}
	case io::EAT_COLOR:
	{
		c8 text[16];
		snprintf(text, sizeof(text), "0x%08X", attributes->getAttributeAsColor(index).color);
		return text;
	}
	case io::EAT_BINARY:
		// Irrlicht gives binary values as two hex digits a byte.
		return std::to_string(attributes->getAttributeAsString(index).size() / 2) + " bytes";
	default:
		// The returned std::string copies the characters before the temporary Irrlicht string is
		// destroyed.
		return attributes->getAttributeAsString(index).c_str();
	}
}

const c8* behaviorClassName(s32 type)
{
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
		if (CVexelBehaviorFactory::getEntry(i).Type == type)
			return CVexelBehaviorFactory::getEntry(i).ClassName;
	return "unknown behavior";
}

// The caller owns the returned reference and has to drop it.
io::IAttributes* createAttributes(IrrlichtDevice* device)
{
	return device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
}

} // namespace

std::string CDocumentOverview::formatNumber(f32 value)
{
	c8 text[32];
	// Takes the first precision that reads back as the same float: 0.1f already passes at 6 digits
	// as "0.1", while 16777216 needs 8. Nine digits identify every finite float, so the fallback
	// needs no check; NaN, which never equals itself, also ends there.
	for (int precision = 6; precision < 9; ++precision)
	{
		snprintf(text, sizeof(text), "%.*g", precision, value);
		if (strtof(text, 0) == value)
			return text;
	}
	snprintf(text, sizeof(text), "%.9g", value);
	return text;
}

std::string CDocumentOverview::typeCodeLetters(u32 type)
{
	std::string letters;
	for (u32 i = 0; i < 4; ++i)
	{
		// The lowest byte comes first, so 0x5F6D6163 gives "cam_". Bytes outside printable ASCII
		// become '?', which keeps the result at four characters.
		const u8 byte = static_cast<u8>(type >> (8 * i));
		letters += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
	}
	return letters;
}

void CDocumentOverview::read(IrrlichtDevice* device, io::IReadFile* file, SDocumentOverview& out)
{
	// Clears what an earlier call left in out, since the lists and counts below are only added to.
	out = SDocumentOverview();
	if (!file || !device)
	{
		out.Problems.push_back("no file to read");
		return;
	}
	out.FileSize = file->getSize();
	out.FileKind = CGameFile::examine(file, out.PlayerSettings);
	if (out.FileKind == GAME_FILE_EMPTY || out.FileKind == GAME_FILE_OTHER)
	{
		out.LoadResult = VEXEL_LOAD_NOT_A_DOCUMENT;
		out.Problems.push_back(out.FileKind == GAME_FILE_EMPTY ? "the file is empty"
			: "neither a published game (no settings record at its end) nor a scene document (no header at byte 0)");
		return;
	}
	const SPlayerSettings& record = out.PlayerSettings;
	c8 text[256];
	// This is only noted as a problem; reading goes on, and openDocument decides whether there is
	// a document to load.
	if (out.FileKind == GAME_FILE_PUBLISHED && !record.documentLiesWithin(static_cast<u64>(out.FileSize)))
	{
		// The end is added up in 64 bits, so offset 4000000000 with length 1000000000 prints as
		// 5000000000 instead of wrapping.
		snprintf(text, sizeof(text),
			"the settings record places the document at bytes %u to %llu, past the record's start (byte %lld)",
			record.DocumentOffset, static_cast<unsigned long long>(record.DocumentOffset) + record.DocumentLength,
			static_cast<long long>(out.FileSize) - static_cast<long long>(SPlayerSettings::RECORD_SIZE));
		out.Problems.push_back(text);
	}
	io::IReadFile* documentFile = CGameFile::openDocument(file, record, device->getFileSystem());
	if (!documentFile)
	{
		// load never runs on this path, so the result has to be set by hand.
		out.LoadResult = VEXEL_LOAD_NOT_A_DOCUMENT;
		out.Problems.push_back(record.DocumentLength == 0 ? "the settings record names an empty document"
														  : "no document within the file");
		return;
	}
	CVexelDocument* document = new CVexelDocument(device, 0);
	out.LoadResult = document->load(documentFile);
	// The report is taken over whatever the result, so an entry in Problems does not by itself
	// mean that loading failed; LoadResult tells that.
	if (document->getLoadReport().size())
		out.Problems.push_back(document->getLoadReport().c_str());
	if (out.LoadResult == VEXEL_LOAD_OK)
	{
		listDocument(device, document, out);
		walkStructure(documentFile, out);
	}
	// The listing borrows scenes and nodes from the document, so it is dropped only after the
	// walk.
	document->drop();
	documentFile->drop();
}

void CDocumentOverview::listDocument(IrrlichtDevice* device, CVexelDocument* document, SDocumentOverview& out)
{
	out.Settings = document->getSettings();
	out.StartSceneIndex = document->getStartSceneIndex();
	const core::stringc& script = document->getScript();
	out.ScriptSize = script.size();
	// Finds whichever of the two characters comes first: "a = 1\r\nb" gives 5 and the line "a =
	// 1". Without a line end the result is negative and the whole script is the first line.
	const s32 lineEnd = script.findFirstChar("\r\n", 2);
	out.ScriptFirstLine = lineEnd < 0 ? script.c_str() : std::string(script.c_str(), static_cast<size_t>(lineEnd));
	for (u32 i = 0; i < document->getSceneCount(); ++i)
	{
		CVexelScene* scene = document->getScene(static_cast<s32>(i));
		SListedScene listed;
		listed.Kind = scene->getSceneType();
		listed.Name = scene->getName().c_str();
		listed.Start = static_cast<s32>(i) == out.StartSceneIndex;
		scene::ISceneManager* sceneManager = scene->getSceneManager();
		listed.Background = getBackgroundColor(sceneManager);
		// Scenes of another class keep the camera values SListedScene starts with.
		if (const CVexel3DScene* scene3d = dynamic_cast<const CVexel3DScene*>(scene))
		{
			listed.DefaultCameraPosition = scene3d->DefaultCameraPosition;
			listed.DefaultCameraTarget = scene3d->DefaultCameraTarget;
		}
		// A scene without a manager is still listed and counted, but with no nodes or behaviors.
		if (sceneManager)
		{
			scene::ISceneNode* root = sceneManager->getRootSceneNode();
			// The root's behaviors are listed with the scene; the root itself is neither listed
			// nor added to Counts.Nodes.
			listBehaviors(device, root, out, listed.RootBehaviors);
			for (scene::ISceneNode* child : root->getChildren())
			{
				if (child->isDebugObject())
					continue;
				listed.Nodes.emplace_back();
				listNode(device, child, out, listed.Nodes.back());
			}
		}
		out.Scenes.push_back(listed);
		++out.Counts.Scenes;
	}
}

void CDocumentOverview::listNode(IrrlichtDevice* device, scene::ISceneNode* node, SDocumentOverview& out,
	SListedNode& into)
{
	++out.Counts.Nodes;
	const u32 type = static_cast<u32>(node->getType());
	into.TypeCode = typeCodeLetters(type);
	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(type);
	// A type the factory does not know gets an empty class name; TypeCode still identifies it.
	into.ClassName = entry ? entry->ClassName : "";
	into.Name = node->getName();
	into.Id = node->getID();
	into.Position = node->getPosition();
	into.Visible = node->isVisible();
	listBehaviors(device, node, out, into.Behaviors);
	// The reader bounds the nesting of node records, so this recursion is bounded too.
	for (scene::ISceneNode* child : node->getChildren())
	{
		if (child->isDebugObject())
			continue;
		// The child is filled in place, which avoids copying its subtree. The reference from
		// back() holds during the call because the recursion appends to the child's own Children,
		// not to this vector.
		into.Children.emplace_back();
		listNode(device, child, out, into.Children.back());
	}
}

void CDocumentOverview::listBehaviors(IrrlichtDevice* device, scene::ISceneNode* node, SDocumentOverview& out,
	std::vector<SListedBehavior>& into)
{
	for (scene::ISceneNodeAnimator* animator : node->getAnimators())
	{
		// Animators a node class adds for itself are no behaviors of the document.
		if (!asVexelBehavior(animator))
			continue;
		++out.Counts.Behaviors;
		SListedBehavior behavior;
		behavior.Type = static_cast<s32>(animator->getType());
		behavior.ClassName = behaviorClassName(behavior.Type);
		io::IAttributes* attributes = createAttributes(device);
		// No options: the player's attribute set, the one scripts and actions see.
		animator->serializeAttributes(attributes, 0);
		// Depth 0 marks lists owned directly by a behavior.
		listAttributes(device, node->getSceneManager(), attributes, 0, out, behavior.Fields, behavior.Lists);
		attributes->drop();
		into.push_back(behavior);
	}
}

void CDocumentOverview::listAttributes(IrrlichtDevice* device, scene::ISceneManager* sceneManager,
	io::IAttributes* attributes, u32 listDepth, SDocumentOverview& out, std::vector<SListedField>& fields,
	std::vector<SListedList>& lists)
{
	for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
	{
		const c8* name = attributes->getAttributeName(static_cast<s32>(i));
		if (CPMActionHandler::getAttributeKind(attributes, name) != PM_ATTRIBUTE_TYPE_ACTION_LIST)
		{
			fields.push_back({ name, attributes->getAttributeType(static_cast<s32>(i)),
				formatValue(attributes, static_cast<s32>(i)) });
			continue;
		}
		// The attribute carries a copy of the list; read it back, with the device its actions may need.
		CPMActionHandler* list = new CPMActionHandler(0, device);
		// The pointer is passed by reference because reading may replace the list. If the read
		// fails the empty list made above remains, so the single drop below fits both outcomes.
		CPMActionHandler::readListAttribute(attributes, name, list, listDepth);
		SListedList listed;
		listed.Name = name;
		for (s32 a = 0; a < list->getActionCount(); ++a)
		{
			// Borrowed from the list, so it must not be used after the list is dropped.
			IPMAction* action = list->getAction(a);
			++out.Counts.Actions;
			SListedAction entry;
			entry.Type = action->getType();
			const CPMActionFactory::SEntry* row = CPMActionFactory::findEntry(entry.Type);
			entry.ClassName = row ? row->ClassName : "unknown action";
			io::IAttributes* actionAttributes = createAttributes(device);
			// The scene manager is needed for names: an action that publishes its target through
			// SPMTargetNodeReference can show the node's name only if the node can be looked up.
			action->serializeAttributes(actionAttributes, sceneManager);
			// Nested lists sit one level deeper, the same step IPMAction uses when it reads them:
			// a behavior's list is 0, a list inside one of its actions 1, the next 2. Their
			// actions also raise Counts.Actions, so the total covers all levels.
			listAttributes(device, sceneManager, actionAttributes, listDepth + 1, out, entry.Fields, entry.Lists);
			actionAttributes->drop();
			// Stores a copy, so the entry's fields and nested lists have to be complete by now.
			listed.Actions.push_back(entry);
		}
		list->drop();
		lists.push_back(listed);
	}
}

} // namespace prismora
