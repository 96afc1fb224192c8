/*
 * Works out where a move should end, then either starts a timed flight there or leaves the caller
 * to set the place at once, and carries the settings for this through attributes and the binary
 * payload. A derived action can ask placeRelative for the destination, then calls startFlight and
 * sets the place itself when that returns false. The attribute and payload methods cover only
 * these shared settings, so a derived class calls them from its own methods and adds its own
 * fields around them.
 */
#include "actions/CPMActionMoveTo.h"

#include "behaviors/CVexelAnimatorFlyStraight.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"

using namespace irr;

namespace prismora
{

bool CPMActionMoveTo::placeRelative(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager,
	const core::vector3df& offset, core::vector3df& place) const
{
	scene::ISceneNode* relative = RelativeNode.resolveUnguarded(currentNode, sceneManager);
	if (!relative)
		return false;
	place = relative->getPosition() + offset;
	return true;
}

bool CPMActionMoveTo::startFlight(scene::ISceneNode* node, scene::ISceneManager* sceneManager,
	const core::vector3df& from, const core::vector3df& to, bool cameraTarget) const
{
	// A negative time taken from a payload stops here as well; cast to u32 below, -5 would turn
	// into a flight of about 4.29 billion ms.
	if (!Animated || MoveTime < 1)
		return false;
	const u32 now = CSceneManagerExtension::get(sceneManager)->getTime();
	// No scene manager given: the behavior leaves the node in place when it arrives.
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(
		from, to, static_cast<u32>(MoveTime), false, now, true, cameraTarget, true, 0);
	// addAnimator takes its own reference, so the drop releases only the one from new and the node
	// keeps the behavior alive.
	node->addAnimator(fly);
	fly->drop();
	return true;
}

void CPMActionMoveTo::writeMoveAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	const io::SAttributeReadWriteOptions* options, bool relative) const
{
	// With every state's attributes asked for, the conditional ones are there whatever the state.
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	if (relative || every)
		RelativeNode.serializeAttribute(out, "Relative to which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addBool("Move Animated", Animated);
	if (Animated || every)
		out->addInt("Time to move (ms)", MoveTime);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("Stored RelativeNodeId", RelativeNode.NodeId);
		out->addBool("Stored RelativeNodeCurrent", RelativeNode.UseCurrentNode);
	}
}

void CPMActionMoveTo::readMoveAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	const io::SAttributeReadWriteOptions* options)
{
	RelativeNode.deserializeAttribute(in, "Relative to which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (in->existsAttribute("Move Animated"))
		Animated = in->getAttributeAsBool("Move Animated");
	if (in->existsAttribute("Time to move (ms)"))
		MoveTime = core::max_(0, in->getAttributeAsInt("Time to move (ms)"));
}

void CPMActionMoveTo::readStoredRelativeNode(io::IAttributes* in)
{
	if (in->existsAttribute("Stored RelativeNodeId"))
		RelativeNode.NodeId = in->getAttributeAsInt("Stored RelativeNodeId");
	if (in->existsAttribute("Stored RelativeNodeCurrent"))
		RelativeNode.UseCurrentNode = in->getAttributeAsBool("Stored RelativeNodeCurrent");
}

void CPMActionMoveTo::writeMoveFields(CVexelSerializer* writer) const
{
	writer->writeBool(RelativeNode.UseCurrentNode);
	writer->writeInt(RelativeNode.NodeId);
	writer->writeInt(Animated ? 1 : 0);
	if (Animated)
		writer->writeInt(MoveTime);
}

void CPMActionMoveTo::readMoveFields(CVexelDeserializer* reader)
{
	RelativeNode.UseCurrentNode = reader->readBool();
	RelativeNode.NodeId = reader->readInt();
	// The lowest bit alone decides: 1 and 3 read as animated, 0 and 2 do not. When it is clear no
	// time follows in the payload, so reading one would shift all later reads; MoveTime then keeps
	// its earlier value.
	Animated = (reader->readInt() & 1) != 0;
	if (Animated)
		MoveTime = reader->readInt();
}

} // namespace prismora
