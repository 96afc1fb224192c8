// The node-tree side of the reader: the only place that reaches the node and behavior factories.
#include "document/CVexelDeserializer.h"

#include "behaviors/CVexelBehaviorFactory.h"
#include "document/SVexelMaterialRecords.h"
#include "document/VexelTags.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// Each read starts where the one before it ended, so the order of these statements is the file
// layout and has to stay.
SVexelNodeHeader readNodeHeader(CVexelDeserializer* reader)
{
	SVexelNodeHeader header;
	header.Type = reader->readUInt();
	header.Id = reader->readInt();
	reader->readString(header.Name);
	header.Position = reader->readVector3();
	header.Rotation = reader->readVector3();
	header.Scale = reader->readVector3();
	header.Visible = reader->readBool();
	header.Culling = CVexelNodeAttributes::cullingFromFile(reader->readInt());
	return header;
}
} // namespace

void CVexelDeserializer::readNodeTree(scene::ISceneNode* root, scene::ISceneManager* sceneManager)
{
	CVexelChunkLoop loop(this);
	while (loop.next())
		if (loop.getTag() == VEXEL_TAG_NODE)
			readNodeRecord(root, sceneManager, 0);
}

void CVexelDeserializer::readNodeRecord(scene::ISceneNode* parent, scene::ISceneManager* sceneManager, u32 depth)
{
	// The file's nesting drives the recursion, so it is bounded here: a record deeper than
	// MAX_NODE_DEPTH is left unread with all its children.
	if (!parent || depth > MAX_NODE_DEPTH)
		return;
	CVexelChunkLoop loop(this);
	const SVexelNodeHeader header = readNodeHeader(this);
	// The outermost record describes the given root itself, which takes over visibility, name and
	// culling but not the transform.
	if (depth == 0)
	{
		parent->setVisible(header.Visible);
		parent->setName(header.Name);
		parent->setAutomaticCulling(header.Culling);
	}

	scene::ISceneNode* created = 0;
	// Only the first metadata chunk of a mesh node's record is read.
	IVexelMetaDataContainer* metadata = 0;
	u32 materialIndex = 0;
	// One past the last material the record set: the chunks a writer needs to give the node the same ones.
	u32 materialsSet = 0;
	while (loop.next())
	{
		switch (loop.getTag())
		{
		case VEXEL_TAG_NODE:
			// Children hang under this record's node once it exists; a child record ahead of the
			// creation chunk goes to the parent instead.
			readNodeRecord(created ? created : parent, sceneManager, depth + 1);
			break;
		case VEXEL_TAG_NODE_CREATION:
		{
			if (created)
				break; // one node per record
			SVexelCreatedNode node = CVexelNodeFactory::create(parent, sceneManager, header, this);
			if (!node.Node)
			{
				// When the factory makes no node for the outermost record, the creation chunk's
				// data is read as the ambient light colour.
				if (depth == 0 && sceneManager)
					sceneManager->setAmbientLight(readColorf());
				break;
			}
			// Position is not set here; the factory got the whole header.
			node.Node->setRotation(header.Rotation);
			node.Node->setScale(header.Scale);
			node.Node->setVisible(header.Visible);
			node.Node->setName(header.Name);
			node.Node->setAutomaticCulling(header.Culling);
			if (node.Payload)
				node.Payload->readData(this);
			parent->addChild(node.Node);
			// addChild() took its own reference, so created stays valid after this drop for as
			// long as the parent keeps the node.
			node.Node->drop();
			created = node.Node;
			if (header.Type == VEXEL_NODE_MESH)
				metadata = static_cast<CVexelMeshSceneNode*>(created);
			break;
		}
		case VEXEL_TAG_MATERIAL:
		{
			video::SMaterial material;
			// Read and counted even when no node can take it, so that later chunks still match
			// their own material index.
			readMaterial(material);
			if (created && materialIndex < created->getMaterialCount())
			{
				created->getMaterial(materialIndex) = material;
				materialsSet = materialIndex + 1;
			}
			++materialIndex;
			break;
		}
		case VEXEL_TAG_BEHAVIOR:
		{
			scene::ISceneNode* target = created;
			// Behaviors of an outermost record without a node go to the scene manager's root node.
			if (!target && depth == 0 && sceneManager)
				target = sceneManager->getRootSceneNode();
			readBehavior(target, sceneManager);
			break;
		}
		case VEXEL_TAG_METADATA:
			if (metadata)
				metadata->readMetaData(this);
			metadata = 0;
			break;
		default:
			break;
		}
	}
	// Noted only when chunks ran short: a node with 3 materials and 2 material chunks gets the
	// count 2, one with 3 chunks gets no entry.
	if (created && MaterialRecords && materialsSet < created->getMaterialCount())
		MaterialRecords->Counts[created] = materialsSet;
}

void CVexelDeserializer::readBehavior(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
	if (!node)
		return;
	gui::ICursorControl* cursor = Device ? Device->getCursorControl() : 0;
	SVexelCreatedBehavior behavior = CVexelBehaviorFactory::createBehavior(readInt(), sceneManager, cursor);
	if (!behavior.Behavior)
		return;
	// The payload is read before the node gets the animator, so it is attached with its data in
	// place.
	if (behavior.Payload)
		behavior.Payload->readData(this);
	node->addAnimator(behavior.Behavior);
	behavior.Behavior->drop();
}

} // namespace prismora
