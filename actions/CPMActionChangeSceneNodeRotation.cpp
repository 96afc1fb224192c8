/*
 * Sets a node's rotation or adds to it, in degrees, either directly or through a rotation behavior
 * attached to the node. execute computes the final angles first, and the Animated flag then
 * decides between setRotation and a CVexelAnimatorRotation that runs on scene time. The same flag
 * decides whether the duration is part of the stored data, so writing and reading must agree on
 * it.
 */
#include "actions/CPMActionChangeSceneNodeRotation.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"

using namespace irr;

namespace prismora
{

namespace
{
// The index is the value kept in RotationType, 0 for absolute and 1 for added, and execute
// compares against these numbers. Reordering the texts would change what they select.
const c8* const typeLiterals[] = { "Set absolute rotation", "Rotate by the rotation", 0 };
}

IPMAction* CPMActionChangeSceneNodeRotation::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionChangeSceneNodeRotation();
}

s32 CPMActionChangeSceneNodeRotation::getType() const
{
	return PM_ACTION_CHANGE_SCENE_NODE_ROTATION;
}

core::stringc CPMActionChangeSceneNodeRotation::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionChangeSceneNodeRotation::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	const core::vector3df current = node->getRotation();
	core::vector3df r;
	// Type 1 adds the angles axis by axis without wrapping them: a node at 350 degrees on Y turned
	// by 20 is given 370, not 10.
	if (RotationType == 0)
		r = Vector;
	else if (RotationType == 1)
		r = current + Vector;

	if (!Animated)
	{
		node->setRotation(r);
		return;
	}
	// One reading of the clock serves as the start and as the base of the end time. At 5000 with a
	// RotateTime of 1000 the turn ends at 6000; a negative RotateTime counts as 0, which keeps the
	// unsigned sum from wrapping.
	const u32 now = CSceneManagerExtension::get(sceneManager)->getTime();
	// A time of 0 gives equal start and end times: the behavior then leaves the node alone.
	const u32 endTime = now + static_cast<u32>(core::max_(0, RotateTime));
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(now, r);
	// The destination angles come before the starting ones; swapping the two groups would run the
	// turn backwards.
	rotation->setTimedRotation(r.X, r.Y, r.Z, current.X, current.Y, current.Z, endTime);
	node->addAnimator(rotation);
	// The node took its own reference in addAnimator, so this gives up the one from new and leaves
	// the behavior's lifetime to the node.
	rotation->drop();
}

void CPMActionChangeSceneNodeRotation::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Set rotation type", CPMActionLiterals::get(typeLiterals, RotationType), typeLiterals);
	Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addVector3d("Vector", Vector);
	out->addBool("Rotate Animated", Animated);
	if (Animated || CVexelNodeAttributes::showsEveryField(options))
		out->addInt("Time to rotate (ms)", RotateTime);
}

void CPMActionChangeSceneNodeRotation::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("Set rotation type"))
		RotationType = CPMActionLiterals::find(
			in->getAttributeAsString("Set rotation type").c_str(), typeLiterals, RotationType);
	Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (in->existsAttribute("Vector"))
		Vector = in->getAttributeAsVector3d("Vector");
	if (in->existsAttribute("Rotate Animated"))
		Animated = in->getAttributeAsBool("Rotate Animated");
	// Negative times are raised to 0 here, while readData keeps the stored number as it is, so
	// execute has to limit it again.
	if (in->existsAttribute("Time to rotate (ms)"))
		RotateTime = core::max_(0, in->getAttributeAsInt("Time to rotate (ms)"));
}

// The duration is written only for an animated turn. readData tests the same flag before reading
// it, and otherwise leaves RotateTime at the value it had.
void CPMActionChangeSceneNodeRotation::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(RotationType);
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeVector3(Vector);
	writer->writeInt(Animated ? 1 : 0);
	if (Animated)
		writer->writeInt(RotateTime);
}

void CPMActionChangeSceneNodeRotation::readData(CVexelDeserializer* reader)
{
	RotationType = reader->readInt();
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	Vector = reader->readVector3();
	// Only the lowest bit carries the flag: a stored 1 or 3 means animated, 0 or 2 does not.
	Animated = (reader->readInt() & 1) != 0;
	if (Animated)
		RotateTime = reader->readInt();
}

} // namespace prismora
