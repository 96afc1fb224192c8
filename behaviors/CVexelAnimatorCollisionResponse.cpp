/*
 * Turns whatever moved a node since the last frame into a collision-checked move. Each frame takes
 * the difference between the node's position and LastPosition, adds a gravity step and perhaps a
 * fading jump push, and asks Irrlicht's collision manager how far an ellipsoid gets from
 * LastPosition. The answer becomes the node's position and the next LastPosition, so the
 * correction itself is not taken for a new movement. Falling carries over between frames and
 * selects how strong gravity is. A node is taken over first, by setTargetNode or by a frame that
 * moves nothing.
 */
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "nodes/CVexelNodeAttributes.h"
#include "behaviors/VexelFrameTime.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/VexelNodeTypes.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
const f32 MAX_FALL_SECONDS = 5.0f;
const f32 ZERO_TOLERANCE = 0.000001f;
const s32 FLAG_INCLINATION = 1;

// A missing or non-finite attribute leaves value as it was, so a partial set changes only what it
// names.
void readVectorAttribute(io::IAttributes* in, const c8* name, core::vector3df& value)
{
	if (!in->existsAttribute(name))
		return;
	const core::vector3df read = in->getAttributeAsVector3d(name);
	if (isFiniteVector(read))
		value = read;
}

//! Whether the animator is still in the node's list.
bool isAttached(const scene::ISceneNode* node, const scene::ISceneNodeAnimator* animator)
{
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if (*it == animator)
			return true;
	return false;
}

bool isCameraType(const scene::ISceneNode* node)
{
	const scene::ESCENE_NODE_TYPE type = node->getType();
	return type == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA) || type == scene::ESNT_CAMERA;
}
} // namespace

CVexelAnimatorCollisionResponse::CVexelAnimatorCollisionResponse(scene::ISceneManager* manager,
	scene::ITriangleSelector* world, const core::vector3df& ellipsoidRadius, const core::vector3df& gravity,
	const core::vector3df& ellipsoidTranslation, f32 slidingSpeed)
	: SceneManager(manager), World(world), CollisionCallback(0), Radius(ellipsoidRadius), Gravity(gravity),
	  Translation(ellipsoidTranslation), SlidingSpeed(slidingSpeed), EnableInclination(false), AnimateTarget(true),
	  ReferenceTriangle(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0)), Node(0),
	  LastTime(0), Falling(false), FallStartTime(0), JumpValue(0.0f), IsCamera(false), CollisionOccurred(false),
	  CollisionTriangle(ReferenceTriangle), CollisionNode(0)
{
	if (World)
		World->grab();
	LastTime = now();
}

CVexelAnimatorCollisionResponse::~CVexelAnimatorCollisionResponse()
{
	if (World)
		World->drop();
	if (CollisionCallback)
		CollisionCallback->drop();
}

SVexelCreatedBehavior CVexelAnimatorCollisionResponse::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorCollisionResponse* behavior = new CVexelAnimatorCollisionResponse(manager);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

u32 CVexelAnimatorCollisionResponse::now() const
{
	// find, not get: asking the time must not attach an extension to a scene manager as a side effect.
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(SceneManager);
	return extension ? extension->getTime() : 0;
}

// Setting LastPosition to where the node is makes the next movement start at zero, which keeps a
// teleport from being undone. A null node is allowed.
void CVexelAnimatorCollisionResponse::takeNode(scene::ISceneNode* node, u32 timeMs)
{
	Node = node;
	LastPosition = node ? node->getPosition() : core::vector3df(0, 0, 0);
	IsCamera = node && isCameraType(node);
	LastTime = timeMs;
	CollisionOccurred = false;
	CollisionNode = 0;
}

void CVexelAnimatorCollisionResponse::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	if (node != Node)
	{
		// A new node (or one forgotten by restart) starts where it is; nothing moves in this frame.
		takeNode(node, timeMs);
		return;
	}
	if (!World)
		return;

	// A long frame (loading, a debugger) moves as 150 ms.
	const u32 dt = getCappedFrameTime(timeMs, LastTime);
	const f32 frameTime = static_cast<f32>(dt);
	LastTime = timeMs;

	const core::vector3df pos = node->getPosition();
	// A distance per frame, not per second: going from (0, 0, 0) to (2, 0, 0) gives (2, 0, 0)
	// however long the frame took.
	const core::vector3df velocity = pos - LastPosition;
	scene::ICameraSceneNode* camera = IsCamera ? dynamic_cast<scene::ICameraSceneNode*>(node) : 0;
	// Measured before the node is moved, so the camera can look in the same direction from
	// wherever the solver puts it.
	const core::vector3df targetOffset = camera ? camera->getTarget() - pos : core::vector3df(0, 0, 0);

	// Gravity grows with the time fallen, so a long fall speeds up (up to 5 s worth); standing it only
	// presses lightly on the ground, enough for the solver to find it.
	core::vector3df gravityStep;
	// With gravity (0, -1, 0) and a 20 ms frame, standing gives a step of 0.02 down, and half a
	// second into a fall gives 20 * 0.5 = 10 down.
	if (Falling)
	{
		const f32 fallen = static_cast<f32>(timeMs - FallStartTime) / 1000.0f;
		gravityStep = Gravity * frameTime * core::min_(fallen, MAX_FALL_SECONDS);
	}
	else
		gravityStep = Gravity * frameTime * 0.001f;
	// The push works against gravity. jump(2) stores 200, so a 20 ms frame under gravity (0, -1,
	// 0) is lifted by 20 * 200 * 0.001 = 4 and leaves 180. Ten such frames use it up, and the
	// clamp to 0 lets jump() start another.
	if (JumpValue > 0.0f)
	{
		gravityStep -= Gravity * frameTime * JumpValue * 0.001f;
		JumpValue = core::max_(JumpValue - frameTime, 0.0f);
	}

	const core::vector3df force = velocity + gravityStep;
	// Without movement or gravity the solver is skipped, and the collision results keep the values
	// of the last solved frame.
	if (!force.equals(core::vector3df(0, 0, 0), ZERO_TOLERANCE))
	{
		SlidingSpeed = force.getLength() * 0.0001f;

		scene::ISceneManager* manager = SceneManager ? SceneManager : node->getSceneManager();
		scene::ISceneCollisionManager* collision = manager ? manager->getSceneCollisionManager() : 0;
		if (collision)
		{
			core::triangle3df triangle = ReferenceTriangle;
			core::vector3df hitPosition = CollisionPoint;
			bool solverFalling = false;
			scene::ISceneNode* hitNode = 0;

			// The node's own mesh may be part of the world; it must not stop its own movement.
			CWorldTriangleSelector* world = dynamic_cast<CWorldTriangleSelector*>(World);
			// Other selector classes are used as they are. The node is put back right after the
			// call, since the world may be shared.
			if (world)
				world->setNodeToIgnore(node);
			// The solver moves the ellipsoid's centre, which is the node's position minus
			// Translation. With a Translation of (0, 3, 0) a node at height 10 is solved at height
			// 7, and adding Translation below brings it back. It starts from LastPosition, so the
			// movement is redone from the last accepted place.
			const core::vector3df result = collision->getCollisionResultPosition(World, LastPosition - Translation,
				Radius, velocity, triangle, hitPosition, solverFalling, hitNode, SlidingSpeed, gravityStep);
			if (world)
				world->setNodeToIgnore(0);

			core::vector3df newPosition = result + Translation;
			CollisionOccurred = triangle != ReferenceTriangle;
			if (CollisionOccurred)
			{
				CollisionTriangle = triangle;
				CollisionPoint = hitPosition;
				CollisionNode = hitNode;
			}
			else
				CollisionNode = 0;
			// Stored ahead of the callback, which can therefore read it, and kept even when the
			// callback overrules it below.
			CollisionResultPosition = newPosition;

			if (CollisionOccurred && CollisionCallback)
			{
				// The callback may remove the node or take this behavior off it; both stay valid until it
				// returns, and the frame ends unless the behavior is still on a living node.
				grab();
				node->grab();
				const bool consumed = CollisionCallback->onCollision(*this);
				// One reference is the grab above, so a count of 1 means nobody else holds the
				// node. This is worked out before the drops, because either may free its object; a
				// detached behavior must not touch its members afterwards.
				const bool attached = node->getReferenceCount() > 1 && isAttached(node, this);
				node->drop();
				drop();
				if (!attached)
					return;
				if (consumed)
					newPosition = pos;
			}

			if (solverFalling)
			{
				// Set only when a fall begins; refreshing it each frame would keep the fallen time
				// near zero and gravity weak.
				if (!Falling)
					FallStartTime = timeMs;
				Falling = true;
			}
			else
				Falling = false;
			node->setPosition(newPosition);

			if (EnableInclination && !Falling && CollisionOccurred)
				incline(node, triangle);
		}
	}

	if (camera && AnimateTarget && !getAnimatorOfType(node, VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER))
		camera->setTarget(node->getPosition() + targetOffset);

	LastPosition = node->getPosition();
}

// Level ground has the normal direction (0, 1, 0) and gives no tilt. A normal along (0, 1, 1) in
// the node's heading gives a pitch of 45 degrees, one along (1, 1, 0) a roll of -45. Its length
// does not matter to atan2.
void CVexelAnimatorCollisionResponse::incline(scene::ISceneNode* node, const core::triangle3df& ground) const
{
	core::vector3df rotation = node->getRotation();
	// Turned into the node's own heading, the ground's slope splits into pitch (about X) and roll (about Z).
	const core::vector3df centre = (ground.pointA + ground.pointB + ground.pointC) / 3.0f;
	core::vector3df a = ground.pointA;
	core::vector3df b = ground.pointB;
	core::vector3df c = ground.pointC;
	a.rotateXZBy(rotation.Y, centre);
	b.rotateXZBy(rotation.Y, centre);
	c.rotateXZBy(rotation.Y, centre);
	const core::vector3df normal = (b - a).crossProduct(c - a);
	rotation.X = static_cast<f32>(std::atan2(normal.Z, normal.Y) * core::RADTODEG64);
	rotation.Z = static_cast<f32>(-std::atan2(normal.X, normal.Y) * core::RADTODEG64);
	node->setRotation(rotation);
}

// The factor 100 sets both strength and duration, because animateNode scales the push by JumpValue
// and takes the frame's milliseconds off it. A non-finite speed would spread into the node's
// position.
void CVexelAnimatorCollisionResponse::jump(f32 jumpSpeed)
{
	// A jump still fading is not renewed, so holding the key does not stack impulses.
	if (core::equals(JumpValue, 0.0f, ZERO_TOLERANCE) && std::isfinite(jumpSpeed))
		JumpValue = jumpSpeed * 100.0f;
}

void CVexelAnimatorCollisionResponse::setWorld(scene::ITriangleSelector* newWorld)
{
	Falling = false;
	LastTime = now();
	if (newWorld == World)
		return;
	// Grabbed before the old world is dropped, in case the old one held the last reference to it.
	if (newWorld)
		newWorld->grab();
	if (World)
		World->drop();
	World = newWorld;
}

void CVexelAnimatorCollisionResponse::setTargetNode(scene::ISceneNode* node)
{
	takeNode(node, now());
}

void CVexelAnimatorCollisionResponse::setCollisionCallback(scene::ICollisionCallback* callback)
{
	if (callback == CollisionCallback)
		return;
	if (callback)
		callback->grab();
	if (CollisionCallback)
		CollisionCallback->drop();
	CollisionCallback = callback;
}

void CVexelAnimatorCollisionResponse::restart()
{
	Node = 0;
	LastTime = now();
}

scene::ISceneNodeAnimator* CVexelAnimatorCollisionResponse::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	// The constructor grabs World for the clone. The collision callback is not handed on, and Node
	// starts at 0, so the clone takes over its node in its first frame.
	CVexelAnimatorCollisionResponse* clone = new CVexelAnimatorCollisionResponse(
		newManager ? newManager : SceneManager, World, Radius, Gravity, Translation, SlidingSpeed);
	clone->EnableInclination = EnableInclination;
	clone->AnimateTarget = AnimateTarget;
	return clone;
}

void CVexelAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// These names are the stored format and must match those in deserializeAttributes.
	out->addVector3d("Size", Radius);
	out->addVector3d("Gravity", Gravity);
	out->addVector3d("RelativePosition", Translation);
	out->addBool("EnableInclination", EnableInclination);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addFloat("SlidingSpeed", SlidingSpeed);
	}
}

void CVexelAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Naming the class bypasses virtual dispatch, so a derived override is not entered again.
		// The recursion relies on plain no longer counting as document mode.
		CVexelAnimatorCollisionResponse::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			if (in->existsAttribute("SlidingSpeed"))
				SlidingSpeed = in->getAttributeAsFloat("SlidingSpeed");
		}
		return;
	}
	if (!in)
		return;
	readVectorAttribute(in, "Size", Radius);
	readVectorAttribute(in, "Gravity", Gravity);
	readVectorAttribute(in, "RelativePosition", Translation);
	if (in->existsAttribute("EnableInclination"))
		EnableInclination = in->getAttributeAsBool("EnableInclination");
}

// The order and the two zero integers are the layout that readData steps through; a change here
// needs the same change there.
void CVexelAnimatorCollisionResponse::writeData(CVexelSerializer* writer) const
{
	writer->writeVector3(Radius);
	writer->writeVector3(Gravity);
	writer->writeVector3(Translation);
	writer->writeInt(EnableInclination ? FLAG_INCLINATION : 0);
	writer->writeInt(0);
	writer->writeInt(0);
	writer->writeFloat(SlidingSpeed);
}

void CVexelAnimatorCollisionResponse::readData(CVexelDeserializer* reader)
{
	// A field cut short ends the payload: reading on would take later fields from the wrong bytes.
	if (!readVectorField(reader, Radius) || !readVectorField(reader, Gravity) || !readVectorField(reader, Translation))
		return;
	if (reader->getBytesLeft() < 4)
		return;
	EnableInclination = (reader->readInt() & FLAG_INCLINATION) != 0;
	// Two integers and a float of 4 bytes each.
	if (reader->getBytesLeft() < 12)
		return;
	// Two reserved fields.
	reader->readInt();
	reader->readInt();
	const f32 read = reader->readFloat();
	if (std::isfinite(read))
		SlidingSpeed = read;
}

void CVexelAnimatorCollisionResponse::drawAnimation(scene::ISceneNode* node, video::IVideoDriver* driver)
{
	if (!node || !driver)
		return;
	// The same centre the solver uses. Radius is a half extent, so (6, 12, 6) draws a box of 12 by
	// 24 by 12.
	const core::vector3df centre = node->getAbsolutePosition() - Translation;
	video::SMaterial material;
	material.Lighting = false;
	driver->setMaterial(material);
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->draw3DBox(core::aabbox3df(centre - Radius, centre + Radius), video::SColor(255, 0, 255, 255));
}

} // namespace prismora
