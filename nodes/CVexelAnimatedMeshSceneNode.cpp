// The animated mesh node's frame from time, playback, mesh and drawing; its record is in
// CVexelAnimatedMeshSceneNodeRecord.cpp, its joints in CVexelAnimatedMeshSceneNodeJoints.cpp.
#include "nodes/CVexelAnimatedMeshSceneNode.h"

#include "document/CVexelSkinnedMesh.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! A frame number from a file or script value, safe to convert.
s32 toFrame(f32 value)
{
	// NaN and infinities become frame 0, because converting them to an integer is undefined.
	if (!std::isfinite(value))
		return 0;
	// The bounds fit in an s32, so 5e12 becomes 1000000000 instead of overflowing in the cast.
	return static_cast<s32>(core::clamp(value, -1.0e9f, 1.0e9f));
}

//! Loop bounds as setFrameLoop makes them: ordered and inside [0, lastFrame].
void normaliseLoop(s32& begin, s32& end, s32 lastFrame)
{
	// Swapping comes first so that clamping works on an ordered pair: (30, 10) with last frame 20
	// becomes 10..30, then 10..20.
	if (end < begin)
		core::swap(begin, end);
	begin = core::clamp(begin, 0, lastFrame);
	// Clamped against the already clamped begin, which keeps begin <= end even when both lay
	// outside the mesh.
	end = core::clamp(end, begin, lastFrame);
}

} // namespace

CVexelAnimatedMeshSceneNode::CVexelAnimatedMeshSceneNode(scene::IAnimatedMesh* mesh, scene::ISceneNode* parent,
	scene::ISceneManager* manager, s32 id, const core::vector3df& position, const core::vector3df& rotation,
	const core::vector3df& scale)
	: scene::IAnimatedMeshSceneNode(parent, manager, id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1), Mesh(0),
	  BeginFrameTime(0), StartFrame(0), EndFrame(0), FramesPerMs(0.25f), CurrentFrameNr(0), LastTimeMs(0),
	  TimeSeen(false), Looping(true), EndReported(false), ReadOnlyMaterials(false), RenderFromIdentity(false),
	  PassCount(0), LoopCallBack(0), FrameMesh(0), FrameMeshNr(0), JointMode(scene::EJUOR_NONE), JointsUsed(false),
	  PoseOverridden(false), TransitionTime(0), Transiting(0), TransitingBlend(0), Shadow(0), ShadowMesh(0),
	  ShadowId(-1), ShadowZFail(true), ShadowInfinity(1000.0f), MD3Tag(core::stringc()), Logger(0)
{
	// Must be set before setMesh: a mesh with a single frame leaves the loop at 0..0, so
	// setCurrentFrame does not run and this start time stays.
	BeginFrameTime = getNow();
	setMesh(mesh);
}

// Gives back the references this node holds. FrameMesh is not among them: it is only a cached
// pointer obtained from Mesh.
CVexelAnimatedMeshSceneNode::~CVexelAnimatedMeshSceneNode()
{
	for (u32 i = 0; i < JointChildSceneNodes.size(); ++i)
		JointChildSceneNodes[i]->drop();
	if (Shadow)
		Shadow->drop();
	if (ShadowMesh)
		ShadowMesh->drop();
	if (LoopCallBack)
		LoopCallBack->drop();
	if (Mesh)
		Mesh->drop();
	if (Logger)
		Logger->drop();
}

void CVexelAnimatedMeshSceneNode::setLogger(ILogger* logger)
{
	// Grabbing before dropping keeps the logger alive when the same one is set again.
	if (logger)
		logger->grab();
	if (Logger)
		Logger->drop();
	Logger = logger;
}

void CVexelAnimatedMeshSceneNode::log(const c8* text, const c8* hint) const
{
	if (Logger)
		Logger->log(text, hint ? hint : "", ELL_WARNING);
}

u32 CVexelAnimatedMeshSceneNode::getNow() const
{
	// The scene's clock when it has one; else the clock the animation pass last showed.
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(SceneManager);
	if (extension && extension->getTimer())
		return extension->getTime();
	// TimeSeen tells a real time of 0 from a node that has not been animated yet, since LastTimeMs
	// starts at 0 too.
	if (TimeSeen)
		return LastTimeMs;
	return extension ? extension->getTime() : 0;
}

scene::ISkinnedMesh* CVexelAnimatedMeshSceneNode::getSkinnedMesh() const
{
	if (!Mesh || Mesh->getMeshType() != scene::EAMT_SKINNED)
		return 0;
	return dynamic_cast<scene::ISkinnedMesh*>(Mesh);
}

s32 CVexelAnimatedMeshSceneNode::getLastFrame() const
{
	if (!Mesh || Mesh->getFrameCount() == 0)
		return 0;
	// Frames count from 0, so a mesh of 100 frames ends at 99. The cap keeps huge counts positive
	// after the cast.
	return static_cast<s32>(core::min_<u32>(Mesh->getFrameCount() - 1, 0x7fffffff));
}

// Gives the mesh's own speed in frames per millisecond; 30 frames per second become 0.03. A result
// of 0 means there is no usable speed, and setMesh then keeps the current one.
f32 CVexelAnimatedMeshSceneNode::getMeshSpeed() const
{
	if (!Mesh)
		return 0;
	const f32 speed = Mesh->getAnimationSpeed();
	if (!std::isfinite(speed))
		return 0;
	// Documents store frames per millisecond; Irrlicht's own loaders give frames per second.
	if (getRangeMesh())
		return speed;
	return speed / 1000.0f;
}

CVexelSkinnedMesh* CVexelAnimatedMeshSceneNode::getRangeMesh() const
{
	if (!getSkinnedMesh())
		return 0;
	return CVexelSkinnedMesh::findOwner(SceneManager ? SceneManager->getMeshCache() : 0, Mesh);
}

// Frames from time

void CVexelAnimatedMeshSceneNode::buildFrameNr(u32 timeMs)
{
	// A clock that stands before BeginFrameTime counts as no time elapsed, so playback never runs
	// to frames before its start.
	const f64 elapsed = core::max_(static_cast<f64>(timeMs) - BeginFrameTime, 0.0);
	// Transiting is the blend gained per millisecond: at 0.005 the blend is 0.5 after 100 ms, and
	// the transition ends once it exceeds 1. The negated test also ends it on NaN.
	if (Transiting != 0.0f)
	{
		TransitingBlend = static_cast<f32>(elapsed * Transiting);
		if (!(TransitingBlend <= 1.0f))
		{
			Transiting = 0.0f;
			TransitingBlend = 0.0f;
		}
	}

	const f64 speed = FramesPerMs;
	// Nothing can move here, so the node holds StartFrame. This also returns before the end
	// callback can be reached.
	if (StartFrame == EndFrame || speed == 0.0 || !std::isfinite(speed))
	{
		CurrentFrameNr = static_cast<f32>(StartFrame);
		return;
	}
	f64 frame;
	if (!Looping)
	{
		bool passedEnd = false;
		if (speed > 0)
		{
			// With frames 0..10 at 0.01 per ms, 1500 ms gives 15, which is held at 10 and counts
			// as past the end. Landing exactly on the end does not count yet.
			frame = StartFrame + speed * elapsed;
			if (frame > EndFrame)
			{
				frame = EndFrame;
				passedEnd = true;
			}
		}
		else
		{
			// Negative speed counts down from EndFrame, so the end of this playback is StartFrame.
			frame = EndFrame - elapsed * -speed;
			if (frame < StartFrame)
			{
				frame = StartFrame;
				passedEnd = true;
			}
		}
		CurrentFrameNr = static_cast<f32>(frame);
		// Once per playback: the callback typically starts the next one.
		if (passedEnd && !EndReported)
		{
			// Set before the call: a callback that restarts playback through setCurrentFrame
			// clears the flag, and setting it afterwards would suppress the next report.
			EndReported = true;
			if (LoopCallBack)
				LoopCallBack->OnAnimationEnd(this);
		}
		return;
	}
	// Duration of one loop in whole milliseconds: frames 0..10 at 0.25 per ms take 40.
	const f64 length = std::floor(std::fabs((EndFrame - StartFrame) / speed));
	// A loop shorter than a millisecond has length 0, and fmod by 0 would give NaN as the frame.
	if (!(length >= 1.0))
	{
		CurrentFrameNr = static_cast<f32>(StartFrame);
		return;
	}
	// With a length of 40, an elapsed time of 50 leaves 10 ms, which is frame 2.5 at 0.25 per ms.
	const f64 inLoop = std::fmod(elapsed, length);
	frame = speed > 0 ? StartFrame + speed * inLoop : EndFrame - inLoop * -speed;
	CurrentFrameNr = static_cast<f32>(frame);
}

void CVexelAnimatedMeshSceneNode::OnAnimate(u32 timeMs)
{
	// Recorded for hidden nodes as well, because getNow falls back on it when the scene has no
	// timer.
	LastTimeMs = timeMs;
	TimeSeen = true;
	if (IsVisible)
	{
		// Runs before the base class passes the time on to the children, so joint nodes read from
		// the mesh already have this frame's pose.
		buildFrameNr(timeMs);
		if (scene::IMesh* mesh = getMeshForCurrentFrame())
			Box = mesh->getBoundingBox();
	}
	ISceneNode::OnAnimate(timeMs);
}

// Playback stores no running position: the frame is always computed from BeginFrameTime. To jump,
// this moves the start time back by as long as reaching the frame would take. With StartFrame 0
// and speed 0.25, frame 5 puts the start 20 ms before now, and buildFrameNr then gets 20 * 0.25 =
// 5.
void CVexelAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
	if (!std::isfinite(frame))
		frame = static_cast<f32>(StartFrame);
	CurrentFrameNr = core::clamp(frame, static_cast<f32>(StartFrame), static_cast<f32>(EndFrame));
	const f64 now = getNow();
	const f64 speed = FramesPerMs;
	if (speed > 0 && std::isfinite(speed))
		BeginFrameTime = now - (CurrentFrameNr - StartFrame) / speed;
	else if (speed < 0 && std::isfinite(speed))
		BeginFrameTime = now - (EndFrame - CurrentFrameNr) / -speed;
	else
		BeginFrameTime = now;
	// This counts as a new playback, so its end may be reported again.
	EndReported = false;
	beginTransition();
}

bool CVexelAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
	normaliseLoop(begin, end, getLastFrame());
	// Setting the loop that is already active does not restart playback.
	if (begin != StartFrame || end != EndFrame)
	{
		StartFrame = begin;
		EndFrame = end;
		// For meshes that are not skinned, the frame mesh depends on the loop bounds too, so the
		// cached one no longer applies.
		FrameMesh = 0;
		// A reversed playback starts at the loop's end.
		setCurrentFrame(static_cast<f32>(FramesPerMs < 0 ? EndFrame : StartFrame));
	}
	// Tells whether there is a mesh, not whether the loop changed or was clamped.
	return Mesh != 0;
}

// Leaves BeginFrameTime alone, so the new speed applies to all the time since then: after 1000 ms,
// going from 0.01 to 0.02 moves frame 10 to frame 20. Call setCurrentFrame afterwards to go on
// from a chosen frame.
void CVexelAnimatedMeshSceneNode::setAnimationSpeed(f32 framesPerMs)
{
	FramesPerMs = framesPerMs;
}

f32 CVexelAnimatedMeshSceneNode::getAnimationSpeed() const
{
	return FramesPerMs;
}

f32 CVexelAnimatedMeshSceneNode::getFrameNr() const
{
	return CurrentFrameNr;
}

s32 CVexelAnimatedMeshSceneNode::getStartFrame() const
{
	return StartFrame;
}

s32 CVexelAnimatedMeshSceneNode::getEndFrame() const
{
	return EndFrame;
}

void CVexelAnimatedMeshSceneNode::setLoopMode(bool playAnimationLooped)
{
	Looping = playAnimationLooped;
}

bool CVexelAnimatedMeshSceneNode::getLoopMode() const
{
	return Looping;
}

void CVexelAnimatedMeshSceneNode::setAnimationEndCallback(scene::IAnimationEndCallBack* callback)
{
	if (callback == LoopCallBack)
		return;
	if (callback)
		callback->grab();
	if (LoopCallBack)
		LoopCallBack->drop();
	LoopCallBack = callback;
}

void CVexelAnimatedMeshSceneNode::setReadOnlyMaterials(bool readonly)
{
	ReadOnlyMaterials = readonly;
}

bool CVexelAnimatedMeshSceneNode::isReadOnlyMaterials() const
{
	return ReadOnlyMaterials;
}

void CVexelAnimatedMeshSceneNode::setRenderFromIdentity(bool on)
{
	RenderFromIdentity = on;
}

// Mesh

void CVexelAnimatedMeshSceneNode::setMesh(scene::IAnimatedMesh* mesh)
{
	// A null mesh is ignored and the present one stays.
	if (!mesh)
		return;
	mesh->grab();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	FrameMesh = 0;
	PoseOverridden = false;

	// The node keeps its own copies of the materials of frame 0, so changing them leaves the mesh
	// and its other users untouched.
	Materials.clear();
	if (scene::IMesh* frame = Mesh->getMesh(0))
	{
		Box = frame->getBoundingBox();
		Materials.reallocate(frame->getMeshBufferCount());
		for (u32 i = 0; i < frame->getMeshBufferCount(); ++i)
		{
			const scene::IMeshBuffer* buffer = frame->getMeshBuffer(i);
			// A missing buffer still gets an entry, so material indices keep matching buffer
			// indices.
			Materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
		}
	}
	// Joint nodes belong to the mesh they were made for.
	if (JointsUsed)
	{
		removeJoints();
		checkJoints();
	}
	if (getSkinnedMesh())
	{
		// Must come before setFrameLoop, which picks the starting frame by the sign of the speed.
		const f32 speed = getMeshSpeed();
		if (speed != 0.0f)
			FramesPerMs = speed;
	}
	setFrameLoop(0, getLastFrame());
}

scene::IAnimatedMesh* CVexelAnimatedMeshSceneNode::getMesh()
{
	return Mesh;
}

// Meshes that are not skinned hand out a separate mesh per frame, cached until the frame number
// changes. A skinned mesh is deformed in place, so Mesh itself is returned and is valid for this
// node only until another user poses it.
scene::IMesh* CVexelAnimatedMeshSceneNode::getMeshForCurrentFrame()
{
	if (!Mesh)
		return 0;
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	if (!skinned)
	{
		if (!FrameMesh || std::fabs(CurrentFrameNr - FrameMeshNr) > 0.000001f)
		{
			FrameMesh = Mesh->getMesh(static_cast<s32>(CurrentFrameNr), 255, StartFrame, EndFrame);
			FrameMeshNr = CurrentFrameNr;
		}
		return FrameMesh;
	}
	// A shared skinned mesh holds the pose of whichever node used it last: pose it every time.
	if (JointMode == scene::EJUOR_CONTROL && JointsUsed)
		writeJointsToMesh(skinned);
	else
	{
		if (PoseOverridden)
		{
			// animateMesh does nothing when asked for the frame it posed last, so a pose written
			// from joint nodes would otherwise survive at an unchanged frame.
			invalidatePose(skinned);
			PoseOverridden = false;
		}
		skinned->animateMesh(CurrentFrameNr, 1.0f);
	}
	// Moves the vertices to the joints' pose, so it has to follow either way of posing.
	skinned->skinMesh();
	if (JointMode == scene::EJUOR_READ && JointsUsed)
	{
		readJointsFromMesh(skinned);
		updateJointPositions();
	}
	return Mesh;
}

const scene::SMD3QuaternionTag* CVexelAnimatedMeshSceneNode::getMD3TagTransformation(const core::stringc& tagname)
{
	if (!Mesh || Mesh->getMeshType() != scene::EAMT_MD3)
		return 0;
	scene::IAnimatedMeshMD3* md3 = dynamic_cast<scene::IAnimatedMeshMD3*>(Mesh);
	scene::SMD3QuaternionTagList* tags =
		md3 ? md3->getTagList(static_cast<s32>(CurrentFrameNr), 255, StartFrame, EndFrame) : 0;
	scene::SMD3QuaternionTag* tag = tags ? tags->get(tagname) : 0;
	if (!tag)
		return 0;
	// The result lives in this member, so the next successful call overwrites what the returned
	// pointer shows. Position and rotation are turned from mesh space into world space.
	MD3Tag.Name = tagname;
	MD3Tag.position = tag->position;
	AbsoluteTransformation.transformVect(MD3Tag.position);
	MD3Tag.rotation = tag->rotation * core::quaternion(AbsoluteTransformation.getRotationDegrees() * core::DEGTORAD);
	return &MD3Tag;
}

bool CVexelAnimatedMeshSceneNode::setMD2Animation(scene::EMD2_ANIMATION_TYPE anim)
{
	scene::IAnimatedMeshMD2* md2 =
		Mesh && Mesh->getMeshType() == scene::EAMT_MD2 ? dynamic_cast<scene::IAnimatedMeshMD2*>(Mesh) : 0;
	if (!md2)
		return false;
	s32 begin = 0, end = 0, framesPerSecond = 0;
	md2->getFrameLoop(anim, begin, end, framesPerSecond);
	// MD2 speeds are per second: 9 becomes 0.009 per ms. The speed goes first because setFrameLoop
	// may restart playback, and the start time is computed from it.
	setAnimationSpeed(framesPerSecond / 1000.0f);
	setFrameLoop(begin, end);
	return true;
}

bool CVexelAnimatedMeshSceneNode::setMD2Animation(const c8* animationName)
{
	scene::IAnimatedMeshMD2* md2 =
		Mesh && Mesh->getMeshType() == scene::EAMT_MD2 ? dynamic_cast<scene::IAnimatedMeshMD2*>(Mesh) : 0;
	s32 begin = 0, end = 0, framesPerSecond = 0;
	// An unknown name returns here, before speed or loop has been touched.
	if (!md2 || !animationName || !md2->getFrameLoop(animationName, begin, end, framesPerSecond))
		return false;
	setAnimationSpeed(framesPerSecond / 1000.0f);
	setFrameLoop(begin, end);
	return true;
}

// Named ranges

void CVexelAnimatedMeshSceneNode::applyAnimationRange(const SVexelAnimationRange& range)
{
	// A range without a usable speed plays at the current one.
	if (range.Speed != 0.0f && std::isfinite(range.Speed))
		FramesPerMs = range.Speed;
	setFrameLoop(toFrame(range.FirstFrame), toFrame(range.LastFrame));
}

bool CVexelAnimatedMeshSceneNode::setAnimationRange(const core::stringc& name)
{
	CVexelSkinnedMesh* ranges = getRangeMesh();
	const s32 index = ranges ? ranges->findAnimationRange(name) : -1;
	if (index < 0)
		return false;
	applyAnimationRange(*ranges->getAnimationRange(static_cast<u32>(index)));
	return true;
}

s32 CVexelAnimatedMeshSceneNode::findMatchingRange() const
{
	const CVexelSkinnedMesh* ranges = getRangeMesh();
	if (!ranges)
		return -1;
	for (u32 i = 0; i < ranges->getAnimationRangeCount(); ++i)
	{
		const SVexelAnimationRange* range = ranges->getAnimationRange(i);
		s32 begin = toFrame(range->FirstFrame);
		s32 end = toFrame(range->LastFrame);
		// Ranges are compared as setFrameLoop would have stored them: 0..500 on a mesh of 100
		// frames matches a loop of 0..99. Speed is not compared, and the first match wins.
		normaliseLoop(begin, end, getLastFrame());
		if (begin == StartFrame && end == EndFrame)
			return static_cast<s32>(i);
	}
	return -1;
}

// Drawing

scene::IShadowVolumeSceneNode* CVexelAnimatedMeshSceneNode::addShadowVolumeSceneNode(const scene::IMesh* shadowMesh,
	s32 id, bool zfailmethod, f32 infinity)
{
	if (Shadow)
	{
		log("This node already has a shadow.");
		return 0;
	}
	Shadow = CVexelMeshSceneNode::createShadowVolume(this, shadowMesh, id, zfailmethod, infinity);
	// On failure the stored shadow settings stay as they were and a later call may try again.
	if (!Shadow)
		return 0;
	if (shadowMesh)
		shadowMesh->grab();
	ShadowMesh = shadowMesh;
	ShadowId = id;
	ShadowZFail = zfailmethod;
	ShadowInfinity = infinity;
	return Shadow;
}

void CVexelAnimatedMeshSceneNode::OnRegisterSceneNode()
{
	if (!IsVisible)
		return;
	// Restarted with each registration so that render can tell the first pass of a frame, as a
	// node with both kinds of material is drawn twice.
	PassCount = 0;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	bool solid = false;
	bool transparent = false;
	for (u32 i = 0; i < Materials.size() && !(solid && transparent); ++i)
	{
		if (CVexelMeshSceneNode::isTransparent(driver, Materials[i]))
			transparent = true;
		else
			solid = true;
	}
	if (SceneManager)
	{
		if (solid)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
		if (transparent)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
	}
	ISceneNode::OnRegisterSceneNode();
}

void CVexelAnimatedMeshSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!Mesh || !driver)
		return;
	const scene::E_SCENE_NODE_RENDER_PASS pass = SceneManager->getSceneNodeRenderPass();
	const bool transparentPass = pass == scene::ESNRP_TRANSPARENT || pass == scene::ESNRP_TRANSPARENT_EFFECT;
	++PassCount;
	// Posed again even though OnAnimate did so, since another node sharing the mesh may have posed
	// it in between.
	scene::IMesh* frame = getMeshForCurrentFrame();
	if (!frame)
		return;
	Box = frame->getBoundingBox();
	driver->setTransform(video::ETS_WORLD, RenderFromIdentity ? core::matrix4() : AbsoluteTransformation);
	// Once per frame is enough for the shadow. Without a shadow mesh of its own it follows the
	// current frame's mesh, so this must come after the posing.
	if (Shadow && PassCount == 1)
	{
		if (!ShadowMesh)
			Shadow->setShadowMesh(frame);
		Shadow->updateShadowVolumes();
	}
	for (u32 i = 0; i < frame->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* buffer = frame->getMeshBuffer(i);
		if (!buffer)
			continue;
		// A frame with more buffers than frame 0 has no node material for the extra ones and uses
		// the buffers' own.
		const video::SMaterial& material =
			ReadOnlyMaterials || i >= Materials.size() ? buffer->getMaterial() : Materials[i];
		// Leaves the buffer to the other pass, so that it is not drawn twice.
		if (CVexelMeshSceneNode::isTransparent(driver, material) != transparentPass)
			continue;
		driver->setMaterial(material);
		driver->drawMeshBuffer(buffer);
	}
	if (DebugDataVisible && PassCount == 1)
		drawDebugData(driver, frame);
}

// Relies on the world matrix render has just set: the box and the joint positions are in mesh
// space.
void CVexelAnimatedMeshSceneNode::drawDebugData(video::IVideoDriver* driver, scene::IMesh* frameMesh)
{
	video::SMaterial debugMaterial;
	debugMaterial.Lighting = false;
	driver->setMaterial(debugMaterial);
	if (DebugDataVisible & scene::EDS_BBOX)
		driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
	const scene::ISkinnedMesh* skinned = getSkinnedMesh();
	if (!(DebugDataVisible & scene::EDS_SKELETON) || !skinned)
		return;
	const video::SColor boneColor(0xFF3342FF);
	const core::array<scene::ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
	for (u32 i = 0; i < joints.size(); ++i)
		for (u32 c = 0; c < joints[i]->Children.size(); ++c)
			driver->draw3DLine(joints[i]->GlobalAnimatedMatrix.getTranslation(),
				joints[i]->Children[c]->GlobalAnimatedMatrix.getTranslation(), boneColor);
}

const core::aabbox3d<f32>& CVexelAnimatedMeshSceneNode::getBoundingBox() const
{
	return Box;
}

video::SMaterial& CVexelAnimatedMeshSceneNode::getMaterial(u32 i)
{
	if (i < Materials.size())
		return Materials[i];
	// Reset on each call, so changes made through an index out of range neither persist nor reach
	// a real material.
	Scratch = video::SMaterial();
	return Scratch;
}

u32 CVexelAnimatedMeshSceneNode::getMaterialCount() const
{
	return Materials.size();
}

scene::ESCENE_NODE_TYPE CVexelAnimatedMeshSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_ANIMATED_MESH);
}

} // namespace prismora
