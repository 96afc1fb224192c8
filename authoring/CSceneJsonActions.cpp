/*
 * Converts action lists between the bytes of a binary attribute and JSON arrays, both ways through
 * a temporary CPMActionHandler and attribute set. Going out, listToJson reads the bytes into a
 * handler and gives each action to actionToJson; coming in, listFromJson has each action made by
 * actionFromJson and lets the handler write the bytes. Type names come from the factory's table in
 * both directions. Errors go to the context with the JSON path of the faulty value, and the
 * context also carries the current nesting depth.
 */
#include "authoring/CSceneJsonActions.h"

#include "actions/CPMActionFactory.h"
#include "actions/CPMActionHandler.h"
#include "actions/IPMAction.h"
#include "authoring/CSceneJsonAttributes.h"
#include "authoring/CSceneJsonProperties.h"
#include "engine/CBinaryAttribute.h"
#include "nodes/CVexelNodeAttributes.h"

#include <cstring>

using namespace irr;

namespace prismora
{

// Has to stay four characters long: CSceneJsonAttributes recognises a list by comparing exactly
// the first four bytes with it.
const char* const CSceneJsonActions::LIST_MARKER = "PMAL";

namespace
{
const char* const CLASS_PREFIX = "CPMAction";

// The caller owns the set and must drop it on every way out.
io::IAttributes* createSet(CSceneJsonContext& context)
{
	return context.getDevice()->getFileSystem()->createEmptyAttributes(context.getDevice()->getVideoDriver());
}

std::vector<u8> binaryOf(io::IAttributes* attributes, const c8* name)
{
	// The attribute's text form has two hex digits per byte, so 10 characters mean 5 bytes.
	const u32 size = attributes->getAttributeAsString(name).size() / 2;
	std::vector<u8> bytes(size);
	if (size > 0)
		attributes->getAttributeAsBinaryData(name, bytes.data(), static_cast<s32>(size));
	return bytes;
}
} // namespace

// Returns a pointer into the table's own string, past the prefix: "CPMActionIf" gives "If". A
// class name without the prefix is returned whole.
const char* CSceneJsonActions::getTypeName(s32 type)
{
	const CPMActionFactory::SEntry* entry = CPMActionFactory::findEntry(type);
	if (!entry || !entry->ClassName)
		return 0;
	const size_t prefix = strlen(CLASS_PREFIX);
	return strncmp(entry->ClassName, CLASS_PREFIX, prefix) == 0 ? entry->ClassName + prefix : entry->ClassName;
}

s32 CSceneJsonActions::findType(const std::string& name)
{
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
	{
		const s32 type = CPMActionFactory::getEntry(i).Type;
		const char* typeName = getTypeName(type);
		// A row without a Create function counts as not found, so a document cannot name a type
		// that has no way of being made. The comparison is case-sensitive.
		if (typeName && name == typeName && CPMActionFactory::getEntry(i).Create)
			return type;
	}
	return -1;
}

std::string CSceneJsonActions::listTypeNames()
{
	std::string names;
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
		if (const char* name = getTypeName(CPMActionFactory::getEntry(i).Type))
			names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
	return names;
}

SceneJson CSceneJsonActions::actionToJson(IPMAction* action, CSceneJsonContext& context, const std::string& path)
{
	SceneJson object = SceneJson::object();
	const char* name = getTypeName(action->getType());
	// A type without a name in the table is written as its bare number.
	object["type"] = name ? SceneJson(name) : SceneJson(action->getType());
	CSceneJsonProperties::toJson(
		[&](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { action->serializeAttributes(out, 0, options); },
		object, context, path, std::set<std::string>());
	return object;
}

SceneJson CSceneJsonActions::listToJson(const std::vector<u8>& bytes, CSceneJsonContext& context, const std::string& path)
{
	// The marker alone, or less, is no list and becomes null.
	if (bytes.size() <= strlen(LIST_MARKER))
		return SceneJson();
	io::IAttributes* attributes = createSet(context);
	CBinaryAttribute::add(attributes, "List", bytes.data(), static_cast<u32>(bytes.size()));
	CPMActionHandler* list = new CPMActionHandler(0, context.getDevice());
	CPMActionHandler::readListAttribute(attributes, "List", list);
	attributes->drop();
	SceneJson array = SceneJson::array();
	// A null list skips the loop and gives an empty array, unlike the null returned above for a
	// marker alone.
	for (s32 i = 0; list && i < list->getActionCount(); ++i)
		array.push_back(actionToJson(list->getAction(i), context, CSceneJsonAttributes::child(path, static_cast<size_t>(i))));
	if (list)
		list->drop();
	return array;
}

// The list serves here just to create the action; adding it is left to the caller, after the
// attributes have been read without error.
IPMAction* CSceneJsonActions::actionFromJson(const SceneJson& value, const CPMActionHandler* list,
	CSceneJsonContext& context, const std::string& path)
{
	if (!value.is_object())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path,
			CSceneJsonAttributes::show(value) + " is of the wrong type: expected an action (an object with \"type\")");
		return 0;
	}
	const std::string typePath = CSceneJsonAttributes::child(path, "type");
	const s32 type = value.contains("type") && value["type"].is_string() ? findType(value["type"].get<std::string>()) : -1;
	if (type < 0)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, typePath,
			(value.contains("type") ? CSceneJsonAttributes::show(value["type"]) + " is not an action type"
									: std::string("missing action type")) + "; the types are: " + listTypeNames());
		return 0;
	}
	IPMAction* action = list->createActionByType(type);
	if (!action)
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, typePath, "this build cannot make actions of this type");
		return 0;
	}
	// The first callback fills a set with the action's present attributes, the second hands a set
	// back to it. "type" is named apart because it has been read above.
	const bool good = CSceneJsonProperties::fromJson(value,
		[&](io::IAttributes* out, io::SAttributeReadWriteOptions* options) {
			action->serializeAttributes(out, context.getSceneManager(), options);
		},
		[&](io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
			action->deserializeAttributes(in, context.getSceneManager(), options);
		},
		context, path, std::set<std::string>{ "type" });
	if (!good)
	{
		// Nobody else holds the half-read action yet, so this releases it.
		action->drop();
		return 0;
	}
	return action;
}

bool CSceneJsonActions::listFromJson(const SceneJson& value, std::vector<u8>& bytes, CSceneJsonContext& context,
	const std::string& path)
{
	// The same options serve the null list and the filled one, so both are written in the same
	// form.
	io::SAttributeReadWriteOptions options;
	options.Flags = VEXEL_EARWF_DOCUMENT_FIELDS;
	io::IAttributes* attributes = createSet(context);
	if (value.is_null())
	{
		CPMActionHandler::writeListAttribute(attributes, "List", 0, &options);
		bytes = binaryOf(attributes, "List");
		attributes->drop();
		return true;
	}
	if (!value.is_array())
	{
		attributes->drop();
		context.fail(CSceneJsonContext::FAULT_INVALID, path,
			CSceneJsonAttributes::show(value) + " is of the wrong type: expected an array of actions");
		return false;
	}
	// Lists nested deeper are not read from documents.
	if (context.getListNesting() + 1 >= CPMActionHandler::MAX_LIST_DEPTH)
	{
		attributes->drop();
		context.fail(CSceneJsonContext::FAULT_INVALID, path, "action lists are nested more than " +
			std::to_string(CPMActionHandler::MAX_LIST_DEPTH - 1) + " deep");
		return false;
	}
	// Raised while the actions are read, since their attributes may hold lists that come back to
	// this method. Were MAX_LIST_DEPTH 4, depths 0, 1 and 2 would pass the test above and 3 would
	// fail, which makes the three levels the message speaks of. No return may come between this
	// line and the matching decrement.
	++context.getListNesting();
	CPMActionHandler* list = new CPMActionHandler(0, context.getDevice());
	bool good = true;
	for (size_t i = 0; i < value.size(); ++i)
	{
		IPMAction* action = actionFromJson(value[i], list, context, CSceneJsonAttributes::child(path, i));
		// The loop goes on after a bad action so that faults in later ones are reported too; the
		// index in the path stays the position in the JSON array.
		good = good && action;
		if (!action)
			continue;
		list->addAction(action);
		// The list keeps the action; the reference from actionFromJson is given up.
		action->drop();
	}
	--context.getListNesting();
	CPMActionHandler::writeListAttribute(attributes, "List", list, &options);
	// Filled even when an action failed, so callers must go by the return value before using the
	// bytes.
	bytes = binaryOf(attributes, "List");
	attributes->drop();
	list->drop();
	return good;
}

} // namespace prismora
