#ifndef PRISMORA_C_VEXEL_SKINNED_MESH_H
#define PRISMORA_C_VEXEL_SKINNED_MESH_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! One named stretch of a skinned mesh's animation.
struct SVexelAnimationRange
{
	irr::core::stringc Name;
	irr::f32 FirstFrame;
	irr::f32 LastFrame;
	//! Frames per second; 0 leaves the node's speed as it is.
	irr::f32 Speed;
};

//! A skinned mesh of Irrlicht's own with the document's named animation ranges beside it.
/** Every ISkinnedMesh operation goes to the inner mesh made by ISceneManager::createSkinnedMesh(),
so this is an ISkinnedMesh of type EAMT_SKINNED wherever a mesh is looked at through the interfaces.

Irrlicht's animated mesh scene node is the exception: once its joints are used (getJointNode,
setJointMode, setTransitionTime, animateJoints) it treats any EAMT_SKINNED mesh as its own skinned mesh class and calls
that class's non-virtual members on it, which would run on this object's memory. Hand Irrlicht's scene
node getSkinnedMesh() (or getIrrlichtMesh(mesh)), never this object; findOwner() leads from the
node's mesh back here for the ranges. */
class CVexelSkinnedMesh : public irr::scene::ISkinnedMesh
{
public:
	//! Grabs the inner mesh, which must not be 0.
	explicit CVexelSkinnedMesh(irr::scene::ISkinnedMesh* inner);
	~CVexelSkinnedMesh() override;

	//! Irrlicht's own skinned mesh inside; the one to give Irrlicht's animated mesh scene node. Not grabbed.
	irr::scene::ISkinnedMesh* getSkinnedMesh() const { return Inner; }
	//! The mesh Irrlicht's scene nodes may hold: the inner mesh of a CVexelSkinnedMesh, else mesh itself.
	static irr::scene::IAnimatedMesh* getIrrlichtMesh(irr::scene::IAnimatedMesh* mesh);
	//! The CVexelSkinnedMesh that mesh is, or 0.
	static CVexelSkinnedMesh* fromMesh(irr::scene::IMesh* mesh);
	//! The CVexelSkinnedMesh that mesh is or wraps, searched in a mesh cache; 0 if none. Not grabbed.
	static CVexelSkinnedMesh* findOwner(irr::scene::IMeshCache* cache, const irr::scene::IMesh* mesh);

	//! Named animation ranges, in file order.
	irr::u32 getAnimationRangeCount() const { return static_cast<irr::u32>(Ranges.size()); }
	//! The range at an index, 0 past the end.
	SVexelAnimationRange* getAnimationRange(irr::u32 index);
	const SVexelAnimationRange* getAnimationRange(irr::u32 index) const;
	//! Index of the first range of exactly that name, −1 if none.
	irr::s32 findAnimationRange(const irr::core::stringc& name) const;
	//! Index of the first range whose name matches ignoring ASCII case, −1 if none.
	irr::s32 findAnimationRangeIgnoringCase(const irr::core::stringc& name) const;
	//! Appends a range with speed 0 and returns its index.
	irr::u32 addAnimationRange(const irr::core::stringc& name, irr::f32 firstFrame, irr::f32 lastFrame);
	//! Removes the range at an index; false past the end.
	bool removeAnimationRange(irr::u32 index);

	// IMesh
	irr::u32 getMeshBufferCount() const override;
	irr::scene::IMeshBuffer* getMeshBuffer(irr::u32 nr) const override;
	irr::scene::IMeshBuffer* getMeshBuffer(const irr::video::SMaterial& material) const override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	void setBoundingBox(const irr::core::aabbox3df& box) override;
	void setMaterialFlag(irr::video::E_MATERIAL_FLAG flag, bool newvalue) override;
	void setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING newMappingHint,
		irr::scene::E_BUFFER_TYPE buffer = irr::scene::EBT_VERTEX_AND_INDEX) override;
	void setDirty(irr::scene::E_BUFFER_TYPE buffer = irr::scene::EBT_VERTEX_AND_INDEX) override;

	// IAnimatedMesh
	irr::u32 getFrameCount() const override;
	irr::f32 getAnimationSpeed() const override;
	void setAnimationSpeed(irr::f32 fps) override;
	//! Animates and skins the inner mesh for a frame; returns this object.
	irr::scene::IMesh* getMesh(irr::s32 frame, irr::s32 detailLevel = 255, irr::s32 startFrameLoop = -1,
		irr::s32 endFrameLoop = -1) override;
	irr::scene::E_ANIMATED_MESH_TYPE getMeshType() const override;

	// ISkinnedMesh
	irr::u32 getJointCount() const override;
	const irr::c8* getJointName(irr::u32 number) const override;
	irr::s32 getJointNumber(const irr::c8* name) const override;
	bool useAnimationFrom(const irr::scene::ISkinnedMesh* mesh) override;
	void updateNormalsWhenAnimating(bool on) override;
	void setInterpolationMode(irr::scene::E_INTERPOLATION_MODE mode) override;
	void animateMesh(irr::f32 frame, irr::f32 blend) override;
	void skinMesh() override;
	void convertMeshToTangents() override;
	bool setHardwareSkinning(bool on) override;
	irr::core::array<irr::scene::SSkinMeshBuffer*>& getMeshBuffers() override;
	irr::core::array<SJoint*>& getAllJoints() override;
	const irr::core::array<SJoint*>& getAllJoints() const override;
	void finalize() override;
	irr::scene::SSkinMeshBuffer* addMeshBuffer() override;
	SJoint* addJoint(SJoint* parent = 0) override;
	SWeight* addWeight(SJoint* joint) override;
	SPositionKey* addPositionKey(SJoint* joint) override;
	SScaleKey* addScaleKey(SJoint* joint) override;
	SRotationKey* addRotationKey(SJoint* joint) override;
	bool isStatic() override;

private:
	irr::scene::ISkinnedMesh* Inner;
	std::vector<SVexelAnimationRange> Ranges;
};

} // namespace prismora

#endif
