// Joint nodes and transitions of the animated mesh node.
#include "nodes/CVexelAnimatedMeshSceneNode.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! One joint of the node's skinned mesh as a scene node, so that nodes can be attached to it.
/** Bones are not written to documents (no payload) and not cloned (clone() stays Irrlicht's null). */
class CVexelJointSceneNode : public scene::IBoneSceneNode
{
public:
	// The parent handed to the base class attaches the node at once, so the parent holds one
	// reference and the code that called new holds another.
	CVexelJointSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, u32 index, const c8* name)
		: scene::IBoneSceneNode(parent, manager, -1), Index(index), AnimationMode(scene::EBAM_AUTOMATIC),
		  SkinningSpace(scene::EBSS_LOCAL), Box(0, 0, 0, 0, 0, 0)
	{
		setName(name);
	}

	// Equals the joint's position in the mesh's joint list, which is also its slot in
	// JointChildSceneNodes.
	u32 getBoneIndex() const override { return Index; }
	bool setAnimationMode(scene::E_BONE_ANIMATION_MODE mode) override
	{
		// The mode is only stored for getAnimationMode(); changing it does not alter how this
		// class moves the node.
		AnimationMode = mode;
		return true;
	}
	scene::E_BONE_ANIMATION_MODE getAnimationMode() const override { return AnimationMode; }
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	// Runs the plain scene node step, so animators on the joint and nodes attached to it keep
	// running.
	void OnAnimate(u32 timeMs) override { ISceneNode::OnAnimate(timeMs); }
	void setSkinningSpace(scene::E_BONE_SKINNING_SPACE space) override { SkinningSpace = space; }
	scene::E_BONE_SKINNING_SPACE getSkinningSpace() const override { return SkinningSpace; }
	// Works from the top down, because each absolute transformation is built from the parent's.
	// Child bones recurse; for other attached nodes only their own position is refreshed, not that
	// of their descendants.
	void updateAbsolutePositionOfAllChildren() override
	{
		updateAbsolutePosition();
		for (scene::ISceneNodeList::Iterator it = Children.begin(); it != Children.end(); ++it)
		{
			if (scene::IBoneSceneNode* bone = dynamic_cast<scene::IBoneSceneNode*>(*it))
				bone->updateAbsolutePositionOfAllChildren();
			else
				(*it)->updateAbsolutePosition();
		}
	}

private:
	u32 Index;
	scene::E_BONE_ANIMATION_MODE AnimationMode;
	scene::E_BONE_SKINNING_SPACE SkinningSpace;
	// Stays a zero-size box at the origin, since a joint has nothing to draw.
	core::aabbox3df Box;
};

//! True when making child a child of parent would put child above itself.
bool isAncestorOrSelf(const scene::ISceneNode* child, const scene::ISceneNode* parent)
{
	for (const scene::ISceneNode* node = parent; node; node = node->getParent())
		if (node == child)
			return true;
	return false;
}
} // namespace

u32 CVexelAnimatedMeshSceneNode::getJointCount() const
{
	const scene::ISkinnedMesh* skinned = getSkinnedMesh();
	return skinned ? skinned->getJointCount() : 0;
}

scene::IBoneSceneNode* CVexelAnimatedMeshSceneNode::getJointNode(const c8* jointName)
{
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	if (!skinned)
	{
		log("No mesh, or mesh not of skinned mesh type");
		return 0;
	}
	// The nodes must exist before the lookup result is used as an index into them.
	checkJoints();
	// A null name takes the same path as an unknown one: -1, a log message and a null return.
	const s32 number = jointName ? skinned->getJointNumber(jointName) : -1;
	if (number < 0)
	{
		log("Joint with specified name not found in skinned mesh.", jointName);
		return 0;
	}
	if (static_cast<u32>(number) >= JointChildSceneNodes.size())
	{
		log("Joint was found in mesh, but is not loaded into node", jointName);
		return 0;
	}
	return JointChildSceneNodes[number];
}

scene::IBoneSceneNode* CVexelAnimatedMeshSceneNode::getJointNode(u32 jointID)
{
	if (!getSkinnedMesh())
	{
		log("No mesh, or mesh not of skinned mesh type");
		return 0;
	}
	checkJoints();
	if (jointID >= JointChildSceneNodes.size())
	{
		log("Joint not loaded into node");
		return 0;
	}
	return JointChildSceneNodes[jointID];
}

void CVexelAnimatedMeshSceneNode::setJointMode(scene::E_JOINT_UPDATE_ON_RENDER mode)
{
	// Has to come before the assignment, because creating the joints sets JointMode to read mode
	// and would overwrite the requested mode.
	checkJoints();
	JointMode = mode;
}

void CVexelAnimatedMeshSceneNode::setTransitionTime(f32 time)
{
	// Converts seconds to whole milliseconds, rounding down: 0.25 gives 250, while 0.0005 gives 0
	// and so means no transition. NaN and infinity also become 0, and the cap below keeps the cast
	// within the range of u32.
	const f32 ms = std::isfinite(time) ? std::floor(time * 1000.0f) : 0.0f;
	const u32 transitionTime = ms > 0 ? static_cast<u32>(core::min_(ms, 4.0e9f)) : 0;
	// An unchanged time leaves JointMode alone, so a mode chosen through setJointMode() survives a
	// repeated call.
	if (transitionTime == TransitionTime)
		return;
	TransitionTime = transitionTime;
	setJointMode(transitionTime != 0 ? scene::EJUOR_CONTROL : scene::EJUOR_NONE);
}

void CVexelAnimatedMeshSceneNode::checkJoints()
{
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	if (!skinned || JointsUsed)
		return;
	removeJoints();
	const core::array<scene::ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
	JointChildSceneNodes.reallocate(joints.size());
	for (u32 i = 0; i < joints.size(); ++i)
		JointChildSceneNodes.push_back(new CVexelJointSceneNode(this, SceneManager, i, joints[i]->Name.c_str()));
	// Child joints hang under their parent's node, so attachments follow the whole chain.
	for (u32 i = 0; i < joints.size(); ++i)
	{
		const core::array<scene::ISkinnedMesh::SJoint*>& children = joints[i]->Children;
		for (u32 c = 0; c < children.size(); ++c)
		{
			// A child that is not in the mesh's joint list yields -1 and is skipped. The ancestor
			// test stops cycles: if A lists B and B lists A, B goes under A first, and A is then
			// refused as a child of B.
			const s32 index = joints.linear_search(children[c]);
			if (index < 0 || isAncestorOrSelf(JointChildSceneNodes[index], JointChildSceneNodes[i]))
				continue;
			JointChildSceneNodes[index]->setParent(JointChildSceneNodes[i]);
		}
	}
	JointsUsed = true;
	JointMode = scene::EJUOR_READ;
	// Without this the mesh could skip posing at an unchanged frame and hand the new nodes
	// matrices written by earlier joint nodes.
	if (PoseOverridden)
	{
		invalidatePose(skinned);
		PoseOverridden = false;
	}
	skinned->animateMesh(CurrentFrameNr, 1.0f);
	readJointsFromMesh(skinned);
	updateJointPositions();
}

void CVexelAnimatedMeshSceneNode::removeJoints()
{
	for (u32 i = 0; i < JointChildSceneNodes.size(); ++i)
	{
		// remove() gives up the parent's reference and drop() the one held by the array. Joints
		// nested under a removed one stay valid until their own turn, because the array still
		// holds them.
		JointChildSceneNodes[i]->remove();
		JointChildSceneNodes[i]->drop();
	}
	JointChildSceneNodes.clear();
	PretransitingSave.clear();
	JointsUsed = false;
}

void CVexelAnimatedMeshSceneNode::invalidatePose(scene::ISkinnedMesh* skinned)
{
	// animateMesh only works when the frame changes, and a blend of 0 keeps the joints as they are:
	// two different dummy frames make sure the next real call poses and skins again.
	skinned->animateMesh(-1.0f, 0.0f);
	skinned->animateMesh(-2.0f, 0.0f);
}

void CVexelAnimatedMeshSceneNode::readJointsFromMesh(scene::ISkinnedMesh* skinned)
{
	const core::array<scene::ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
	// The smaller count guards both arrays should mesh and nodes disagree.
	const u32 count = core::min_(joints.size(), JointChildSceneNodes.size());
	for (u32 i = 0; i < count; ++i)
	{
		const core::matrix4& local = joints[i]->LocalAnimatedMatrix;
		scene::IBoneSceneNode* bone = JointChildSceneNodes[i];
		bone->setPosition(local.getTranslation());
		bone->setRotation(local.getRotationDegrees());
		bone->setScale(local.getScale());
	}
}

void CVexelAnimatedMeshSceneNode::writeJointsToMesh(scene::ISkinnedMesh* skinned)
{
	// Comes before the matrices are written, so the mesh forgets its frame and a later
	// animateMesh() cannot mistake the joint node matrices for that frame's pose.
	invalidatePose(skinned);
	const core::array<scene::ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
	const u32 count = core::min_(joints.size(), JointChildSceneNodes.size());
	for (u32 i = 0; i < count; ++i)
		joints[i]->LocalAnimatedMatrix = JointChildSceneNodes[i]->getRelativeTransformation();
	PoseOverridden = true;
}

void CVexelAnimatedMeshSceneNode::beginTransition()
{
	if (!JointsUsed)
		return;
	if (TransitionTime != 0)
	{
		// Saves the pose the nodes show now, as the starting point that
		// blendJointsWithTransition() mixes from.
		PretransitingSave.set_used(JointChildSceneNodes.size());
		for (u32 i = 0; i < JointChildSceneNodes.size(); ++i)
			PretransitingSave[i] = JointChildSceneNodes[i]->getRelativeTransformation();
		// Blend gained per millisecond: a transition of 250 ms gives 0.004.
		Transiting = 1.0f / static_cast<f32>(TransitionTime);
	}
	TransitingBlend = 0.0f;
}

void CVexelAnimatedMeshSceneNode::blendJointsWithTransition()
{
	// Also covers joints rebuilt since the last transition began, as removeJoints() empties the
	// saved poses.
	if (Transiting == 0.0f || PretransitingSave.size() < JointChildSceneNodes.size())
		return;
	const f32 blend = TransitingBlend;
	for (u32 i = 0; i < JointChildSceneNodes.size(); ++i)
	{
		scene::IBoneSceneNode* bone = JointChildSceneNodes[i];
		const core::matrix4& saved = PretransitingSave[i];
		const core::vector3df from = saved.getTranslation();
		// Blend 0 gives the saved pose and 1 the animated one: from x = 2 to x = 6 at 0.25 gives
		// 3.
		bone->setPosition(from + (bone->getPosition() - from) * blend);
		const core::vector3df fromScale = saved.getScale();
		bone->setScale(fromScale + (bone->getScale() - fromScale) * blend);
		core::quaternion rotation;
		// Rotations are mixed as quaternions because mixing Euler angles could swing the long way
		// round, for instance from 350 to 10 degrees through 180. Nodes use degrees and
		// quaternions radians, hence the conversions.
		rotation.slerp(core::quaternion(saved.getRotationDegrees() * core::DEGTORAD),
			core::quaternion(bone->getRotation() * core::DEGTORAD), blend);
		core::vector3df euler;
		rotation.toEuler(euler);
		bone->setRotation(euler * core::RADTODEG);
	}
}

void CVexelAnimatedMeshSceneNode::updateJointPositions()
{
	updateAbsolutePosition();
	// Starts only at joints directly under this node; nested ones are reached by the recursion,
	// after their parents.
	for (u32 i = 0; i < JointChildSceneNodes.size(); ++i)
		if (JointChildSceneNodes[i]->getParent() == this)
			JointChildSceneNodes[i]->updateAbsolutePositionOfAllChildren();
}

void CVexelAnimatedMeshSceneNode::animateJoints(bool CalculateAbsolutePositions)
{
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	if (!skinned)
		return;
	checkJoints();
	if (PoseOverridden)
	{
		invalidatePose(skinned);
		PoseOverridden = false;
	}
	// The order matters: the mesh is posed, the nodes take over that pose, and only then is it
	// blended with the saved one, since blending reads the target from the nodes.
	skinned->animateMesh(CurrentFrameNr, 1.0f);
	readJointsFromMesh(skinned);
	blendJointsWithTransition();
	if (CalculateAbsolutePositions)
		updateJointPositions();
}

} // namespace prismora
