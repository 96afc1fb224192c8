#include "behaviors/CVexelAnimatorFlyCircle.h"

#include "behaviors/VexelFiniteFields.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
const u32 GIZMO_SEGMENTS = 32;
const f64 FULL_TURN = 2.0 * core::PI64;
const f64 INVERSE_FULL_TURN = 1.0 / FULL_TURN;
//! Below this many turns the whole turns fit an s64 exactly.
const f64 MAX_CHEAP_TURNS = 1e15;

} // namespace

CVexelAnimatorFlyCircle::CVexelAnimatorFlyCircle(u32 startTime, const core::vector3df& center, f32 radius, f32 speed,
	const core::vector3df& direction)
	: Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(startTime)
{
	derivePlane();
}

SVexelCreatedBehavior CVexelAnimatorFlyCircle::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	// Starting at the present time puts the node at angle 0 first; without an extension the start
	// time is 0.
	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	CVexelAnimatorFlyCircle* behavior = new CVexelAnimatorFlyCircle(extension ? extension->getTime() : 0,
		core::vector3df(0, 0, 0), 10.0f, 0.001f, core::vector3df(0, 1, 0));
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

// For the normal (0, 1, 0), V becomes (0, 0, 1) and U (-1, 0, 0), so a circle of radius 10 starts
// 10 units towards -X from the centre and passes +Z a quarter turn later.
void CVexelAnimatorFlyCircle::derivePlane()
{
	Direction.normalize();
	// The helper axis must not be parallel to Direction, or the cross product is zero. If
	// Direction has a Y part, the X axis cannot be parallel to it; if not, the Y axis is at right
	// angles. The length 50 is lost in normalizing.
	if (Direction.Y != 0)
		VecV = core::vector3df(50, 0, 0).crossProduct(Direction);
	else
		VecV = core::vector3df(0, 50, 0).crossProduct(Direction);
	VecV.normalize();
	VecU = VecV.crossProduct(Direction);
	VecU.normalize();
}

void CVexelAnimatorFlyCircle::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	// The angle grows without bound: reduced to one turn in double precision, so that after hours the node
	// does not step visibly, and then taken in float, whose sine and cosine cost a fraction.
	const f64 t = static_cast<f64>(Speed) * static_cast<f64>(timeMs - StartTime);
	// Whole turns by truncation (cheaper than floor and a division); fmod only for absurd speeds.
	const f64 turns = t * INVERSE_FULL_TURN;
	f32 angle;
	if (fabs(turns) < MAX_CHEAP_TURNS)
	{
		// The whole turns' angle changes once a turn: kept, so that the angle waits only for t (the same bits
		// as computing it every frame).
		const s64 whole = static_cast<s64>(turns);
		if (!WholeTurnsKnown || whole != WholeTurns)
		{
			WholeTurns = whole;
			WholeTurnsAngle = static_cast<f64>(whole) * FULL_TURN;
			WholeTurnsKnown = true;
		}
		angle = static_cast<f32>(t - WholeTurnsAngle);
	}
	else
		angle = static_cast<f32>(fmod(t, FULL_TURN));
	const f32 c = cosf(angle);
	const f32 s = sinf(angle);
	node->setPosition(Center + (VecU * c + VecV * s) * Radius);
}

scene::ISceneNodeAnimator* CVexelAnimatorFlyCircle::createClone(scene::ISceneNode* node, scene::ISceneManager* newManager)
{
	// Keeping StartTime makes the clone run in step with this behavior.
	return new CVexelAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

void CVexelAnimatorFlyCircle::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addVector3d("Center", Center);
	out->addFloat("Radius", Radius);
	out->addFloat("Speed", Speed);
	out->addVector3d("Direction", Direction);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addVector3d("Stored Direction", Direction);
	}
}

void CVexelAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelAnimatorFlyCircle::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Read after the inner call, so it replaces the Direction taken there, and the plane
			// has to be derived once more.
			if (in->existsAttribute("Stored Direction"))
			{
				Direction = in->getAttributeAsVector3d("Stored Direction");
				derivePlane();
			}
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("Center"))
	{
		const core::vector3df center = in->getAttributeAsVector3d("Center");
		if (isFiniteVector(center))
			Center = center;
	}
	if (in->existsAttribute("Radius"))
	{
		const f32 radius = in->getAttributeAsFloat("Radius");
		if (std::isfinite(radius))
			Radius = radius;
	}
	if (in->existsAttribute("Speed"))
	{
		const f32 speed = in->getAttributeAsFloat("Speed");
		if (std::isfinite(speed))
			Speed = speed;
	}
	if (in->existsAttribute("Direction"))
	{
		const core::vector3df direction = in->getAttributeAsVector3d("Direction");
		if (isFiniteVector(direction))
			Direction = direction;
		// A zero normal spans no plane: both axes would be zero and the node would sit on the
		// centre.
		if (Direction == core::vector3df(0, 0, 0))
			Direction.set(0, 1, 0);
	}
	derivePlane();
	StartTime = 0;
}

void CVexelAnimatorFlyCircle::writeData(CVexelSerializer* writer) const
{
	writer->writeVector3(Center);
	writer->writeVector3(Direction);
	writer->writeFloat(Radius);
	writer->writeFloat(Speed);
}

void CVexelAnimatorFlyCircle::readData(CVexelDeserializer* reader)
{
	readVectorField(reader, Center);
	readVectorField(reader, Direction);
	readFloatField(reader, Radius);
	readFloatField(reader, Speed);
	// StartTime is not part of the payload and stays as it was.
	derivePlane();
}

void CVexelAnimatorFlyCircle::drawAnimation(scene::ISceneNode* node, video::IVideoDriver* driver)
{
	if (!driver)
		return;
	video::SMaterial material;
	material.Lighting = false;
	driver->setMaterial(material);
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	const video::SColor colour(255, 255, 255, 0);
	// Angle 0. The last of the 32 steps of 11.25 degrees ends at a full turn and closes the
	// circle.
	core::vector3df previous = Center + VecU * Radius;
	for (u32 i = 1; i <= GIZMO_SEGMENTS; ++i)
	{
		const f32 angle = core::PI * 2.0f * static_cast<f32>(i) / static_cast<f32>(GIZMO_SEGMENTS);
		const core::vector3df next = Center + (VecU * cosf(angle) + VecV * sinf(angle)) * Radius;
		driver->draw3DLine(previous, next, colour);
		previous = next;
	}
}

} // namespace prismora
