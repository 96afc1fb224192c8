// The animated mesh node's record: creation from it, payload, attributes, the animation name they
// show, and clone.
#include "nodes/CVexelAnimatedMeshSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"

using namespace irr;

namespace prismora
{

namespace
{
// Offered in the "Animation" list but given no branch in deserializeAttributes(): unless a range
// bears this very name, choosing it leaves loop and speed settings as they are.
const c8* const ANIMATION_EDIT = "<edit>";
const c8* const ANIMATION_ALL = "All";
const c8* const ANIMATION_NONE = "None";
} // namespace

SVexelCreatedNode CVexelAnimatedMeshSceneNode::createFromRecord(scene::ISceneNode* parent,
	scene::ISceneManager* manager, const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	SVexelCreatedNode created = { 0, 0 };
	if (!manager)
		return created;
	// The node starts without a mesh because readData() brings it with the payload. The reference
	// from new is not dropped here, so it passes to the caller together with the result.
	CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(0, parent, manager, header.Id,
		core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
	if (reader && reader->getDevice())
		node->setLogger(reader->getDevice()->getLogger());
	// One object fills both slots: the scene graph side and the side that reads and writes the
	// payload.
	created.Node = node;
	created.Payload = node;
	return created;
}

core::stringc CVexelAnimatedMeshSceneNode::getAnimationName() const
{
	const s32 match = findMatchingRange();
	// A match of 0 or more implies that the mesh has ranges, so getRangeMesh() needs no null check
	// here.
	if (match >= 0)
		return getRangeMesh()->getAnimationRange(static_cast<u32>(match))->Name;
	// "All" stands for any loop with two different ends that no range matches: 10 to 20 gives
	// "All" just as the full length does, while 0 to 0 gives "None".
	return StartFrame != EndFrame ? ANIMATION_ALL : ANIMATION_NONE;
}

// Properties

void CVexelAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The qualified call stays in this class even when a subclass overrides the method, so the
		// subclass's fields are not written twice.
		CVexelAnimatedMeshSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
			out->addInt("StartFrame", StartFrame);
			out->addInt("EndFrame", EndFrame);
			out->addFloat("Stored FramesPerMs", FramesPerMs);
			out->addInt("JointMode", static_cast<s32>(JointMode));
			out->addString("Mesh", getStoredMeshName().c_str());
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
	// Shown per second but held per millisecond: a stored 0.025 appears as 25, and
	// deserializeAttributes() divides by 1000 again.
	out->addFloat("FramesPerSecond", FramesPerMs * 1000.0f);

	// The array holds bare pointers into the ranges' own names, so the ranges must not change
	// before addEnum() has run. The closing 0 ends the list, as Irrlicht expects of enumeration
	// literals.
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
				// An empty or unknown name keeps the present mesh. The same mesh is not set again
				// either, because setMesh() would replace the materials and reset the loop.
				const core::stringc name = in->getAttributeAsString("Mesh");
				scene::IAnimatedMesh* mesh = name.size() ? SceneManager->getMeshCache()->getMeshByName(name) : 0;
				if (mesh && mesh != Mesh)
					setMesh(mesh);
			}
			if (in->existsAttribute("StartFrame") && in->existsAttribute("EndFrame"))
				setFrameLoop(in->getAttributeAsInt("StartFrame"), in->getAttributeAsInt("EndFrame"));
			if (in->existsAttribute("Stored FramesPerMs"))
				FramesPerMs = in->getAttributeAsFloat("Stored FramesPerMs");
			if (in->existsAttribute("JointMode"))
				applyStoredJointMode(in->getAttributeAsInt("JointMode"));
		}
		return;
	}
	if (!in)
		return;
	CVexelNodeAttributes::readIrrlichtSet(this, in, options);
	if (CVexelNodeAttributes::isFullMode(options))
		return;
	Looping = in->getAttributeAsBool("Looping");
	FramesPerMs = in->getAttributeAsFloat("FramesPerSecond") / 1000.0f;

	const c8* value = in->getAttributeAsEnumeration("Animation");
	if (!value)
		return;
	const core::stringc animation(value);
	scene::ISkinnedMesh* skinned = getSkinnedMesh();
	CVexelSkinnedMesh* ranges = getRangeMesh();
	// Range names are looked up before the fixed words, so a range that is itself called "None" or
	// "All" is played as a range.
	const s32 index = ranges ? ranges->findAnimationRange(animation) : -1;
	if (index >= 0)
	{
		// Applied only on a change: a range can carry its own speed, which would otherwise replace
		// the one just read from "FramesPerSecond".
		if (index != findMatchingRange())
			applyAnimationRange(*ranges->getAnimationRange(static_cast<u32>(index)));
	}
	else if (animation == ANIMATION_NONE)
		setFrameLoop(0, 0);
	else if (animation == ANIMATION_ALL && skinned)
	{
		// With 51 frames the last is 50. If the loop is already 0 to 50 the method returns, so
		// that the speed read above survives; otherwise the mesh's own speed, when it has one,
		// takes over.
		const s32 last = getLastFrame();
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
	CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(Mesh, newParent, newManager, ID,
		RelativeTranslation, RelativeRotation, RelativeScale);
	// The playback fields below are assigned directly rather than through setFrameLoop() or
	// setCurrentFrame(), which start a new playback; the copy thus continues at the source's
	// frame.
	node->cloneMembers(this, newManager);
	node->Materials = Materials;
	node->Box = Box;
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
	// The callback and the logger go through their setters because the node must hold a reference
	// of its own to each.
	node->setAnimationEndCallback(LoopCallBack);
	node->setLogger(Logger);
	node->TransitionTime = TransitionTime;
	node->Transiting = Transiting;
	node->TransitingBlend = TransitingBlend;
	// The copy gets joint nodes of its own, posed like these; the source's stay with the source.
	if (JointsUsed)
	{
		// Joint nodes are made only for a skinned mesh, so the copy may end up with fewer than the
		// source; the loop is bounded by both arrays.
		node->checkJoints();
		for (u32 i = 0; i < JointChildSceneNodes.size() && i < node->JointChildSceneNodes.size(); ++i)
		{
			node->JointChildSceneNodes[i]->setPosition(JointChildSceneNodes[i]->getPosition());
			node->JointChildSceneNodes[i]->setRotation(JointChildSceneNodes[i]->getRotation());
			node->JointChildSceneNodes[i]->setScale(JointChildSceneNodes[i]->getScale());
		}
		node->PretransitingSave = PretransitingSave;
	}
	// Must follow checkJoints(), which switches to read mode when it creates the nodes and would
	// overwrite a copied control mode.
	node->JointMode = JointMode;
	// A shadow volume is drawn for its parent: the copy gets one of its own.
	if (Shadow)
		node->addShadowVolumeSceneNode(ShadowMesh, ShadowId, ShadowZFail, ShadowInfinity);
	node->drop();
	return node;
}

// Payload

void CVexelAnimatedMeshSceneNode::writeData(CVexelSerializer* writer) const
{
	// The order and width of these writes are the record format and must match readData() step by
	// step. The two zero integers fill the slots that readData() reads and discards.
	writer->writeBox(Box);
	writer->writeBool(ReadOnlyMaterials);
	writer->writeInt(0);
	writer->writeInt(StartFrame);
	writer->writeInt(EndFrame);
	writer->writeFloat(FramesPerMs);
	writer->writeByte(static_cast<u8>(JointMode));
	writer->writeBool(Looping);
	writer->writeInt(0);
	writer->writeString(getStoredMeshName());
}

void CVexelAnimatedMeshSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	ReadOnlyMaterials = reader->readBool();
	reader->readInt(); // reserved
	// Loop, speed and joint mode wait in locals because setMesh() resets the loop to the whole
	// mesh and may adopt the mesh's speed.
	const s32 startFrame = reader->readInt();
	const s32 endFrame = reader->readInt();
	const f32 framesPerMs = reader->readFloat();
	const u8 jointMode = reader->readByte();
	Looping = reader->readBool();
	reader->readInt(); // reserved
	if (scene::IAnimatedMesh* mesh = reader->readMeshReference())
		setMesh(mesh);
	// Clamped to the mesh just set: a stored 0 to 500 becomes 0 to 100 on a mesh of 101 frames.
	// Without a mesh the loop ends up 0 to 0.
	setFrameLoop(startFrame, endFrame);
	// After the mesh, so that the file's speed wins over the mesh's.
	FramesPerMs = framesPerMs;
	// Comes after the mesh because joint nodes can only be built from a skinned mesh that is
	// already in place.
	applyStoredJointMode(jointMode);
}

core::stringc CVexelAnimatedMeshSceneNode::getStoredMeshName() const
{
	if (!Mesh || !SceneManager)
		return core::stringc();
	scene::IMeshCache* cache = SceneManager->getMeshCache();
	// An empty path means that the cache does not know this mesh directly; only then is its owner
	// searched for.
	core::stringc name = cache->getMeshName(Mesh).getPath();
	// Irrlicht's inner mesh of a document mesh is cached under the document mesh's name.
	if (name.size() == 0)
		if (const CVexelSkinnedMesh* owner = CVexelSkinnedMesh::findOwner(cache, Mesh))
			name = cache->getMeshName(owner).getPath();
	return name;
}

void CVexelAnimatedMeshSceneNode::applyStoredJointMode(s32 jointMode)
{
	// Input may be any byte or attribute integer, so it is compared before the cast: a 7 or a
	// negative number ends as none and never becomes an invalid enumeration value.
	if (jointMode == scene::EJUOR_READ || jointMode == scene::EJUOR_CONTROL)
		setJointMode(static_cast<scene::E_JOINT_UPDATE_ON_RENDER>(jointMode));
	else
		JointMode = scene::EJUOR_NONE;
}

} // namespace prismora
