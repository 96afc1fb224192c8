/*
 * Finds the target node and restarts those of its animators that are behaviors, and reads and
 * writes the reference to that node. The animators are first collected with a reference each, then
 * restarted in list order.
 */
#include "actions/CPMActionRestartBehaviors.h"

#include "actions/PMActionTypes.h"
#include "behaviors/IVexelBehavior.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionRestartBehaviors::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionRestartBehaviors();
}

s32 CPMActionRestartBehaviors::getType() const
{
	return PM_ACTION_RESTART_BEHAVIORS;
}

core::stringc CPMActionRestartBehaviors::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionRestartBehaviors::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	// A restart may add or remove animators (a behavior that fires a list); walk a grabbed copy.
	core::array<scene::ISceneNodeAnimator*> animators;
	// This is the node's live list, so nothing may be restarted while it is being walked. An
	// animator that an earlier restart removes from the node is still restarted, since the copy
	// holds it; one added meanwhile is not.
	const core::list<scene::ISceneNodeAnimator*>& list = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = list.begin(); it != list.end(); ++it)
	{
		(*it)->grab();
		animators.push_back(*it);
	}
	for (u32 i = 0; i < animators.size(); ++i)
	{
		// Animators that are not behaviors give null and are passed over. The drop stays outside
		// this test because every entry was grabbed, whatever its kind.
		if (IVexelBehavior* behavior = asVexelBehavior(animators[i]))
			behavior->restart();
		animators[i]->drop();
	}
}

void CPMActionRestartBehaviors::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (out)
		Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
}

void CPMActionRestartBehaviors::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (in)
		Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
}

void CPMActionRestartBehaviors::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeInt(0);
}

void CPMActionRestartBehaviors::readData(CVexelDeserializer* reader)
{
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	// Consumes the trailing 0 from writeData, so that the reader stands at the end of this
	// action's data.
	reader->readInt();
}

} // namespace prismora
