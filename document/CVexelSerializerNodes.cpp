// The node-tree side of the writer.
#include "document/CVexelSerializer.h"

#include "document/SVexelMaterialRecords.h"
#include "document/VexelTags.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/IVexelMetaDataContainer.h"
#include "nodes/IVexelSerializationSupport.h"
#include "nodes/SVexelNodeHeader.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// Nodes whose records carry no material chunks.
bool writesMaterials(u32 type)
{
	return type != VEXEL_NODE_LIGHT && type != VEXEL_NODE_HOTSPOT && type != VEXEL_NODE_CAMERA;
}

SVexelNodeHeader headerOf(const scene::ISceneNode* node)
{
	SVexelNodeHeader header;
	header.Type = static_cast<u32>(node->getType());
	header.Id = node->getID();
	header.Name = node->getName();
	header.Position = node->getPosition();
	header.Rotation = node->getRotation();
	header.Scale = node->getScale();
	header.Visible = node->isVisible();
	header.Culling = node->getAutomaticCulling();
	return header;
}
} // namespace

// The fields carry no tags of their own, so their order and widths are the format: a change here
// must be matched by whatever reads the record.
void CVexelSerializer::writeNodeHeader(const SVexelNodeHeader& header)
{
	writeUInt(header.Type);
	writeInt(header.Id);
	writeString(header.Name);
	writeVector3(header.Position);
	writeVector3(header.Rotation);
	writeVector3(header.Scale);
	writeBool(header.Visible);
	writeInt(CVexelNodeAttributes::cullingToFile(header.Culling));
}

void CVexelSerializer::writeNodeTree(scene::ISceneManager* sceneManager)
{
	beginChunk(VEXEL_TAG_NODE_TREE);
	// Without a scene manager the chunk is still written, with an empty body and length 0.
	if (sceneManager)
	{
		scene::ISceneNode* root = sceneManager->getRootSceneNode();
		// The root does not go through writeNodeRecord: its creation chunk holds the ambient light
		// in place of a node's payload, and it gets no material or metadata chunks. Its chunk
		// stays open until its children are written, so its length spans the whole tree.
		beginChunk(VEXEL_TAG_NODE);
		writeNodeHeader(headerOf(root));
		beginChunk(VEXEL_TAG_NODE_CREATION);
		writeColorf(sceneManager->getAmbientLight());
		endChunk();
		writeBehaviors(root);
		const core::list<scene::ISceneNode*>& children = root->getChildren();
		for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
			writeNodeRecord(*it);
		endChunk();
	}
	endChunk();
}

void CVexelSerializer::writeNodeRecord(scene::ISceneNode* node)
{
	// Only nodes of this system can write themselves; debug objects are editor helpers.
	const IVexelSerializationSupport* payload = dynamic_cast<const IVexelSerializationSupport*>(node);
	// Returning here leaves out everything below the node as well, since children are reached only
	// through their parent's record.
	if (!payload || node->isDebugObject())
		return;
	const SVexelNodeHeader header = headerOf(node);
	beginChunk(VEXEL_TAG_NODE);
	writeNodeHeader(header);
	beginChunk(VEXEL_TAG_NODE_CREATION);
	// The payload must close each chunk it opens, because the endChunk after it closes whichever
	// chunk is innermost.
	payload->writeData(this);
	endChunk();
	// For a node with 4 materials, a noted count of 1 gives one material chunk and a noted 0 gives
	// none; without a table, or without a note for the node, all 4 are written.
	const u32 materials = MaterialRecords ? MaterialRecords->getCount(node) : node->getMaterialCount();
	if (writesMaterials(header.Type))
		for (u32 i = 0; i < materials; ++i)
		{
			beginChunk(VEXEL_TAG_MATERIAL);
			writeMaterial(node->getMaterial(i));
			endChunk();
		}
	const IVexelMetaDataContainer* metadata = dynamic_cast<const IVexelMetaDataContainer*>(node);
	// A node without entries gets no metadata chunk at all, rather than an empty one.
	if (metadata && metadata->getEntryCount() > 0)
	{
		beginChunk(VEXEL_TAG_METADATA);
		metadata->writeMetaData(this);
		endChunk();
	}
	writeBehaviors(node);
	// The children are written while this node's chunk is still open. That nesting alone records
	// who is whose parent, and the recursion goes as deep as the tree.
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		writeNodeRecord(*it);
	endChunk();
}

void CVexelSerializer::writeBehaviors(scene::ISceneNode* node)
{
	// Animators of other kinds (the scene manager's own helpers on the root among them) are not behaviors.
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		const IVexelSerializationSupport* behavior = dynamic_cast<const IVexelSerializationSupport*>(*it);
		if (!behavior)
			continue;
		// The animator's type leads the body, so the kind of behavior is known before its own data
		// begins.
		beginChunk(VEXEL_TAG_BEHAVIOR);
		writeInt(static_cast<s32>((*it)->getType()));
		behavior->writeData(this);
		endChunk();
	}
}

} // namespace prismora
