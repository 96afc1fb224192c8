/*
 * Copies a node together with its children, within the limits the scene sets on cloning, and then
 * runs a nested action list with the copy as its current node. mayClone asks for permission before
 * anything is created, and addClonedNodes reports the copy afterwards, ahead of the nested list.
 * The action owns a reference to that list, which copying, setList and the destructor have to
 * respect.
 */
#include "actions/CPMActionCloneSceneNode.h"

#include "actions/CPMActionHandler.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CWrenfoldServices.h"

#include <vector>

using namespace irr;

namespace prismora
{

namespace
{
// Writing and reading share this label, so the list is found again under the name it was saved
// with.
const c8* const listLabel = "Action to do with clone";

//! Whether the scene may grow by a copy of node; says why not on the console, once a frame.
bool mayClone(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
	// Without an extension there are no limits to ask about, so cloning is allowed.
	CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager);
	if (!extension)
		return true;
	// Cloning a node copies its children too, so the request is for the size of the subtree and
	// not for a single node.
	std::vector<scene::ISceneNode*> subtree;
	CSceneNodeLookup::collectSubtree(node, subtree);
	if (extension->allowClonedNodes(static_cast<u32>(subtree.size())))
		return true;
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IrrlichtDevice* device = services ? services->getDevice() : 0;
	// This runs after a refusal, so a count of 1 marks the first; at a count of 2 or more the
	// message is skipped, which keeps a busy list from flooding the log.
	if (extension->getRefusedClones() == 1 && device && device->getLogger())
	{
		const core::stringc line = core::stringc("Not cloning '") + node->getName() + "' and more this frame: "
			"clones add at most " + core::stringc(extension->getMaxClonedNodesPerFrame()) + " nodes a frame, " +
			"up to " + core::stringc(extension->getMaxSceneNodes()) + " in the scene";
		device->getLogger()->log(line.c_str(), ELL_WARNING);
	}
	return false;
}
}

// The destructor drops List, so the copy must start with a reference of its own from
// cloneNestedList and not with the bare pointer of the other action.
CPMActionCloneSceneNode::CPMActionCloneSceneNode(const CPMActionCloneSceneNode& other)
	: IPMAction(other), Target(other.Target), List(cloneNestedList(other.List))
{
}

CPMActionCloneSceneNode::~CPMActionCloneSceneNode()
{
	if (List)
		List->drop();
}

IPMAction* CPMActionCloneSceneNode::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionCloneSceneNode();
}

s32 CPMActionCloneSceneNode::getType() const
{
	return PM_ACTION_CLONE_SCENE_NODE;
}

void CPMActionCloneSceneNode::setList(CPMActionHandler* list)
{
	if (list)
		list->grab();
	if (List)
		List->drop();
	List = list;
}

core::stringc CPMActionCloneSceneNode::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionCloneSceneNode::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node || !mayClone(node, sceneManager))
		return;
	// Without a new parent the clone joins the original's parent, which then holds it.
	scene::ISceneNode* copy = node->clone(0, 0);
	if (!copy)
		return;
	// The copy takes over the original's visibility, so this lets a hidden node serve as a
	// template for visible clones.
	copy->setVisible(true);
	if (CSceneManagerExtension* extension = CSceneManagerExtension::find(sceneManager))
		extension->addClonedNodes(copy);
	if (CPMActionHandler* list = List)
	{
		// The nested list may replace this action's list through the attributes while it runs.
		list->grab();
		// Actions in the list that refer to the current node act on the copy, not on the original
		// or on the node that started this action.
		list->execute(copy, sceneManager);
		list->drop();
	}
}

void CPMActionCloneSceneNode::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	Target.serializeAttribute(out, "Clone which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	serializeNestedList(out, listLabel, List, options);
}

void CPMActionCloneSceneNode::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Target.deserializeAttribute(in, "Clone which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	deserializeNestedList(in, listLabel, List);
}

void CPMActionCloneSceneNode::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeInt(0);
	writeNestedList(writer, List);
}

void CPMActionCloneSceneNode::readData(CVexelDeserializer* reader)
{
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	// Skips the integer that writeData puts between the target and the list; without this the list
	// would be read from the wrong place.
	reader->readInt();
	readNestedList(reader, List);
}

} // namespace prismora
