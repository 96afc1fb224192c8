#include "actions/CPMActionCloneSceneNode.h"

#include "actions/CPMActionHandler.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

namespace
{
const c8* const listLabel = "Action to do with clone";
}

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

void CPMActionCloneSceneNode::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	// Without a new parent the clone joins the original's parent, which then holds it.
	scene::ISceneNode* copy = node->clone(0, 0);
	if (!copy)
		return;
	copy->setVisible(true);
	if (CPMActionHandler* list = List)
	{
		// The nested list may replace this action's list through the attributes while it runs.
		list->grab();
		list->execute(copy, sceneManager);
		list->drop();
	}
}

void CPMActionCloneSceneNode::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	Target.serializeAttribute(out, "Clone which SceneNode", sceneManager);
	serializeNestedList(out, listLabel, List);
}

void CPMActionCloneSceneNode::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions*)
{
	if (!in)
		return;
	Target.deserializeAttribute(in, "Clone which SceneNode", sceneManager);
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
	reader->readInt();
	readNestedList(reader, List);
}

} // namespace prismora
