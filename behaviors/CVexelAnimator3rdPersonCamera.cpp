#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "nodes/CVexelNodeAttributes.h"
#include "behaviors/VexelFrameTime.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/VexelNodeTypes.h"
#include "engine/CSceneNodeBounds.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
const f32 ZERO_TOLERANCE = 0.000001f;
//! Farther than this many offset lengths from where it should be, the camera jumps instead of gliding.
const f32 JUMP_DISTANCE = 2.2f;
//! The camera stays this share of its offset length in front of world geometry.
const f32 WALL_MARGIN = 0.1f;
const s32 FLAG_COLLIDE_WITH_WORLD = 1;

const c8* const OBJECT_TO_FOLLOW = "Object to Follow";
const c8* const followModeNames[] = { "Fixed, don't move", "Follow from behind", "Follow from behind, fixed rotation",
	0 };

//! Half the height of the node's own bounding box; 0 when the box is not finite, and for a scene's root,
//! whose bounding box Irrlicht 1.8.5 does not have (it returns a null reference).
f32 getHalfHeight(scene::ISceneNode* node)
{
	if (!CSceneNodeBounds::hasBoundingBox(node))
		return 0.0f;
	const f32 height = node->getBoundingBox().getExtent().Y;
	return std::isfinite(height) ? height * 0.5f : 0.0f;
}

//! Moves the node so its absolute position becomes position, whatever its parent.
void setAbsolutePosition(scene::ISceneNode* node, const core::vector3df& position)
{
	core::vector3df relative = position;
	if (scene::ISceneNode* parent = node->getParent())
	{
		core::matrix4 toParent;
		if (parent->getAbsoluteTransformation().getInverse(toParent))
			toParent.transformVect(relative);
	}
	node->setPosition(relative);
}
} // namespace

CVexelAnimator3rdPersonCamera::CVexelAnimator3rdPersonCamera(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
	: SceneManager(manager), CursorControl(cursorControl), FollowNodeId(-1), FollowMode(EFM_FOLLOW_FROM_BEHIND),
	  FollowSmoothingSpeed(15.0f), TargetHeight(0.0f), CollideWithWorld(true), World(0), FollowedNode(0),
	  Resolved(false), FirstUpdate(true), LastTime(0)
{
	if (CursorControl)
		CursorControl->grab();
}

CVexelAnimator3rdPersonCamera::~CVexelAnimator3rdPersonCamera()
{
	dropFollowedNode();
	if (World)
		World->drop();
	if (CursorControl)
		CursorControl->drop();
}

SVexelCreatedBehavior CVexelAnimator3rdPersonCamera::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimator3rdPersonCamera* behavior = new CVexelAnimator3rdPersonCamera(manager, cursorControl);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimator3rdPersonCamera::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA))
		return;
	scene::ICameraSceneNode* camera = dynamic_cast<scene::ICameraSceneNode*>(node);
	scene::ISceneNode* followed = getFollowedNode();
	if (!camera || !followed || followed == node)
		return;
	scene::ISceneManager* manager = SceneManager ? SceneManager : node->getSceneManager();
	if (!followed->getParent() && (!manager || followed != manager->getRootSceneNode()))
	{
		// Taken out of the scene: following it would keep a deleted node alive and the camera on a ghost.
		dropFollowedNode();
		return;
	}

	// Aimed before the first frame measures the node, so the middle is looked at from the second frame on.
	const core::vector3df lookAt =
		followed->getAbsolutePosition() + LookOffset + core::vector3df(0.0f, TargetHeight, 0.0f);
	const bool aimed = isFiniteVector(lookAt);
	if (aimed)
		camera->setTarget(lookAt);

	if (FirstUpdate)
	{
		beginFollowing(camera);
		LastTime = timeMs;
		FirstUpdate = false;
	}

	if (!aimed || isEditorMode(manager) || (manager && manager->getActiveCamera() != camera))
		return;

	const core::vector3df followedPosition = followed->getAbsolutePosition();
	const core::vector3df cameraPosition = camera->getAbsolutePosition();
	if (CameraOffset.equals(core::vector3df(0, 0, 0), ZERO_TOLERANCE))
	{
		// The placement made in the editor, in the node's own frame (mode 2 keeps it in world axes). The
		// look rotation is not taken out: it turns the placement round the node, from this frame on.
		CameraOffset = followedPosition - cameraPosition;
		if (FollowMode != EFM_FOLLOW_FIXED_ROTATION)
		{
			core::matrix4 rotation;
			rotation.setRotationDegrees(followed->getRotation());
			rotation.inverseRotateVect(CameraOffset);
		}
	}

	const f32 dt = static_cast<f32>(getCappedFrameTime(timeMs, LastTime));
	LastTime = timeMs;

	core::vector3df wanted = computeWanted(cameraPosition, dt);
	if (CollideWithWorld && World && !wanted.equals(cameraPosition, ZERO_TOLERANCE))
		wanted = pullInFrontOfWorld(lookAt, wanted);
	if (isFiniteVector(wanted) && !wanted.equals(cameraPosition, ZERO_TOLERANCE))
		setAbsolutePosition(camera, wanted);
}

void CVexelAnimator3rdPersonCamera::beginFollowing(scene::ICameraSceneNode* camera)
{
	FollowedNode->updateAbsolutePosition();
	camera->updateAbsolutePosition();
	LookOffset.set(0.0f, getHalfHeight(FollowedNode), 0.0f);
}

core::matrix4 CVexelAnimator3rdPersonCamera::getHeading() const
{
	core::matrix4 rotation;
	rotation.setRotationDegrees(FollowedNode->getRotation());
	core::matrix4 additional;
	additional.setRotationDegrees(AdditionalRotation);
	return rotation * additional;
}

core::vector3df CVexelAnimator3rdPersonCamera::computeWanted(const core::vector3df& cameraPosition, f32 dt) const
{
	const core::vector3df followedPosition = FollowedNode->getAbsolutePosition();
	switch (FollowMode)
	{
	case EFM_FOLLOW_FROM_BEHIND:
	{
		core::vector3df behind = CameraOffset;
		getHeading().rotateVect(behind);
		const core::vector3df desired = followedPosition - behind;
		const core::vector3df way = desired - cameraPosition;
		const f32 distance = way.getLength();
		if (FollowSmoothingSpeed > 0.0f && distance > 0.0f && distance <= JUMP_DISTANCE * CameraOffset.getLength())
		{
			// Faster the farther behind, so the camera settles smoothly.
			const f32 step = core::min_(std::sqrt(distance) * (dt / 1000.0f) * FollowSmoothingSpeed, distance);
			return cameraPosition + way * (step / distance);
		}
		return desired;
	}
	case EFM_FOLLOW_FIXED_ROTATION:
		return followedPosition - CameraOffset;
	default:
		return cameraPosition;
	}
}

core::vector3df CVexelAnimator3rdPersonCamera::pullInFrontOfWorld(const core::vector3df& lookAt,
	const core::vector3df& wanted) const
{
	const f32 margin = CameraOffset.getLength() * WALL_MARGIN;
	core::vector3df direction = wanted - lookAt;
	const f32 length = direction.getLength();
	if (!(length > 0.0f))
		return wanted;
	direction /= length;
	// Looked for a little beyond the camera, so it never stands right against a wall it is backing into.
	const core::line3df segment(lookAt, wanted + direction * margin);

	core::vector3df hit;
	core::triangle3df triangle;
	scene::ISceneNode* hitNode = 0;
	bool found = false;
	if (CWorldTriangleSelector* world = dynamic_cast<CWorldTriangleSelector*>(World))
	{
		// The followed character may be part of the world; it must not push the camera off itself.
		scene::ISceneNode* ignored = world->getNodeToIgnore();
		world->setNodeToIgnore(FollowedNode);
		found = world->getCollisionPoint(segment, hit, triangle, hitNode);
		world->setNodeToIgnore(ignored);
	}
	else if (SceneManager && SceneManager->getSceneCollisionManager())
		found = SceneManager->getSceneCollisionManager()->getCollisionPoint(segment, World, hit, triangle, hitNode);
	if (!found)
		return wanted;
	const f32 distance = core::min_(core::max_(lookAt.getDistanceFrom(hit), margin) - margin, length);
	return lookAt + direction * distance;
}

scene::ISceneNode* CVexelAnimator3rdPersonCamera::getFollowedNode()
{
	if (!Resolved)
	{
		// Once only: an id that names no node is not searched for every frame.
		Resolved = true;
		if (FollowNodeId != -1 && SceneManager)
		{
			FollowedNode = SceneManager->getSceneNodeFromId(FollowNodeId);
			if (FollowedNode)
				FollowedNode->grab();
		}
	}
	return FollowedNode;
}

void CVexelAnimator3rdPersonCamera::setFollowedNode(scene::ISceneNode* node)
{
	if (node)
		node->grab();
	dropFollowedNode();
	FollowedNode = node;
	FollowNodeId = node ? node->getID() : -1;
	Resolved = true;
	FirstUpdate = true;
}

void CVexelAnimator3rdPersonCamera::setFollowNodeId(s32 id)
{
	if (id == FollowNodeId)
		return;
	dropFollowedNode();
	FollowNodeId = id;
	Resolved = false;
	FirstUpdate = true;
}

void CVexelAnimator3rdPersonCamera::releaseNodeReferences()
{
	dropFollowedNode();
	Resolved = true;
}

void CVexelAnimator3rdPersonCamera::dropFollowedNode()
{
	if (FollowedNode)
		FollowedNode->drop();
	FollowedNode = 0;
}

void CVexelAnimator3rdPersonCamera::setFollowSmoothingSpeed(f32 speed)
{
	if (std::isfinite(speed))
		FollowSmoothingSpeed = speed;
}

void CVexelAnimator3rdPersonCamera::setTargetHeight(f32 height)
{
	if (std::isfinite(height))
		TargetHeight = height;
}

void CVexelAnimator3rdPersonCamera::setAdditionalRotationForLooking(const core::vector3df& degrees)
{
	if (isFiniteVector(degrees))
		AdditionalRotation = degrees;
}

void CVexelAnimator3rdPersonCamera::setWorld(scene::ITriangleSelector* world)
{
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
}

scene::ISceneNodeAnimator* CVexelAnimator3rdPersonCamera::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	scene::ISceneManager* manager = newManager ? newManager : SceneManager;
	CVexelAnimator3rdPersonCamera* clone = new CVexelAnimator3rdPersonCamera(manager, CursorControl);
	clone->FollowNodeId = FollowNodeId;
	clone->FollowMode = FollowMode;
	clone->FollowSmoothingSpeed = FollowSmoothingSpeed;
	clone->TargetHeight = TargetHeight;
	clone->AdditionalRotation = AdditionalRotation;
	clone->CollideWithWorld = CollideWithWorld;
	// The world is handed over once per scene, so a clone made later would never get one; it belongs to
	// this scene only.
	if (manager == SceneManager)
		clone->setWorld(World);
	return clone;
}

void CVexelAnimator3rdPersonCamera::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString(OBJECT_TO_FOLLOW, core::stringc(FollowNodeId).c_str());
	const bool knownMode = FollowMode >= 0 && FollowMode < EFM_COUNT;
	out->addEnum("FollowMode", knownMode ? FollowMode : EFM_FIXED, followModeNames);
	out->addVector3d("AdditionalRotationForLooking", AdditionalRotation);
	if (FollowMode == EFM_FOLLOW_FROM_BEHIND || CVexelNodeAttributes::showsEveryField(options))
		out->addFloat("FollowSmoothingSpeed", FollowSmoothingSpeed);
	out->addFloat("TargetHeight", TargetHeight);
	out->addBool("CollideWithWorld", CollideWithWorld);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("Stored FollowNodeId", FollowNodeId);
		out->addInt("Stored FollowMode", FollowMode);
		out->addVector3d("Stored AdditionalRotation", AdditionalRotation);
		out->addFloat("Stored FollowSmoothingSpeed", FollowSmoothingSpeed);
	}
}

void CVexelAnimator3rdPersonCamera::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelAnimator3rdPersonCamera::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			if (in->existsAttribute("Stored FollowNodeId"))
				setFollowNodeId(in->getAttributeAsInt("Stored FollowNodeId"));
			if (in->existsAttribute("Stored FollowMode"))
				FollowMode = in->getAttributeAsInt("Stored FollowMode");
			if (in->existsAttribute("Stored AdditionalRotation"))
				AdditionalRotation = in->getAttributeAsVector3d("Stored AdditionalRotation");
			if (in->existsAttribute("Stored FollowSmoothingSpeed"))
				FollowSmoothingSpeed = in->getAttributeAsFloat("Stored FollowSmoothingSpeed");
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute(OBJECT_TO_FOLLOW))
	{
		// The editor's node choice: ids above 9 are nodes, small non-zero values mean "none", 0 no change.
		// Text that is no id at all changes nothing either.
		const core::stringc text = in->getAttributeAsString(OBJECT_TO_FOLLOW);
		const long long value = std::strtoll(text.c_str(), 0, 10);
		const bool fits = value >= -0x7fffffffLL - 1 && value <= 0x7fffffffLL;
		if (fits && value > 9)
			setFollowNodeId(static_cast<s32>(value));
		else if (fits && value != 0)
			setFollowNodeId(-1);
	}
	if (in->existsAttribute("FollowMode"))
	{
		const core::stringc mode = in->getAttributeAsEnumeration("FollowMode");
		for (s32 i = 0; i < EFM_COUNT; ++i)
			if (mode == followModeNames[i])
				FollowMode = i;
	}
	if (in->existsAttribute("AdditionalRotationForLooking"))
		setAdditionalRotationForLooking(in->getAttributeAsVector3d("AdditionalRotationForLooking"));
	readFloatAttribute(in, "FollowSmoothingSpeed", FollowSmoothingSpeed);
	readFloatAttribute(in, "TargetHeight", TargetHeight);
	if (in->existsAttribute("CollideWithWorld"))
		CollideWithWorld = in->getAttributeAsBool("CollideWithWorld");
}

void CVexelAnimator3rdPersonCamera::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(FollowNodeId);
	writer->writeVector3(AdditionalRotation);
	writer->writeInt(FollowMode);
	writer->writeFloat(FollowSmoothingSpeed);
	writer->writeFloat(TargetHeight);
	writer->writeInt(CollideWithWorld ? FLAG_COLLIDE_WITH_WORLD : 0);
}

void CVexelAnimator3rdPersonCamera::readData(CVexelDeserializer* reader)
{
	if (!reader || reader->getBytesLeft() < 4)
		return;
	setFollowNodeId(reader->readInt());
	if (!readVectorField(reader, AdditionalRotation) || reader->getBytesLeft() < 4)
		return;
	FollowMode = reader->readInt();
	if (!readFloatField(reader, FollowSmoothingSpeed) || !readFloatField(reader, TargetHeight))
		return;
	if (reader->getBytesLeft() < 4)
		return;
	CollideWithWorld = (reader->readInt() & FLAG_COLLIDE_WITH_WORLD) != 0;
}

} // namespace prismora
