/*
 * Wraps one skinned mesh, forwarding mesh, animation and joint calls to it, while the named
 * animation ranges are kept here, unknown to the inner mesh. The constructor's grab and the
 * destructor's drop keep the inner mesh alive as long as the wrapper. Static helpers lead from a
 * mesh pointer to the wrapper or the inner mesh, adding no reference. Ranges are addressed by
 * index, and adding or removing one can invalidate pointers and indices handed out before.
 */
#include "document/CVexelSkinnedMesh.h"

using namespace irr;

namespace prismora
{

CVexelSkinnedMesh::CVexelSkinnedMesh(scene::ISkinnedMesh* inner) : Inner(inner)
{
	// This reference is the wrapper's own; whoever created the inner mesh still has to drop
	// theirs.
	Inner->grab();
}

CVexelSkinnedMesh::~CVexelSkinnedMesh()
{
	Inner->drop();
}

// A null mesh comes back as null, because the cast in fromMesh yields null for it.
scene::IAnimatedMesh* CVexelSkinnedMesh::getIrrlichtMesh(scene::IAnimatedMesh* mesh)
{
	CVexelSkinnedMesh* own = fromMesh(mesh);
	return own ? own->Inner : mesh;
}

CVexelSkinnedMesh* CVexelSkinnedMesh::fromMesh(scene::IMesh* mesh)
{
	return dynamic_cast<CVexelSkinnedMesh*>(mesh);
}

// The mesh itself is tried first, which needs no cache. Only an inner mesh requires the linear
// search, and its wrapper is found only if it is in the given cache.
CVexelSkinnedMesh* CVexelSkinnedMesh::findOwner(scene::IMeshCache* cache, const scene::IMesh* mesh)
{
	if (!mesh)
		return 0;
	if (CVexelSkinnedMesh* own = fromMesh(const_cast<scene::IMesh*>(mesh)))
		return own;
	if (!cache)
		return 0;
	for (u32 i = 0; i < cache->getMeshCount(); ++i)
	{
		CVexelSkinnedMesh* own = fromMesh(cache->getMeshByIndex(i));
		// Entries that are not wrappers give null and are passed over; a match means this wrapper
		// holds exactly the mesh asked for, not an equal copy.
		if (own && own->Inner == mesh)
			return own;
	}
	return 0;
}

SVexelAnimationRange* CVexelSkinnedMesh::getAnimationRange(u32 index)
{
	// The pointer leads into the vector, so it must not be kept across addAnimationRange or
	// removeAnimationRange.
	return index < Ranges.size() ? &Ranges[index] : 0;
}

const SVexelAnimationRange* CVexelSkinnedMesh::getAnimationRange(u32 index) const
{
	return index < Ranges.size() ? &Ranges[index] : 0;
}

// Names need not be unique, as addAnimationRange does not check; a later duplicate can be reached
// only by its index.
s32 CVexelSkinnedMesh::findAnimationRange(const core::stringc& name) const
{
	for (size_t i = 0; i < Ranges.size(); ++i)
		if (Ranges[i].Name == name)
			return static_cast<s32>(i);
	return -1;
}

// The first match wins even if a later one is exact: with ranges "walk" and "Walk", looking for
// "Walk" gives 0 here but 1 from findAnimationRange.
s32 CVexelSkinnedMesh::findAnimationRangeIgnoringCase(const core::stringc& name) const
{
	for (size_t i = 0; i < Ranges.size(); ++i)
		if (Ranges[i].Name.equals_ignore_case(name))
			return static_cast<s32>(i);
	return -1;
}

// The frames are stored as given, without checking their order or comparing them with
// getFrameCount().
u32 CVexelSkinnedMesh::addAnimationRange(const core::stringc& name, f32 firstFrame, f32 lastFrame)
{
	SVexelAnimationRange range;
	range.Name = name;
	range.FirstFrame = firstFrame;
	range.LastFrame = lastFrame;
	range.Speed = 0.0f;
	Ranges.push_back(range);
	return static_cast<u32>(Ranges.size() - 1);
}

bool CVexelSkinnedMesh::removeAnimationRange(u32 index)
{
	if (index >= Ranges.size())
		return false;
	// Later ranges move down by one, so indices stored elsewhere go stale: after removing index 1
	// of four, the range that was at 3 is at 2.
	Ranges.erase(Ranges.begin() + index);
	return true;
}

u32 CVexelSkinnedMesh::getMeshBufferCount() const
{
	return Inner->getMeshBufferCount();
}

scene::IMeshBuffer* CVexelSkinnedMesh::getMeshBuffer(u32 nr) const
{
	return Inner->getMeshBuffer(nr);
}

scene::IMeshBuffer* CVexelSkinnedMesh::getMeshBuffer(const video::SMaterial& material) const
{
	return Inner->getMeshBuffer(material);
}

const core::aabbox3d<f32>& CVexelSkinnedMesh::getBoundingBox() const
{
	return Inner->getBoundingBox();
}

void CVexelSkinnedMesh::setBoundingBox(const core::aabbox3df& box)
{
	Inner->setBoundingBox(box);
}

void CVexelSkinnedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
	Inner->setMaterialFlag(flag, newvalue);
}

void CVexelSkinnedMesh::setHardwareMappingHint(scene::E_HARDWARE_MAPPING newMappingHint, scene::E_BUFFER_TYPE buffer)
{
	Inner->setHardwareMappingHint(newMappingHint, buffer);
}

void CVexelSkinnedMesh::setDirty(scene::E_BUFFER_TYPE buffer)
{
	Inner->setDirty(buffer);
}

u32 CVexelSkinnedMesh::getFrameCount() const
{
	return Inner->getFrameCount();
}

f32 CVexelSkinnedMesh::getAnimationSpeed() const
{
	return Inner->getAnimationSpeed();
}

void CVexelSkinnedMesh::setAnimationSpeed(f32 fps)
{
	Inner->setAnimationSpeed(fps);
}

// The inner call is made for its effect, posing and skinning the shared buffers. Returning the
// wrapper lets fromMesh() on the result still find the ranges.
scene::IMesh* CVexelSkinnedMesh::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	// The inner mesh returns itself; callers keep seeing this object.
	Inner->getMesh(frame, detailLevel, startFrameLoop, endFrameLoop);
	return this;
}

scene::E_ANIMATED_MESH_TYPE CVexelSkinnedMesh::getMeshType() const
{
	return Inner->getMeshType();
}

u32 CVexelSkinnedMesh::getJointCount() const
{
	return Inner->getJointCount();
}

const c8* CVexelSkinnedMesh::getJointName(u32 number) const
{
	return Inner->getJointName(number);
}

s32 CVexelSkinnedMesh::getJointNumber(const c8* name) const
{
	return Inner->getJointNumber(name);
}

// Only the inner mesh's animation is affected; named ranges are not taken over from the other
// mesh.
bool CVexelSkinnedMesh::useAnimationFrom(const scene::ISkinnedMesh* mesh)
{
	return Inner->useAnimationFrom(mesh);
}

void CVexelSkinnedMesh::updateNormalsWhenAnimating(bool on)
{
	Inner->updateNormalsWhenAnimating(on);
}

void CVexelSkinnedMesh::setInterpolationMode(scene::E_INTERPOLATION_MODE mode)
{
	Inner->setInterpolationMode(mode);
}

void CVexelSkinnedMesh::animateMesh(f32 frame, f32 blend)
{
	// This only poses the joints; the vertices follow when skinMesh() is called afterwards.
	Inner->animateMesh(frame, blend);
}

void CVexelSkinnedMesh::skinMesh()
{
	Inner->skinMesh();
}

void CVexelSkinnedMesh::convertMeshToTangents()
{
	Inner->convertMeshToTangents();
}

bool CVexelSkinnedMesh::setHardwareSkinning(bool on)
{
	return Inner->setHardwareSkinning(on);
}

// The reference is to the inner mesh's own array, so changes made through it take effect there
// directly.
core::array<scene::SSkinMeshBuffer*>& CVexelSkinnedMesh::getMeshBuffers()
{
	return Inner->getMeshBuffers();
}

core::array<scene::ISkinnedMesh::SJoint*>& CVexelSkinnedMesh::getAllJoints()
{
	return Inner->getAllJoints();
}

const core::array<scene::ISkinnedMesh::SJoint*>& CVexelSkinnedMesh::getAllJoints() const
{
	// Inner points to a non-const mesh even in a const method, so the cast is what selects the
	// const overload.
	return static_cast<const scene::ISkinnedMesh*>(Inner)->getAllJoints();
}

// Irrlicht expects this call once buffers, joints, weights and keys have been added, before the
// mesh is animated.
void CVexelSkinnedMesh::finalize()
{
	Inner->finalize();
}

scene::SSkinMeshBuffer* CVexelSkinnedMesh::addMeshBuffer()
{
	return Inner->addMeshBuffer();
}

scene::ISkinnedMesh::SJoint* CVexelSkinnedMesh::addJoint(SJoint* parent)
{
	return Inner->addJoint(parent);
}

scene::ISkinnedMesh::SWeight* CVexelSkinnedMesh::addWeight(SJoint* joint)
{
	return Inner->addWeight(joint);
}

// The key returned is an element of the joint's key array, so fill it in before adding another,
// which may move the array.
scene::ISkinnedMesh::SPositionKey* CVexelSkinnedMesh::addPositionKey(SJoint* joint)
{
	return Inner->addPositionKey(joint);
}

scene::ISkinnedMesh::SScaleKey* CVexelSkinnedMesh::addScaleKey(SJoint* joint)
{
	return Inner->addScaleKey(joint);
}

scene::ISkinnedMesh::SRotationKey* CVexelSkinnedMesh::addRotationKey(SJoint* joint)
{
	return Inner->addRotationKey(joint);
}

bool CVexelSkinnedMesh::isStatic()
{
	return Inner->isStatic();
}

} // namespace prismora
