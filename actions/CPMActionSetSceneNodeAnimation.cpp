/*
 * Switches a skinned animated mesh node to a named stretch of its animation. execute resolves the
 * target and hands over to playAnimation, which is static and can also be called without an action
 * object. Both playing and serializing first pass the node through asSkinnedNode and then ask
 * findRanges for the mesh that knows the range names. A target that fails the first check is left
 * untouched when playing and gets a plain text field when serializing.
 */
#include "actions/CPMActionSetSceneNodeAnimation.h"

#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "nodes/VexelNodeTypes.h"

#include <vector>

using namespace irr;

namespace prismora
{

namespace
{
const c8* const nameLabel = "Animation Name";

// The animated mesh node and its skinned mesh, or 0 when the node is neither kind of animated mesh node
// or its mesh is not skinned.
scene::IAnimatedMeshSceneNode* asSkinnedNode(scene::ISceneNode* node, scene::IAnimatedMesh*& mesh)
{
	// Cleared first, so that the caller finds 0 here in each case where the function returns 0.
	mesh = 0;
	if (!node)
		return 0;
	const scene::ESCENE_NODE_TYPE type = node->getType();
	if (type != scene::ESNT_ANIMATED_MESH && type != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_ANIMATED_MESH))
		return 0;
	scene::IAnimatedMeshSceneNode* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node);
	scene::IAnimatedMesh* candidate = animated->getMesh();
	if (!candidate || candidate->getMeshType() != scene::EAMT_SKINNED)
		return 0;
	mesh = candidate;
	return animated;
}

// The mesh may carry the ranges itself; if not, the scene's mesh cache is searched for the skinned
// mesh that owns it. A result of 0 means that no range names are known, which callers have to
// expect.
const CVexelSkinnedMesh* findRanges(scene::ISceneManager* sceneManager, scene::IAnimatedMesh* mesh)
{
	if (const CVexelSkinnedMesh* own = CVexelSkinnedMesh::fromMesh(mesh))
		return own;
	return sceneManager ? CVexelSkinnedMesh::findOwner(sceneManager->getMeshCache(), mesh) : 0;
}
} // namespace

IPMAction* CPMActionSetSceneNodeAnimation::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionSetSceneNodeAnimation();
}

s32 CPMActionSetSceneNodeAnimation::getType() const
{
	return PM_ACTION_SET_SCENE_NODE_ANIMATION;
}

core::stringc CPMActionSetSceneNodeAnimation::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionSetSceneNodeAnimation::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	playAnimation(Target.resolve(currentNode, sceneManager), sceneManager, AnimationName, true, Loop);
}

// The name is tried as a range first, then as "All", then as "None", so a range that is itself
// called "All" wins over the built-in meaning. An unknown name returns before the loop mode is
// touched, which leaves the node exactly as it was. A null target is accepted and ignored.
void CPMActionSetSceneNodeAnimation::playAnimation(scene::ISceneNode* target, scene::ISceneManager* sceneManager,
	const core::stringc& name, bool changeLoopMode, bool loop)
{
	scene::IAnimatedMesh* mesh = 0;
	scene::IAnimatedMeshSceneNode* node = asSkinnedNode(target, mesh);
	if (!node)
		return;
	const CVexelSkinnedMesh* ranges = findRanges(sceneManager, mesh);
	const s32 index = ranges ? ranges->findAnimationRangeIgnoringCase(name) : -1;
	if (index >= 0)
	{
		const SVexelAnimationRange* range = ranges->getAnimationRange(static_cast<u32>(index));
		node->setFrameLoop(static_cast<s32>(range->FirstFrame), static_cast<s32>(range->LastFrame));
		// A speed of 0 means the range sets none, and the node keeps the speed it had.
		if (range->Speed != 0.f)
			node->setAnimationSpeed(range->Speed);
	}
	else if (name.equals_ignore_case("All"))
	{
		node->setFrameLoop(0, static_cast<s32>(mesh->getFrameCount()));
		if (mesh->getAnimationSpeed() != 0.f)
			node->setAnimationSpeed(mesh->getAnimationSpeed());
	}
	else if (name.equals_ignore_case("None"))
		node->setFrameLoop(0, 0);
	else
		return;
	if (changeLoopMode)
		node->setLoopMode(loop);
}

void CPMActionSetSceneNodeAnimation::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addBool("Loop", Loop);
	scene::IAnimatedMesh* mesh = 0;
	const CVexelSkinnedMesh* ranges =
		asSkinnedNode(Target.getReferencedNode(sceneManager), mesh) ? findRanges(sceneManager, mesh) : 0;
	if (!ranges)
	{
		out->addString(nameLabel, AnimationName.c_str());
		return;
	}
	// The pointers are borrowed from the ranges, so the vector is good only while these stay
	// unchanged. The closing 0 ends the list for addEnum and also keeps &literals[0] valid when
	// the mesh has no ranges at all.
	std::vector<const c8*> literals;
	for (u32 i = 0; i < ranges->getAnimationRangeCount(); ++i)
		literals.push_back(ranges->getAnimationRange(i)->Name.c_str());
	literals.push_back(0);
	out->addEnum(nameLabel, AnimationName.c_str(), &literals[0]);
}

void CPMActionSetSceneNodeAnimation::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (in->existsAttribute("Loop"))
		Loop = in->getAttributeAsBool("Loop");
	// Written as an enumeration or as a plain string, depending on the target; reading it as a
	// string covers both, so no mesh is needed here.
	if (in->existsAttribute(nameLabel))
		AnimationName = in->getAttributeAsString(nameLabel);
}

void CPMActionSetSceneNodeAnimation::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeBool(Loop);
	writer->writeString(AnimationName);
	writer->writeInt(0);
}

void CPMActionSetSceneNodeAnimation::readData(CVexelDeserializer* reader)
{
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	Loop = reader->readBool();
	reader->readString(AnimationName);
	// Reads past the closing int that writeData puts behind the name; without this the next reader
	// would start 1 field early.
	reader->readInt();
}

} // namespace prismora
