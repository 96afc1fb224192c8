#ifndef PRISMORA_C_VEXEL_ANIMATED_MESH_SCENE_NODE_H
#define PRISMORA_C_VEXEL_ANIMATED_MESH_SCENE_NODE_H

#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class CVexelDeserializer;
class CVexelSkinnedMesh;
struct SVexelAnimationRange;
struct SVexelCreatedNode;
struct SVexelNodeHeader;

//! Draws an animated (skinned or morphed) mesh at a frame computed from time ("fanm").
/** Speeds are in frames per millisecond throughout, as documents store them: setAnimationSpeed() and
getAnimationSpeed() use that unit too, not Irrlicht's frames per second.

The frame is computed from the time elapsed since the current playback began (BeginFrameTime), so it
does not drift with frame rate; setCurrentFrame() and every change of the frame loop start a playback.

Skinned meshes are animated and skinned on every use, because several nodes may share one mesh at
different frames. Joint nodes are created on first use of the joint interface; in read mode they follow
the animation, in control mode the mesh follows them. */
class CVexelAnimatedMeshSceneNode : public irr::scene::IAnimatedMeshSceneNode, public IVexelSerializationSupport
{
public:
	//! mesh may be 0 (shared, grabbed).
	CVexelAnimatedMeshSceneNode(irr::scene::IAnimatedMesh* mesh, irr::scene::ISceneNode* parent,
		irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
		const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0),
		const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1));
	~CVexelAnimatedMeshSceneNode() override;

	//! The node reader's creation entry: created at the origin; the factory then sets the header position.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	// ISceneNode
	//! Computes the frame, then runs the animators and the children.
	void OnAnimate(irr::u32 timeMs) override;
	void OnRegisterSceneNode() override;
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	//! Past the end: a scratch material of this node, reset on every such call.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	irr::u32 getMaterialCount() const override;
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;

	// IAnimatedMeshSceneNode
	//! Clamps into the frame loop and starts the playback there (and a joint transition, if one is set).
	void setCurrentFrame(irr::f32 frame) override;
	//! Swaps reversed bounds, clamps them into the mesh's frames and restarts only on a change.
	//! False without a mesh (the loop is then 0 to 0).
	bool setFrameLoop(irr::s32 begin, irr::s32 end) override;
	//! framesPerMs is stored as given (frames per millisecond).
	void setAnimationSpeed(irr::f32 framesPerMs) override;
	irr::f32 getAnimationSpeed() const override;
	irr::scene::IShadowVolumeSceneNode* addShadowVolumeSceneNode(const irr::scene::IMesh* shadowMesh = 0,
		irr::s32 id = -1, bool zfailmethod = true, irr::f32 infinity = 1000.0f) override;
	irr::scene::IBoneSceneNode* getJointNode(const irr::c8* jointName) override;
	irr::scene::IBoneSceneNode* getJointNode(irr::u32 jointID) override;
	irr::u32 getJointCount() const override;
	bool setMD2Animation(irr::scene::EMD2_ANIMATION_TYPE anim) override;
	bool setMD2Animation(const irr::c8* animationName) override;
	irr::f32 getFrameNr() const override;
	irr::s32 getStartFrame() const override;
	irr::s32 getEndFrame() const override;
	void setLoopMode(bool playAnimationLooped) override;
	bool getLoopMode() const override;
	//! Called once each time a playback that does not loop reaches its far end (grabbed).
	void setAnimationEndCallback(irr::scene::IAnimationEndCallBack* callback = 0) override;
	void setReadOnlyMaterials(bool readonly) override;
	bool isReadOnlyMaterials() const override;
	//! Null is ignored. Copies the materials of frame 0, sets the whole frame range as the loop and, for
	//! a skinned mesh with a speed, adopts its speed.
	void setMesh(irr::scene::IAnimatedMesh* mesh) override;
	irr::scene::IAnimatedMesh* getMesh() override;
	const irr::scene::SMD3QuaternionTag* getMD3TagTransformation(const irr::core::stringc& tagname) override;
	void setJointMode(irr::scene::E_JOINT_UPDATE_ON_RENDER mode) override;
	//! Seconds; non-zero switches to control mode (transitions need animateJoints()), zero back to none.
	void setTransitionTime(irr::f32 time) override;
	void animateJoints(bool CalculateAbsolutePositions = true) override;
	void setRenderFromIdentity(bool on) override;

	//! The mesh's frame at the current frame number (skinned: posed and skinned now), or 0 without a mesh.
	irr::scene::IMesh* getMeshForCurrentFrame();
	irr::scene::E_JOINT_UPDATE_ON_RENDER getJointMode() const { return JointMode; }
	//! Milliseconds of the joint transition.
	irr::u32 getTransitionTime() const { return TransitionTime; }
	bool isRenderFromIdentity() const { return RenderFromIdentity; }
	//! Render calls since the last registration.
	irr::u32 getPassCount() const { return PassCount; }

	//! The mesh's named animation ranges (a skinned mesh read from a document), or 0. Not grabbed.
	CVexelSkinnedMesh* getRangeMesh() const;
	//! Plays the range of exactly that name: its speed when non-zero, then its frames as the loop.
	//! False when the mesh has no such range.
	bool setAnimationRange(const irr::core::stringc& name);
	//! Name of the first range matching the current loop, else "All" (start ≠ end) or "None".
	irr::core::stringc getAnimationName() const;

	//! Where the joint messages go (grabbed; may be 0, the default, to drop them).
	void setLogger(irr::ILogger* logger);

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

private:
	irr::scene::ISkinnedMesh* getSkinnedMesh() const;
	//! The frame count less one, never below 0; 0 without a mesh.
	irr::s32 getLastFrame() const;
	//! Speed a mesh's own speed stands for in frames per millisecond (0 for none).
	irr::f32 getMeshSpeed() const;
	//! Time the playback clock reads now: the last animation time, else the scene's clock, else 0.
	irr::u32 getNow() const;
	void buildFrameNr(irr::u32 timeMs);
	void applyAnimationRange(const SVexelAnimationRange& range);
	//! The mesh's name as a document stores it: its name in the mesh cache, or for Irrlicht's inner mesh
	//! of a document mesh the document mesh's; "" without a mesh.
	irr::core::stringc getStoredMeshName() const;
	//! A stored joint mode: read and control are set (with their joint nodes), anything else is none.
	void applyStoredJointMode(irr::s32 jointMode);
	//! Index of the first named range that equals the current loop, -1 if none.
	irr::s32 findMatchingRange() const;

	//! Creates the joint nodes once (switching to read mode), for a skinned mesh only.
	void checkJoints();
	void removeJoints();
	void beginTransition();
	//! Makes the skinned mesh forget the pose it holds, so the next animateMesh really poses it.
	void invalidatePose(irr::scene::ISkinnedMesh* skinned);
	//! Joint nodes from the mesh's animated local matrices.
	void readJointsFromMesh(irr::scene::ISkinnedMesh* skinned);
	//! The mesh's local matrices from the joint nodes.
	void writeJointsToMesh(irr::scene::ISkinnedMesh* skinned);
	void blendJointsWithTransition();
	void updateJointPositions();
	void log(const irr::c8* text, const irr::c8* hint = 0) const;
	void drawDebugData(irr::video::IVideoDriver* driver, irr::scene::IMesh* frameMesh);

	irr::core::array<irr::video::SMaterial> Materials;
	irr::core::aabbox3df Box;
	irr::scene::IAnimatedMesh* Mesh;

	//! Start of the current playback in timer milliseconds (fractional so setCurrentFrame is exact).
	irr::f64 BeginFrameTime;
	irr::s32 StartFrame;
	irr::s32 EndFrame;
	irr::f32 FramesPerMs;
	irr::f32 CurrentFrameNr;
	irr::u32 LastTimeMs;
	bool TimeSeen;
	bool Looping;
	bool EndReported;
	bool ReadOnlyMaterials;
	bool RenderFromIdentity;
	irr::u32 PassCount;
	irr::scene::IAnimationEndCallBack* LoopCallBack;

	//! The last morph frame fetched, kept while the frame number stays.
	irr::scene::IMesh* FrameMesh;
	irr::f32 FrameMeshNr;

	irr::scene::E_JOINT_UPDATE_ON_RENDER JointMode;
	bool JointsUsed;
	//! The skinned mesh holds joint-node matrices, not an animation pose.
	bool PoseOverridden;
	//! One node per mesh joint, in the mesh's joint order (grabbed).
	irr::core::array<irr::scene::IBoneSceneNode*> JointChildSceneNodes;
	irr::core::array<irr::core::matrix4> PretransitingSave;
	irr::u32 TransitionTime;
	irr::f32 Transiting;
	irr::f32 TransitingBlend;

	irr::scene::IShadowVolumeSceneNode* Shadow;
	const irr::scene::IMesh* ShadowMesh;
	irr::s32 ShadowId;
	bool ShadowZFail;
	irr::f32 ShadowInfinity;

	irr::scene::SMD3QuaternionTag MD3Tag;
	irr::ILogger* Logger;
	irr::video::SMaterial Scratch;
};

} // namespace prismora

#endif
