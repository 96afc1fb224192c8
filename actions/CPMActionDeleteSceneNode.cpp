/*
 * Schedules a node for removal and leaves the removal itself to the deletion queue of the scene's
 * extension. execute just resolves the target and passes on the delay, so the node still exists
 * when it returns. The delay is kept as a signed number in both stored forms and is limited at
 * execution.
 */
#include "actions/CPMActionDeleteSceneNode.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionDeleteSceneNode::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionDeleteSceneNode();
}

s32 CPMActionDeleteSceneNode::getType() const
{
	return PM_ACTION_DELETE_SCENE_NODE;
}

core::stringc CPMActionDeleteSceneNode::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionDeleteSceneNode::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	// If the target cannot be resolved, nothing is queued. A negative Delay is raised to 0 below,
	// since the cast would turn -1 into 4294967295 milliseconds, about 49 days.
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	// Always through the queue: the list that runs this may belong to a behavior of the node itself.
	CSceneManagerExtension::get(sceneManager)->addToDeletionQueue(node, static_cast<u32>(core::max_(0, Delay)));
}

void CPMActionDeleteSceneNode::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	Target.serializeAttribute(out, "Delete which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addInt("Time until Deletion (ms)", Delay);
}

void CPMActionDeleteSceneNode::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Target.deserializeAttribute(in, "Delete which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	// The number is taken over unchecked, negative values included, because execute does the
	// limiting.
	if (in->existsAttribute("Time until Deletion (ms)"))
		Delay = in->getAttributeAsInt("Time until Deletion (ms)");
}

// The order is node id, current-node flag, delay and a closing 0; readData must take the fields in
// the same order.
void CPMActionDeleteSceneNode::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeInt(Delay);
	writer->writeInt(0);
}

void CPMActionDeleteSceneNode::readData(CVexelDeserializer* reader)
{
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	Delay = reader->readInt();
	// Consumes the closing integer, so that the reader stands at the end of this action's data.
	reader->readInt();
}

} // namespace prismora
