/*
 * Turns a scene manager's node tree into JSON and builds such a tree from JSON again. Writing
 * walks down from the root and takes only nodes and behaviors that support serialization. Reading
 * checks a node's header fields first, makes the node through the factory, then applies
 * properties, materials and metadata before going into its children. An entry may instead include
 * another JSON part or import a model at its place. Behaviors met on the way are queued on the
 * context and read once the whole tree stands, so treeFromJson has to set up the queue before any
 * node is read and empty it afterwards.
 */
#include "authoring/CSceneJsonNodes.h"

#include "actions/CPMMemoryReadFile.h"
#include "authoring/CSceneJsonAttributes.h"
#include "authoring/CSceneJsonDocument.h"
#include "authoring/CSceneJsonMembers.h"
#include "authoring/CSceneJsonMeshes.h"
#include "authoring/CSceneJsonProperties.h"
#include "authoring/ISceneImporter.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/SVexelMaterialRecords.h"
#include "document/VexelTags.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelMetaDataContainer.h"
#include "nodes/IVexelSerializationSupport.h"
#include "nodes/VexelNodeTypes.h"

#include <algorithm>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
typedef CSceneJsonAttributes A;
typedef CSceneJsonMembers M;

// Cut from class names to get the short names in the JSON: a class CVexelAnimatorFoo would appear
// as "Foo". Names without the prefix are used whole.
const char* const BEHAVIOR_PREFIX = "CVexelAnimator";
// Indexed by the culling number of the file format, not by Irrlicht's flags; cullingToFile and
// cullingFromFile convert between the two. The order is therefore part of the format, and the
// closing 0 ends the search loop.
const char* const CULLING_NAMES[] = { "off", "box", "frustum_box", "frustum_sphere", 0 };

// An absent member counts as success and leaves out as it was, so callers put their default there
// first.
bool readCulling(const SceneJson& object, u32& out, CSceneJsonContext& context, const std::string& path)
{
	if (!object.contains("culling"))
		return true;
	const SceneJson& value = object["culling"];
	for (s32 i = 0; CULLING_NAMES[i]; ++i)
		if (value.is_string() && value.get<std::string>() == CULLING_NAMES[i])
		{
			out = CVexelNodeAttributes::cullingFromFile(i);
			return true;
		}
	M::fail(context, A::child(path, "culling"), A::show(value) +
		" is not one of the allowed values: \"off\", \"box\", \"frustum_box\", \"frustum_sphere\"");
	return false;
}

SceneJson vectorToJson(const core::vector3df& v)
{
	return SceneJson::array({ A::floatToJson(v.X), A::floatToJson(v.Y), A::floatToJson(v.Z) });
}

//! A reader over no bytes, through which the node factory reaches the device.
CVexelDeserializer* createDeviceReader(CSceneJsonContext& context)
{
	// The caller owns the returned reader and must drop it. The file's creation reference is given
	// up here, as the reader is the only one to use it.
	CPMMemoryReadFile* file = new CPMMemoryReadFile(std::vector<u8>(), "archive");
	CVexelDeserializer* reader = new CVexelDeserializer(file, context.getDevice(), context.getSoundEngine());
	file->drop();
	return reader;
}

// Shared by both directions: nodeToJson leaves "materials" out for these types, and nodeFromJson
// refuses the member for them, even as an empty list.
bool writesMaterials(u32 type)
{
	return type != VEXEL_NODE_LIGHT && type != VEXEL_NODE_HOTSPOT && type != VEXEL_NODE_CAMERA;
}
} // namespace

// Attributes kept apart from a node's "properties", given to the property code both when writing
// and when reading. Name, id, position, rotation, scale, visibility and culling have members of
// their own in the node object, and holding them twice would let the two disagree.
const std::set<std::string>& CSceneJsonNodes::getHeaderProperties()
{
	static const std::set<std::string> names = { "Name", "Id", "Position", "Rotation", "Scale", "Visible",
		"AutomaticCulling", "DebugDataVisible", "IsDebugObject" };
	return names;
}

// Uses the first factory entry of this type that has a class name, and returns 0 when there is
// none. The result points into the entry's own string, so it must not be freed.
const char* CSceneJsonNodes::getBehaviorName(s32 type)
{
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
	{
		const CVexelBehaviorFactory::SEntry& entry = CVexelBehaviorFactory::getEntry(i);
		if (entry.Type != type || !entry.ClassName)
			continue;
		const size_t prefix = strlen(BEHAVIOR_PREFIX);
		return strncmp(entry.ClassName, BEHAVIOR_PREFIX, prefix) == 0 ? entry.ClassName + prefix : entry.ClassName;
	}
	return 0;
}

// Compares through getBehaviorName, so exactly the short names used in writing are accepted, with
// case. An entry without a Create function is passed over, since nothing could be made from it,
// and -1 means not found.
s32 CSceneJsonNodes::findBehavior(const std::string& name)
{
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
	{
		const CVexelBehaviorFactory::SEntry& entry = CVexelBehaviorFactory::getEntry(i);
		const char* entryName = getBehaviorName(entry.Type);
		if (entryName && name == entryName && entry.Create)
			return entry.Type;
	}
	return -1;
}

std::string CSceneJsonNodes::listBehaviorNames()
{
	std::string names;
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
		if (const char* name = getBehaviorName(CVexelBehaviorFactory::getEntry(i).Type))
			names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
	return names;
}

// Takes the lowest byte first, so 0x64636261 gives "abcd". The result is four characters long for
// any type.
std::string CSceneJsonNodes::typeToText(u32 type)
{
	std::string text;
	for (u32 i = 0; i < 4; ++i)
		text += static_cast<char>((type >> (8 * i)) & 0xFF);
	return text;
}

// Compares texts instead of packing the input into a number, so a name that is too short or too
// long simply does not match. 0 means not found, which nodeFromJson relies on.
u32 CSceneJsonNodes::findNodeType(const std::string& text)
{
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
		if (typeToText(CVexelNodeFactory::getEntry(i).Type) == text)
			return CVexelNodeFactory::getEntry(i).Type;
	return 0;
}

std::string CSceneJsonNodes::listNodeTypes()
{
	std::string names;
	for (u32 i = 0; i < CVexelNodeFactory::getEntryCount(); ++i)
		names += (i ? ", \"" : "\"") + typeToText(CVexelNodeFactory::getEntry(i).Type) + "\"";
	return names;
}

SceneJson CSceneJsonNodes::behaviorsToJson(scene::ISceneNode* node, CSceneJsonContext& context, const std::string& path)
{
	SceneJson list = SceneJson::array();
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		// Only what the writer writes: behaviors of this system.
		scene::ISceneNodeAnimator* animator = *it;
		// Animators without the serialization interface, such as Irrlicht's own, are left out.
		if (!dynamic_cast<const IVexelSerializationSupport*>(animator))
			continue;
		SceneJson object = SceneJson::object();
		const char* name = getBehaviorName(static_cast<s32>(animator->getType()));
		object["type"] = name ? SceneJson(name) : SceneJson(static_cast<s32>(animator->getType()));
		// The index in the path is list.size(), the place in the JSON array. It can differ from
		// the place among the node's animators when some were skipped.
		CSceneJsonProperties::toJson(
			[&](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { animator->serializeAttributes(out, options); },
			object, context, A::child(path, list.size()), std::set<std::string>());
		list.push_back(object);
	}
	return list;
}

// Makes each behavior, reads its properties and adds it to the node only if they were read without
// error. A bad entry is reported and the next one is still tried, so a false result may come with
// some behaviors already attached. node may be null, in which case the list is only checked.
bool CSceneJsonNodes::behaviorsFromJson(const SceneJson& list, scene::ISceneNode* node, scene::ISceneManager* sceneManager,
	CSceneJsonContext& context, const std::string& path)
{
	if (!list.is_array())
	{
		M::fail(context, path, A::show(list) + " is of the wrong type: expected an array of behaviors");
		return false;
	}
	bool good = true;
	for (size_t i = 0; i < list.size(); ++i)
	{
		const SceneJson& value = list[i];
		const std::string itemPath = A::child(path, i);
		if (!value.is_object())
		{
			M::fail(context, itemPath, A::show(value) + " is of the wrong type: expected a behavior (an object with \"type\")");
			good = false;
			continue;
		}
		// A missing type and one that is no string both give -1 and share the error branch, which
		// then words its message by whether the member is there.
		const s32 type = value.contains("type") && value["type"].is_string() ? findBehavior(value["type"].get<std::string>()) : -1;
		if (type < 0)
		{
			M::fail(context, A::child(itemPath, "type"), (value.contains("type") ? A::show(value["type"]) + " is not a behavior type"
				: std::string("missing behavior type")) + "; the types are: " + listBehaviorNames());
			good = false;
			continue;
		}
		gui::ICursorControl* cursor = context.getDevice()->getCursorControl();
		SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(type, sceneManager, cursor);
		if (!created.Behavior)
		{
			M::fail(context, A::child(itemPath, "type"), "this build cannot make behaviors of this type");
			good = false;
			continue;
		}
		scene::ISceneNodeAnimator* animator = created.Behavior;
		// "type" lies in the same object as the behavior's properties and has already been used,
		// so its name is passed along to keep it apart from them.
		const bool read = CSceneJsonProperties::fromJson(value,
			[&](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { animator->serializeAttributes(out, options); },
			[&](io::IAttributes* in, io::SAttributeReadWriteOptions* options) { animator->deserializeAttributes(in, options); },
			context, itemPath, std::set<std::string>{ "type" });
		if (read && node)
			node->addAnimator(animator);
		// Releases the reference from the factory. An attached animator lives on through the
		// node's own reference, while one that failed to read is given up here.
		animator->drop();
		good = good && read;
	}
	return good;
}

// Writes one node and, by calling itself, everything below it. Materials, metadata, behaviors and
// children are written only where there is something to hold, and their absence reads back as none
// or as the node's defaults.
SceneJson CSceneJsonNodes::nodeToJson(scene::ISceneNode* node, CSceneJsonContext& context, const std::string& path)
{
	SceneJson object = SceneJson::object();
	const u32 type = static_cast<u32>(node->getType());
	object["type"] = typeToText(type);
	object["id"] = node->getID();
	object["name"] = node->getName();
	object["position"] = vectorToJson(node->getPosition());
	object["rotation"] = vectorToJson(node->getRotation());
	object["scale"] = vectorToJson(node->getScale());
	object["visible"] = node->isVisible();
	object["culling"] = CULLING_NAMES[CVexelNodeAttributes::cullingToFile(node->getAutomaticCulling())];
	SceneJson properties = SceneJson::object();
	CSceneJsonProperties::toJson(
		[&](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { node->serializeAttributes(out, options); },
		properties, context, A::child(path, "properties"), getHeaderProperties());
	object["properties"] = properties;
	if (writesMaterials(type) && node->getMaterialCount() > 0)
	{
		// The materials the record holds: a record may leave them out ([]), or the last ones.
		const SVexelMaterialRecords* records = context.getMaterialRecords();
		// Without material records every material of the node is written. With them only the first
		// count are: a node with 4 materials and a count of 2 writes materials 0 and 1.
		const u32 count = records ? records->getCount(node) : node->getMaterialCount();
		SceneJson materials = SceneJson::array();
		for (u32 i = 0; i < count; ++i)
			materials.push_back(CSceneJsonMeshes::materialToJson(node->getMaterial(i)));
		object["materials"] = materials;
	}
	const IVexelMetaDataContainer* metadata = dynamic_cast<const IVexelMetaDataContainer*>(node);
	if (metadata && metadata->getEntryCount() > 0)
	{
		// The metadata has no readable form here: it is serialized to memory and kept as
		// hexadecimal text, which nodeFromJson feeds back to the node's own reader.
		CMemoryWriteFile* file = new CMemoryWriteFile();
		CVexelSerializer* writer = new CVexelSerializer(file);
		metadata->writeMetaData(writer);
		writer->drop();
		object["metadata"] = A::toHex(file->getData().data(), file->getData().size());
		file->drop();
	}
	const SceneJson behaviors = behaviorsToJson(node, context, A::child(path, "behaviors"));
	if (!behaviors.empty())
		object["behaviors"] = behaviors;
	// Skips debug objects and nodes without serialization support. The path index counts only the
	// children written, so it matches the place in the JSON.
	SceneJson children = SceneJson::array();
	const core::list<scene::ISceneNode*>& list = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = list.begin(); it != list.end(); ++it)
		if (dynamic_cast<const IVexelSerializationSupport*>(*it) && !(*it)->isDebugObject())
			children.push_back(nodeToJson(*it, context, A::child(A::child(path, "children"), children.size())));
	if (!children.empty())
		object["children"] = children;
	return object;
}

// Reads one entry of a node list into parent. Up to the factory call an error leaves the tree
// unchanged; after addChild a failure returns false with the node already in place, so the caller
// has to treat the whole tree as failed.
bool CSceneJsonNodes::nodeFromJson(const SceneJson& value, scene::ISceneNode* parent, scene::ISceneManager* sceneManager,
	CSceneJsonContext& context, const std::string& path)
{
	if (!value.is_object())
	{
		M::fail(context, path, A::show(value) + " is of the wrong type: expected a node object");
		return false;
	}
	// These two forms come before the member check, as they stand for other nodes and have no
	// type. Each refuses any member beside its own.
	if (value.contains("include"))
		return includeFromJson(value, parent, sceneManager, context, path);
	if (value.contains("import"))
		return importFromJson(value, parent, context, path);
	if (!M::checkMembers(value, { "type", "id", "name", "position", "rotation", "scale", "visible", "culling",
		"properties", "materials", "metadata", "behaviors", "children" }, context, path))
		return false;
	// Starts with the header's defaults. The readers below leave absent members alone, so those
	// defaults are what the node gets.
	SVexelNodeHeader header;
	header.Type = value.contains("type") && value["type"].is_string() ? findNodeType(value["type"].get<std::string>()) : 0;
	if (!header.Type)
	{
		M::fail(context, A::child(path, "type"), (value.contains("type") ? A::show(value["type"]) + " is not a node type"
			: std::string("missing node type")) + "; the types are: " + listNodeTypes());
		return false;
	}
	bool good = true;
	if (value.contains("id"))
	{
		// Read as 64 bits and compared before narrowing: 2147483647 is accepted, while 2147483648
		// is reported instead of wrapping to a negative id.
		if (value["id"].is_number_integer() && value["id"].get<s64>() >= INT32_MIN && value["id"].get<s64>() <= INT32_MAX)
			header.Id = value["id"].get<s32>();
		else
		{
			M::fail(context, A::child(path, "id"), A::show(value["id"]) + " is of the wrong type: expected an integer");
			good = false;
		}
	}
	// Each reader is called before "&& good" is evaluated, so all header errors show up in one
	// run.
	good = M::readString(value, "name", header.Name, context, path) && good;
	good = M::readVector(value, "position", header.Position, context, path) && good;
	good = M::readVector(value, "rotation", header.Rotation, context, path) && good;
	good = M::readVector(value, "scale", header.Scale, context, path) && good;
	good = M::readBool(value, "visible", header.Visible, context, path) && good;
	good = readCulling(value, header.Culling, context, path) && good;
	if (!good)
		return false;

	// Made the way the document reader makes it, so the written record is the one a document holds.
	CVexelDeserializer* reader = createDeviceReader(context);
	// The factory gets the whole header, as a class may need some of it while being made. The
	// reader is only needed during this call.
	SVexelCreatedNode created = CVexelNodeFactory::create(parent, sceneManager, header, reader);
	reader->drop();
	if (!created.Node)
	{
		M::fail(context, A::child(path, "type"), "this build cannot make nodes of this type");
		return false;
	}
	scene::ISceneNode* node = created.Node;
	// Set before the properties are read, so that the node's attribute code works on a node that
	// already has its header values. They are set a second time further down.
	node->setRotation(header.Rotation);
	node->setScale(header.Scale);
	node->setVisible(header.Visible);
	node->setName(header.Name);
	node->setAutomaticCulling(header.Culling);
	if (value.contains("properties"))
		good = CSceneJsonProperties::fromJson(value["properties"],
			[&](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { node->serializeAttributes(out, options); },
			[&](io::IAttributes* in, io::SAttributeReadWriteOptions* options) { node->deserializeAttributes(in, options); },
			context, A::child(path, "properties"), getHeaderProperties());
	// The header decides what it holds: some classes' readers reset culling or the id from sets without
	// them, which a document's reader never runs.
	node->setID(header.Id);
	// Some node types are marked as not taking the header's position, and for them it must stay
	// unapplied. find is used without a null test because the type came out of the factory's own
	// table in findNodeType.
	if (CVexelNodeFactory::find(header.Type)->Position != VEXEL_POSITION_NOT_APPLIED)
		node->setPosition(header.Position);
	node->setRotation(header.Rotation);
	node->setScale(header.Scale);
	node->setVisible(header.Visible);
	node->setName(header.Name);
	node->setAutomaticCulling(header.Culling);
	parent->addChild(node);
	// The parent holds the node from here on, so the factory's reference can go and the pointer
	// stays usable below.
	node->drop();

	if (good && value.contains("materials"))
	{
		const SceneJson& materials = value["materials"];
		const std::string materialsPath = A::child(path, "materials");
		// A node with 2 materials accepts lists of 0 to 2 entries. The upper bound also keeps
		// getMaterial below within the node's materials.
		if (!materials.is_array() || materials.size() > node->getMaterialCount() || !writesMaterials(header.Type))
		{
			M::fail(context, materialsPath, "expected an array of at most " +
				std::to_string(writesMaterials(header.Type) ? node->getMaterialCount() : 0) + " materials (the node's count)");
			good = false;
		}
		else
		{
			for (size_t i = 0; i < materials.size(); ++i)
				good = CSceneJsonMeshes::materialFromJson(materials[i], node->getMaterial(static_cast<u32>(i)), context,
					A::child(materialsPath, i)) && good;
			// The others keep what the node has without them: the record holds only those given.
			if (context.getMaterialRecords() && materials.size() < node->getMaterialCount())
				context.getMaterialRecords()->Counts[node] = static_cast<u32>(materials.size());
		}
	}
	if (good && value.contains("metadata"))
	{
		IVexelMetaDataContainer* metadata = dynamic_cast<IVexelMetaDataContainer*>(node);
		std::vector<u8> body;
		// The order matters: the text is decoded only when the node can hold metadata and the
		// value is a string. body is filled by this very test.
		if (!metadata || !value["metadata"].is_string() || !A::fromHex(value["metadata"].get<std::string>(), body))
		{
			M::fail(context, A::child(path, "metadata"), metadata ? "expected hexadecimal bytes" : "this node type has no metadata");
			good = false;
		}
		else
		{
			CMemoryWriteFile* file = new CMemoryWriteFile();
			CVexelSerializer* writer = new CVexelSerializer(file);
			// The hexadecimal text is only the body of the chunk, while readMetaData expects a
			// reader that has already passed a chunk header. The body is therefore wrapped in a
			// chunk in memory, and readChunkHeader is called first.
			writer->beginChunk(VEXEL_TAG_METADATA);
			writer->writeBytes(body.data(), static_cast<u32>(body.size()));
			writer->endChunk();
			writer->drop();
			CPMMemoryReadFile* in = new CPMMemoryReadFile(file->getData(), "archive");
			file->drop();
			CVexelDeserializer* metaReader = new CVexelDeserializer(in, context.getDevice(), 0);
			in->drop();
			metaReader->readChunkHeader();
			metadata->readMetaData(metaReader);
			metaReader->drop();
		}
	}
	// Normally this only queues the list, so an error inside a behavior turns up later, in
	// applyPendingBehaviors.
	if (good && value.contains("behaviors"))
		good = deferBehaviors(value["behaviors"], node, sceneManager, context, A::child(path, "behaviors"));
	if (good && value.contains("children"))
	{
		// The document reader reads no deeper either; each level is stack on the way.
		if (++context.getNodeNesting() >= CVexelDeserializer::MAX_NODE_DEPTH)
		{
			M::fail(context, A::child(path, "children"), "nodes are nested more than " +
				std::to_string(CVexelDeserializer::MAX_NODE_DEPTH) + " deep");
			good = false;
		}
		else
			good = nodeListFromJson(value["children"], node, sceneManager, context, A::child(path, "children"));
		// Must run on both branches, or the count would stay too high for the siblings that
		// follow.
		--context.getNodeNesting();
	}
	return good;
}

// Reads the nodes of another JSON part straight into parent, as if they stood in place of the
// entry. While it does so the context's folder is that of the part, so relative names inside the
// part start from there.
bool CSceneJsonNodes::includeFromJson(const SceneJson& value, scene::ISceneNode* parent, scene::ISceneManager* sceneManager,
	CSceneJsonContext& context, const std::string& path)
{
	if (!M::checkMembers(value, { "include" }, context, path))
		return false;
	SceneJson part;
	std::string folder;
	if (!CSceneJsonDocument::readPart(value["include"], A::child(path, "include"), context, part, folder))
		return false;
	if (!part.is_object() || !part.contains("nodes"))
	{
		M::fail(context, A::child(path, "include"), "the part holds no \"nodes\" list");
		// After a successful readPart the last entry of the include stack belongs to this call.
		// Every way out from here on has to remove it, or later includes would find a part on the
		// stack that is no longer being read.
		context.getIncludeStack().pop_back();
		return false;
	}
	const std::string outer = context.getFolder();
	context.setFolder(folder);
	// Built while the part is still on top of the stack. Errors inside the part then show both
	// where it was included and which part it is.
	const std::string partPath = path + "(" + context.getIncludeStack().back() + ")";
	bool good = M::checkMembers(part, { "format", "nodes", "embeddedFiles" }, context, partPath) &&
		CSceneJsonDocument::embeddedFilesFromJson(part, context, partPath);
	// Meshes the part's nodes name must be in the mesh cache first.
	if (good)
		CSceneJsonDocument::registerEmbeddedFiles(context.getEmbeddedFiles(), context);
	good = good && nodeListFromJson(part["nodes"], parent, sceneManager, context, partPath + "/nodes");
	// Reached on success and on failure alike, since the entries after this one must resolve names
	// from the outer folder again.
	context.setFolder(outer);
	context.getIncludeStack().pop_back();
	return good;
}

bool CSceneJsonNodes::importFromJson(const SceneJson& value, scene::ISceneNode* parent, CSceneJsonContext& context,
	const std::string& path)
{
	if (!M::checkMembers(value, { "import" }, context, path))
		return false;
	const std::string importPath = A::child(path, "import");
	if (!value["import"].is_string())
	{
		M::fail(context, importPath, A::show(value["import"]) + " is of the wrong type: expected a model file name");
		return false;
	}
	const std::string name = value["import"].get<std::string>();
	if (!context.getImporter())
	{
		M::fail(context, importPath, "cannot import \"" + name + "\": no model importer is available here");
		return false;
	}
	// Joined without a separator, so the folder has to end in one: "models/" and "a.obj" give
	// "models/a.obj". A name that starts with '/' is used as it is.
	const std::string file = !name.empty() && name[0] == '/' ? name : context.getFolder() + name;
	// Noted before the attempt, so the file is on record even when the import fails.
	context.noteFileRead(file);
	core::stringc error;
	if (!context.getImporter()->importModel(file.c_str(), parent, context.getEmbeddedFiles(), error))
	{
		// Reported as unreadable rather than invalid, because the JSON is well formed and the
		// trouble lies with the file it names.
		context.fail(CSceneJsonContext::FAULT_UNREADABLE, importPath, "cannot import \"" + file + "\": " + error.c_str());
		return false;
	}
	return true;
}

// Goes on after a failed node, so one run reports the errors of all the siblings. Nodes read
// before and after the failure stay in the tree.
bool CSceneJsonNodes::nodeListFromJson(const SceneJson& list, scene::ISceneNode* parent, scene::ISceneManager* sceneManager,
	CSceneJsonContext& context, const std::string& path)
{
	if (!list.is_array())
	{
		M::fail(context, path, A::show(list) + " is of the wrong type: expected an array of nodes");
		return false;
	}
	bool good = true;
	for (size_t i = 0; i < list.size(); ++i)
		good = nodeFromJson(list[i], parent, sceneManager, context, A::child(path, i)) && good;
	return good;
}

void CSceneJsonNodes::treeToJson(scene::ISceneManager* sceneManager, SceneJson& scene, CSceneJsonContext& context,
	const std::string& path)
{
	// The root belongs to the scene manager and is not made from JSON, so it gets a small object
	// of its own without type, transform or properties. Its children go to "nodes" beside it, not
	// inside it.
	scene::ISceneNode* root = sceneManager->getRootSceneNode();
	SceneJson rootObject = SceneJson::object();
	rootObject["name"] = root->getName();
	rootObject["visible"] = root->isVisible();
	rootObject["culling"] = CULLING_NAMES[CVexelNodeAttributes::cullingToFile(root->getAutomaticCulling())];
	const SceneJson behaviors = behaviorsToJson(root, context, A::child(A::child(path, "root"), "behaviors"));
	if (!behaviors.empty())
		rootObject["behaviors"] = behaviors;
	scene["root"] = rootObject;
	const video::SColorf ambient = sceneManager->getAmbientLight();
	scene["ambientLight"] = SceneJson::array({ A::floatToJson(ambient.r), A::floatToJson(ambient.g), A::floatToJson(ambient.b),
		A::floatToJson(ambient.a) });
	SceneJson nodes = SceneJson::array();
	const core::list<scene::ISceneNode*>& children = root->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		if (dynamic_cast<const IVexelSerializationSupport*>(*it) && !(*it)->isDebugObject())
			nodes.push_back(nodeToJson(*it, context, A::child(A::child(path, "nodes"), nodes.size())));
	scene["nodes"] = nodes;
}

// Reads the tree with a queue for behaviors in place and then works through that queue, when all
// nodes exist. The queue is a local variable the context only points to, so the earlier pointer
// must be put back before returning. Saving it also lets one call run inside another.
bool CSceneJsonNodes::treeFromJson(const SceneJson& scene, scene::ISceneManager* sceneManager, CSceneJsonContext& context,
	const std::string& path)
{
	std::vector<CSceneJsonContext::SPendingBehaviors> pending;
	std::vector<CSceneJsonContext::SPendingBehaviors>* outer = context.getPendingBehaviors();
	context.setPendingBehaviors(&pending);
	bool good = readTree(scene, sceneManager, context, path);
	// Called even when reading failed, as the queued entries hold references to nodes that have to
	// be released.
	good = applyPendingBehaviors(sceneManager, context, good);
	context.setPendingBehaviors(outer);
	return good;
}

bool CSceneJsonNodes::readTree(const SceneJson& scene, scene::ISceneManager* sceneManager, CSceneJsonContext& context,
	const std::string& path)
{
	scene::ISceneNode* root = sceneManager->getRootSceneNode();
	bool good = true;
	if (scene.contains("ambientLight"))
	{
		f32 v[4];
		if (A::floatsFromJson(scene["ambientLight"], v, 4))
			sceneManager->setAmbientLight(video::SColorf(v[0], v[1], v[2], v[3]));
		else
		{
			M::fail(context, A::child(path, "ambientLight"), A::show(scene["ambientLight"]) + " is of the wrong type: expected [r, g, b, a]");
			good = false;
		}
	}
	if (scene.contains("root"))
	{
		const SceneJson& rootObject = scene["root"];
		const std::string rootPath = A::child(path, "root");
		if (!rootObject.is_object())
		{
			M::fail(context, rootPath, A::show(rootObject) + " is of the wrong type: expected an object");
			return false;
		}
		if (!M::checkMembers(rootObject, { "name", "visible", "culling", "behaviors" }, context, rootPath))
			return false;
		// The root's present values serve as defaults: a member that is absent or wrong leaves
		// them, and the setters below then write the same value back.
		core::stringc name = root->getName();
		bool visible = root->isVisible();
		u32 culling = root->getAutomaticCulling();
		good = M::readString(rootObject, "name", name, context, rootPath) && good;
		good = M::readBool(rootObject, "visible", visible, context, rootPath) && good;
		good = readCulling(rootObject, culling, context, rootPath) && good;
		root->setName(name);
		root->setVisible(visible);
		root->setAutomaticCulling(culling);
		if (good && rootObject.contains("behaviors"))
			good = deferBehaviors(rootObject["behaviors"], root, sceneManager, context, A::child(rootPath, "behaviors"));
	}
	// No nodes are read once the ambient light or the root has failed.
	if (good && scene.contains("nodes"))
		good = nodeListFromJson(scene["nodes"], root, sceneManager, context, A::child(path, "nodes"));
	return good;
}

bool CSceneJsonNodes::deferBehaviors(const SceneJson& list, scene::ISceneNode* node, scene::ISceneManager* sceneManager,
	CSceneJsonContext& context, const std::string& path)
{
	std::vector<CSceneJsonContext::SPendingBehaviors>* pending = context.getPendingBehaviors();
	// Without a queue the behaviors are read at once, and the result is then that of the reading
	// itself.
	if (!pending)
		return behaviorsFromJson(list, node, sceneManager, context, path);
	// Keeps the node alive until its entry is worked through; applyPendingBehaviors drops this
	// reference.
	node->grab();
	// The folder is stored with the entry because includeFromJson has switched back to the outer
	// one by the time the behaviors are read.
	CSceneJsonContext::SPendingBehaviors entry = { list, node, path, context.getFolder() };
	pending->push_back(entry);
	return true;
}

// Reads the queued behaviors if good is true, and releases every queued node in any case. After
// the first failure the rest are only released. Returns good unchanged when there is no queue or
// nothing in it.
bool CSceneJsonNodes::applyPendingBehaviors(scene::ISceneManager* sceneManager, CSceneJsonContext& context, bool good)
{
	std::vector<CSceneJsonContext::SPendingBehaviors>* pending = context.getPendingBehaviors();
	if (!pending)
		return good;
	const std::string folder = context.getFolder();
	// Per node in file order, so each node's behaviors keep their order and the document is the same.
	for (CSceneJsonContext::SPendingBehaviors& entry : *pending)
	{
		if (good)
		{
			// The context carries the entry's folder and the scene manager only while behaviors
			// are being read. The scene manager is cleared after each entry, and the folder is put
			// back after the loop.
			context.setFolder(entry.Folder);
			context.setSceneManager(sceneManager);
			good = behaviorsFromJson(entry.Value, entry.Node, sceneManager, context, entry.Path);
			context.setSceneManager(0);
		}
		entry.Node->drop();
	}
	// The references are gone, so the entries must go too: a second pass over them would drop the
	// nodes again.
	pending->clear();
	context.setFolder(folder);
	return good;
}

} // namespace prismora
