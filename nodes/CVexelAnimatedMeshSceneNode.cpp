/*
 * Plays and draws an animated mesh by working out the current frame from the time since
 * BeginFrameTime. OnAnimate calls buildFrameNr for the frame number, then getMeshForCurrentFrame,
 * which picks a frame mesh or poses a skinned mesh; render repeats that second step before
 * drawing. setMesh, setFrameLoop and setCurrentFrame form a chain: a new mesh resets the loop, and
 * a changed loop restarts playback. Code that restores saved state therefore applies the mesh
 * first, then the loop, then the speed. Named ranges come from the CVexelSkinnedMesh that owns the
 * mesh and are matched by their loop bounds.
 */
#include "nodes/CVexelAnimatedMeshSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! Irrlicht's scene-node attribute reader, except that a set without "Id" keeps the node's id.
void readIrrlichtSet(scene::ISceneNode* node, io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// Saved because Irrlicht's reader assigns the id even when the attribute is missing.
	const s32 id = node->getID();
	node->scene::ISceneNode::deserializeAttributes(in, options);
	if (!in->existsAttribute("Id"))
		node->setID(id);
}

//! A frame number from a file or script value, safe to convert.
s32 toFrame(f32 value)
{
	// Converting NaN, an infinity or a value beyond the integer range is undefined in C++, so such
	// values are replaced or clamped first.
	if (!std::isfinite(value))
		return 0;
	return static_cast<s32>(core::clamp(value, -1.0e9f, 1.0e9f));
}

//! Loop bounds as setFrameLoop makes them: ordered and inside [0, lastFrame].
void normaliseLoop(s32& begin, s32& end, s32 lastFrame)
{
	// Swaps first, because the clamps need ordered bounds. For (50, 10) with last frame 30 this
	// gives 10 to 50, then 10 to 30; a loop wholly past the end, such as 40 to 60, becomes the
	// single frame 30.
	if (end < begin)
		core::swap(begin, end);
	begin = core::clamp(begin, 0, lastFrame);
	end = core::clamp(end, begin, lastFrame);
}

// Offered in the list when writing; when read back it matches no branch unless a range has that
// name, so the loop stays as it is.
const c8* const ANIMATION_EDIT = "<edit>";
const c8* const ANIMATION_ALL = "All";
const c8* const ANIMATION_NONE = "None";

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
	// Set before setMesh, which leaves the start time alone when the mesh has one frame and the
	// loop stays 0 to 0.
	BeginFrameTime = getNow();
	setMesh(mesh);
}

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

SVexelCreatedNode CVexelAnimatedMeshSceneNode::createFromRecord(scene::ISceneNode* parent,
	scene::ISceneManager* manager, const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	SVexelCreatedNode created = { 0, 0 };
	if (!manager)
		return created;
	// Created without a mesh; readData supplies it later along with the loop and speed.
	CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(0, parent, manager, header.Id,
		core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
	if (reader && reader->getDevice())
		node->setLogger(reader->getDevice()->getLogger());
	created.Node = node;
	created.Payload = node;
	return created;
}

void CVexelAnimatedMeshSceneNode::setLogger(ILogger* logger)
{
	// Grabs before dropping, so that passing the logger already held can't destroy it in between.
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
	// Frames count from 0, so 100 frames give 99. The cap keeps a huge count from turning negative
	// in the signed result.
	return static_cast<s32>(core::min_<u32>(Mesh->getFrameCount() - 1, 0x7fffffff));
}

// Returns 0 for "no usable speed", and callers then keep the speed they have. A mesh without a
// document owner at 30 frames per second gives 0.03.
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
	// Computed in double precision and never negative, so a start time ahead of the clock counts
	// as just started.
	const f64 elapsed = core::max_(static_cast<f64>(timeMs) - BeginFrameTime, 0.0);
	if (Transiting != 0.0f)
	{
		// Transiting is a rate per millisecond: 0.005 takes the blend from 0 to 1 in 200 ms. The
		// negated test also ends the transition when the blend is NaN.
		TransitingBlend = static_cast<f32>(elapsed * Transiting);
		if (!(TransitingBlend <= 1.0f))
		{
			Transiting = 0.0f;
			TransitingBlend = 0.0f;
		}
	}

	const f64 speed = FramesPerMs;
	// Nothing can move here, and a speed of 0 would be a divisor further down, so the start frame
	// is shown.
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
			frame = StartFrame + speed * elapsed;
			// Reaching the end exactly doesn't count as finished; time has to pass it. From then
			// on the frame stays at EndFrame.
			if (frame > EndFrame)
			{
				frame = EndFrame;
				passedEnd = true;
			}
		}
		else
		{
			// Negative speed plays backwards: time counts down from EndFrame, and StartFrame is
			// the end of the playback.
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
			// Set before the callback, which may start a new playback through setCurrentFrame and
			// so clear the flag. Setting it afterwards would silence the end of that new playback.
			EndReported = true;
			if (LoopCallBack)
				LoopCallBack->OnAnimationEnd(this);
		}
		return;
	}
	// Length of one pass in whole milliseconds. Frames 0 to 30 at 0.03 take 1000 ms, so at 2500 ms
	// the remainder is 500 and the frame is 15.
	const f64 length = std::floor(std::fabs((EndFrame - StartFrame) / speed));
	// A pass shorter than a millisecond rounds down to 0, and fmod by 0 gives NaN, so the start
	// frame is held instead.
	if (!(length >= 1.0))
	{
		CurrentFrameNr = static_cast<f32>(StartFrame);
		return;
	}
	const f64 inLoop = std::fmod(elapsed, length);
	frame = speed > 0 ? StartFrame + speed * inLoop : EndFrame - inLoop * -speed;
	CurrentFrameNr = static_cast<f32>(frame);
}

void CVexelAnimatedMeshSceneNode::OnAnimate(u32 timeMs)
{
	// Recorded even while the node is hidden, so getNow stays current when it has to fall back on
	// this time.
	LastTimeMs = timeMs;
	TimeSeen = true;
	// A hidden node skips the work without losing its place: the frame follows from elapsed time,
	// so it reappears where continuous playback would be.
	if (IsVisible)
	{
		buildFrameNr(timeMs);
		if (scene::IMesh* mesh = getMeshForCurrentFrame())
			Box = mesh->getBoundingBox();
	}
	// Runs last, so that children are updated after the pose has been worked out.
	ISceneNode::OnAnimate(timeMs);
}

void CVexelAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
	if (!std::isfinite(frame))
		frame = static_cast<f32>(StartFrame);
	CurrentFrameNr = core::clamp(frame, static_cast<f32>(StartFrame), static_cast<f32>(EndFrame));
	const f64 now = getNow();
	const f64 speed = FramesPerMs;
	// Moves the start time back so that buildFrameNr arrives at the same frame. With start 10,
	// speed 0.02, frame 20 and time 5000, it becomes 4500, and 500 ms later than that gives 10 +
	// 10 = 20. Backward playback is measured from EndFrame instead.
	if (speed > 0 && std::isfinite(speed))
		BeginFrameTime = now - (CurrentFrameNr - StartFrame) / speed;
	else if (speed < 0 && std::isfinite(speed))
		BeginFrameTime = now - (EndFrame - CurrentFrameNr) / -speed;
	else
		BeginFrameTime = now;
	// Lets the end callback fire again for this playback.
	EndReported = false;
	beginTransition();
}

bool CVexelAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
	normaliseLoop(begin, end, getLastFrame());
	// Setting the same loop again changes nothing, so a running animation isn't restarted.
	if (begin != StartFrame || end != EndFrame)
	{
		StartFrame = begin;
		EndFrame = end;
		// The cached frame mesh was requested with the old loop bounds and can't be reused.
		FrameMesh = 0;
		// A reversed playback starts at the loop's end.
		setCurrentFrame(static_cast<f32>(FramesPerMs < 0 ? EndFrame : StartFrame));
	}
	return Mesh != 0;
}

void CVexelAnimatedMeshSceneNode::setAnimationSpeed(f32 framesPerMs)
{
	// The start time stays, so all elapsed time now counts at the new speed: 1000 ms into a loop
	// from frame 0, going from 0.01 to 0.02 moves the frame from 10 to 20.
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
	// The new callback is grabbed before the old one is dropped; null removes the callback.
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
	// Null keeps the current mesh rather than clearing it.
	if (!mesh)
		return;
	// Grabbed before the old mesh is dropped, because both may be the same object.
	mesh->grab();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	// This pointer holds no reference and may point into the mesh just dropped.
	FrameMesh = 0;
	PoseOverridden = false;

	Materials.clear();
	if (scene::IMesh* frame = Mesh->getMesh(0))
	{
		Box = frame->getBoundingBox();
		Materials.reallocate(frame->getMeshBufferCount());
		for (u32 i = 0; i < frame->getMeshBufferCount(); ++i)
		{
			const scene::IMeshBuffer* buffer = frame->getMeshBuffer(i);
			// A missing buffer still gets a default material, so index i means the same buffer in
			// Materials and in the mesh. render relies on that.
			Materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
		}
	}
	// Joint nodes belong to the mesh they were made for.
	if (JointsUsed)
	{
		removeJoints();
		checkJoints();
	}
	// Only skinned meshes set the speed here, and a speed of 0 leaves the old one. This precedes
	// setFrameLoop, which uses the speed's sign to choose the starting end.
	if (getSkinnedMesh())
	{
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

// Returns the mesh to draw for CurrentFrameNr, or null without one. For a skinned mesh it is the
// shared mesh itself, so the pose holds only until another node uses that mesh.
scene::IMesh* CVexelAnimatedMeshSceneNode::getMeshForCurrentFrame()
{
	if (!Mesh)
		return 0;
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	if (!skinned)
	{
		// Meshes without a skeleton are requested again only when the frame number moves; 255 asks
		// for full detail.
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
			// Irrlicht's animateMesh can return early for the frame it posed last, which would
			// leave the overridden pose in place.
			invalidatePose(skinned);
			PoseOverridden = false;
		}
		skinned->animateMesh(CurrentFrameNr, 1.0f);
	}
	// The vertices follow the joint matrices, so skinning must come after posing in either branch.
	skinned->skinMesh();
	if (JointMode == scene::EJUOR_READ && JointsUsed)
	{
		readJointsFromMesh(skinned);
		updateJointPositions();
	}
	return Mesh;
}

// The result points to a member that the next successful call overwrites, so callers must copy
// what they want to keep. Null means no MD3 mesh or no such tag.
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
	MD3Tag.Name = tagname;
	// Copied before being moved to world space, so the mesh's own tag isn't altered for other
	// nodes.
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
	// From frames per second to frames per millisecond: 10 gives 0.01. The speed goes first
	// because setFrameLoop reads its sign.
	setAnimationSpeed(framesPerSecond / 1000.0f);
	setFrameLoop(begin, end);
	return true;
}

bool CVexelAnimatedMeshSceneNode::setMD2Animation(const c8* animationName)
{
	scene::IAnimatedMeshMD2* md2 =
		Mesh && Mesh->getMeshType() == scene::EAMT_MD2 ? dynamic_cast<scene::IAnimatedMeshMD2*>(Mesh) : 0;
	s32 begin = 0, end = 0, framesPerSecond = 0;
	// An unknown name returns before anything is set, so the running animation continues.
	if (!md2 || !animationName || !md2->getFrameLoop(animationName, begin, end, framesPerSecond))
		return false;
	setAnimationSpeed(framesPerSecond / 1000.0f);
	setFrameLoop(begin, end);
	return true;
}

// Named ranges

void CVexelAnimatedMeshSceneNode::applyAnimationRange(const SVexelAnimationRange& range)
{
	// A range with speed 0 or a non-finite speed plays at the node's current speed.
	if (range.Speed != 0.0f && std::isfinite(range.Speed))
		FramesPerMs = range.Speed;
	setFrameLoop(toFrame(range.FirstFrame), toFrame(range.LastFrame));
}

bool CVexelAnimatedMeshSceneNode::setAnimationRange(const core::stringc& name)
{
	CVexelSkinnedMesh* ranges = getRangeMesh();
	const s32 index = ranges ? ranges->findAnimationRange(name) : -1;
	// Covers both a mesh without ranges and an unknown name; playback isn't touched.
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
		// Range bounds get the same treatment as in setFrameLoop, or they could fail to match: a
		// range 0 to 200 on a mesh with last frame 99 plays as 0 to 99. When several ranges share
		// bounds, the first is returned.
		normaliseLoop(begin, end, getLastFrame());
		if (begin == StartFrame && end == EndFrame)
			return static_cast<s32>(i);
	}
	return -1;
}

core::stringc CVexelAnimatedMeshSceneNode::getAnimationName() const
{
	const s32 match = findMatchingRange();
	if (match >= 0)
		return getRangeMesh()->getAnimationRange(static_cast<u32>(match))->Name;
	// A loop that matches no range is called "All" even when it covers only part of the mesh, such
	// as 5 to 20; a single frame is "None".
	return StartFrame != EndFrame ? ANIMATION_ALL : ANIMATION_NONE;
}

// Drawing

scene::IShadowVolumeSceneNode* CVexelAnimatedMeshSceneNode::addShadowVolumeSceneNode(const scene::IMesh* shadowMesh,
	s32 id, bool zfailmethod, f32 infinity)
{
	// One shadow per node: a second request is logged and gets null, and the existing shadow
	// stays.
	if (Shadow)
	{
		log("This node already has a shadow.");
		return 0;
	}
	Shadow = CVexelMeshSceneNode::createShadowVolume(this, shadowMesh, id, zfailmethod, infinity);
	if (!Shadow)
		return 0;
	if (shadowMesh)
		shadowMesh->grab();
	// Null means that the shadow follows the current frame, which render passes on. The arguments
	// are kept so that clone can build an equal shadow for the copy.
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
	// Counts render calls within one frame, so that work needed once isn't repeated when the node
	// is in both passes.
	PassCount = 0;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	bool solid = false;
	bool transparent = false;
	// Stops as soon as both kinds are found. A node without materials joins neither pass.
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
	scene::IMesh* frame = getMeshForCurrentFrame();
	if (!frame)
		return;
	Box = frame->getBoundingBox();
	driver->setTransform(video::ETS_WORLD, RenderFromIdentity ? core::matrix4() : AbsoluteTransformation);
	if (Shadow && PassCount == 1)
	{
		// The frame mesh can change with the animation, so a shadow without a mesh of its own is
		// given the current one before it is updated.
		if (!ShadowMesh)
			Shadow->setShadowMesh(frame);
		Shadow->updateShadowVolumes();
	}
	for (u32 i = 0; i < frame->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* buffer = frame->getMeshBuffer(i);
		if (!buffer)
			continue;
		// Falls back to the buffer's own material when there are more buffers than copied
		// materials.
		const video::SMaterial& material =
			ReadOnlyMaterials || i >= Materials.size() ? buffer->getMaterial() : Materials[i];
		// Each buffer is drawn in the pass that fits its material; without this test a node in
		// both passes would draw everything twice.
		if (CVexelMeshSceneNode::isTransparent(driver, material) != transparentPass)
			continue;
		driver->setMaterial(material);
		driver->drawMeshBuffer(buffer);
	}
	if (DebugDataVisible && PassCount == 1)
		drawDebugData(driver, frame);
}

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
	// Draws a line from each joint to each of its children, so a joint without children starts
	// none.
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
	// An index out of range gets a fresh default material, so writing to it affects no buffer of
	// the node.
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

// Properties

void CVexelAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelAnimatedMeshSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
			out->addInt("StartFrame", StartFrame);
			out->addInt("EndFrame", EndFrame);
			// The raw value per millisecond; the ordinary set holds it multiplied by 1000 as
			// "FramesPerSecond".
			out->addFloat("Stored FramesPerMs", FramesPerMs);
			out->addInt("JointMode", static_cast<s32>(JointMode));
			core::stringc meshName;
			if (Mesh && SceneManager)
			{
				scene::IMeshCache* cache = SceneManager->getMeshCache();
				meshName = cache->getMeshName(Mesh).getPath();
				// An empty name can mean an inner mesh, which the cache knows by its owner's name.
				if (meshName.size() == 0)
					if (const CVexelSkinnedMesh* owner = CVexelSkinnedMesh::findOwner(cache, Mesh))
						meshName = cache->getMeshName(owner).getPath();
			}
			out->addString("Mesh", meshName.c_str());
		}
		return;
	}
	if (!out)
		return;
	if (CVexelNodeAttributes::isFullMode(options))
	{
		ISceneNode::serializeAttributes(out, options);
		core::stringc meshName;
		if (Mesh && SceneManager)
			meshName = SceneManager->getMeshCache()->getMeshName(Mesh).getPath();
		out->addString("Mesh", meshName.c_str());
		out->addBool("Looping", Looping);
		out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
		out->addFloat("FramesPerSecond", FramesPerMs);
		return;
	}
	CVexelNodeAttributes::writeCommon(this, out);
	out->addBool("Looping", Looping);
	out->addFloat("FramesPerSecond", FramesPerMs * 1000.0f);

	// Holds pointers to range names owned by the mesh, so it is only good for this call. The
	// closing 0 ends the list.
	core::array<const c8*> literals;
	if (const CVexelSkinnedMesh* ranges = getRangeMesh())
		for (u32 i = 0; i < ranges->getAnimationRangeCount(); ++i)
			literals.push_back(ranges->getAnimationRange(i)->Name.c_str());
	literals.push_back(ANIMATION_EDIT);
	literals.push_back(ANIMATION_ALL);
	literals.push_back(ANIMATION_NONE);
	literals.push_back(0);
	const core::stringc current = getAnimationName();
	out->addEnum("Animation", current.c_str(), literals.const_pointer());
}

void CVexelAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelAnimatedMeshSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::readBox(in, Box);
			if (in->existsAttribute("ReadOnlyMaterials"))
				ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
			// In the document reader's order: mesh, frame loop, then the stored speed and joint mode.
			if (in->existsAttribute("Mesh") && SceneManager)
			{
				const core::stringc name = in->getAttributeAsString("Mesh");
				scene::IAnimatedMesh* mesh = name.size() ? SceneManager->getMeshCache()->getMeshByName(name) : 0;
				// Setting the mesh already in use would needlessly reset the materials, loop and
				// speed.
				if (mesh && mesh != Mesh)
					setMesh(mesh);
			}
			if (in->existsAttribute("StartFrame") && in->existsAttribute("EndFrame"))
				setFrameLoop(in->getAttributeAsInt("StartFrame"), in->getAttributeAsInt("EndFrame"));
			// Follows the mesh and the loop because setMesh may replace the speed with the mesh's
			// own.
			if (in->existsAttribute("Stored FramesPerMs"))
				FramesPerMs = in->getAttributeAsFloat("Stored FramesPerMs");
			if (in->existsAttribute("JointMode"))
			{
				const s32 jointMode = in->getAttributeAsInt("JointMode");
				if (jointMode == scene::EJUOR_READ || jointMode == scene::EJUOR_CONTROL)
					setJointMode(static_cast<scene::E_JOINT_UPDATE_ON_RENDER>(jointMode));
				else
					JointMode = scene::EJUOR_NONE;
			}
		}
		return;
	}
	if (!in)
		return;
	readIrrlichtSet(this, in, options);
	if (CVexelNodeAttributes::isFullMode(options))
		return;
	Looping = in->getAttributeAsBool("Looping");
	// Reverses the factor of 1000 used when writing: 30 becomes 0.03.
	FramesPerMs = in->getAttributeAsFloat("FramesPerSecond") / 1000.0f;

	const c8* value = in->getAttributeAsEnumeration("Animation");
	if (!value)
		return;
	const core::stringc animation(value);
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	CVexelSkinnedMesh* ranges = getRangeMesh();
	const s32 index = ranges ? ranges->findAnimationRange(animation) : -1;
	if (index >= 0)
	{
		// Choosing the range already playing does nothing, which keeps both its position and a
		// speed that was changed by hand. Range names are tried before "None" and "All".
		if (index != findMatchingRange())
			applyAnimationRange(*ranges->getAnimationRange(static_cast<u32>(index)));
	}
	else if (animation == ANIMATION_NONE)
		setFrameLoop(0, 0);
	else if (animation == ANIMATION_ALL && skinned)
	{
		const s32 last = getLastFrame();
		// The whole mesh is already playing, so neither the speed nor the position is reset.
		if (StartFrame == 0 && EndFrame == last)
			return;
		const f32 speed = getMeshSpeed();
		if (speed != 0.0f)
			FramesPerMs = speed;
		setFrameLoop(0, last);
	}
}

scene::ISceneNode* CVexelAnimatedMeshSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	// The constructor sets materials, loop and speed from the mesh, so the source's values are
	// copied over them afterwards.
	CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(Mesh, newParent, newManager, ID,
		RelativeTranslation, RelativeRotation, RelativeScale);
	node->cloneMembers(this, newManager);
	node->Materials = Materials;
	node->Box = Box;
	// Frame fields are assigned directly, since setFrameLoop would restart the copy. With the same
	// start time and speed, both nodes show the same frame at the same clock time.
	node->BeginFrameTime = BeginFrameTime;
	node->StartFrame = StartFrame;
	node->EndFrame = EndFrame;
	node->FramesPerMs = FramesPerMs;
	node->CurrentFrameNr = CurrentFrameNr;
	node->LastTimeMs = LastTimeMs;
	node->TimeSeen = TimeSeen;
	node->Looping = Looping;
	node->EndReported = EndReported;
	node->ReadOnlyMaterials = ReadOnlyMaterials;
	node->RenderFromIdentity = RenderFromIdentity;
	node->PassCount = PassCount;
	// These two go through their setters so that the copy takes references of its own, which its
	// destructor drops.
	node->setAnimationEndCallback(LoopCallBack);
	node->setLogger(Logger);
	node->TransitionTime = TransitionTime;
	node->Transiting = Transiting;
	node->TransitingBlend = TransitingBlend;
	// The copy gets joint nodes of its own, posed like these; the source's stay with the source.
	if (JointsUsed)
	{
		node->checkJoints();
		// Joints are paired by index, up to the shorter list.
		for (u32 i = 0; i < JointChildSceneNodes.size() && i < node->JointChildSceneNodes.size(); ++i)
		{
			node->JointChildSceneNodes[i]->setPosition(JointChildSceneNodes[i]->getPosition());
			node->JointChildSceneNodes[i]->setRotation(JointChildSceneNodes[i]->getRotation());
			node->JointChildSceneNodes[i]->setScale(JointChildSceneNodes[i]->getScale());
		}
		node->PretransitingSave = PretransitingSave;
	}
	node->JointMode = JointMode;
	// A shadow volume is drawn for its parent: the copy gets one of its own.
	if (Shadow)
		node->addShadowVolumeSceneNode(ShadowMesh, ShadowId, ShadowZFail, ShadowInfinity);
	// The parent's reference keeps the copy alive.
	node->drop();
	return node;
}

// Payload

void CVexelAnimatedMeshSceneNode::writeData(CVexelSerializer* writer) const
{
	// Order and types must match readData exactly, including the two zero integers that it reads
	// and discards.
	writer->writeBox(Box);
	writer->writeBool(ReadOnlyMaterials);
	writer->writeInt(0);
	writer->writeInt(StartFrame);
	writer->writeInt(EndFrame);
	writer->writeFloat(FramesPerMs);
	writer->writeByte(static_cast<u8>(JointMode));
	writer->writeBool(Looping);
	writer->writeInt(0);
	core::stringc meshName;
	if (Mesh && SceneManager)
	{
		scene::IMeshCache* cache = SceneManager->getMeshCache();
		meshName = cache->getMeshName(Mesh).getPath();
		// Irrlicht's inner mesh of a document mesh is cached under the document mesh's name.
		if (meshName.size() == 0)
			if (const CVexelSkinnedMesh* owner = CVexelSkinnedMesh::findOwner(cache, Mesh))
				meshName = cache->getMeshName(owner).getPath();
	}
	writer->writeString(meshName);
}

void CVexelAnimatedMeshSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	ReadOnlyMaterials = reader->readBool();
	reader->readInt(); // reserved
	// The loop, speed and joint mode wait in locals, because setMesh below would overwrite a loop
	// or speed stored at this point.
	const s32 startFrame = reader->readInt();
	const s32 endFrame = reader->readInt();
	const f32 framesPerMs = reader->readFloat();
	const u8 jointMode = reader->readByte();
	Looping = reader->readBool();
	reader->readInt(); // reserved
	if (scene::IAnimatedMesh* mesh = reader->readMeshReference())
		setMesh(mesh);
	// Clamped to the mesh just set; with no mesh at all, the last frame is 0 and so the loop
	// becomes 0 to 0.
	setFrameLoop(startFrame, endFrame);
	// After the mesh, so that the file's speed wins over the mesh's.
	FramesPerMs = framesPerMs;
	// Values other than read and control are stored as none, without calling setJointMode.
	if (jointMode == scene::EJUOR_READ || jointMode == scene::EJUOR_CONTROL)
		setJointMode(static_cast<scene::E_JOINT_UPDATE_ON_RENDER>(jointMode));
	else
		JointMode = scene::EJUOR_NONE;
}

} // namespace prismora
