/*
 * Turns a scene node either by a steady spin or by a timed move between two orientations. In spin
 * mode animateNode adds the turn for the time since the previous frame and moves StartTime
 * forward. After setTimedRotation, StartTime stays fixed as the beginning of the move, and the
 * orientation is computed afresh from the elapsed fraction. Only the spin rate is saved or loaded;
 * the timed settings exist at run time alone.
 */
#include "behaviors/CVexelAnimatorRotation.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! An angle brought back below one turn (sign kept): a node spinning for hours keeps the float precision
//! of its steps, and the orientation is the same.
f32 wrapDegrees(f32 degrees)
{
	// fmodf keeps the sign: 370 becomes 10 and -370 becomes -10.
	return fabsf(degrees) >= 360.0f ? fmodf(degrees, 360.0f) : degrees;
}
} // namespace

CVexelAnimatorRotation::CVexelAnimatorRotation(u32 startTime, const core::vector3df& rotation)
	: Rotation(rotation), StartTime(startTime), TimedMode(false), EndTime(startTime)
{
}

SVexelCreatedBehavior CVexelAnimatorRotation::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	CVexelAnimatorRotation* behavior =
		new CVexelAnimatorRotation(extension ? extension->getTime() : 0, core::vector3df(0.3f, 0.0f, 0.0f));
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorRotation::setTimedRotation(f32 targetX, f32 targetY, f32 targetZ, f32 startX, f32 startY,
	f32 startZ, u32 endTime)
{
	TimedMode = true;
	TargetRotation.set(targetX, targetY, targetZ);
	StartRotation.set(startX, startY, startZ);
	EndTime = endTime;
}

void CVexelAnimatorRotation::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;

	if (!TimedMode)
	{
		if (timeMs == StartTime)
			return;
		// Unsigned difference: the virtual clock may wrap.
		const f32 steps = static_cast<f32>(timeMs - StartTime) * 0.1f;
		// One step is 10 ms. A 16 ms frame gives 1.6 steps, so a rate of 0.3 adds 0.48 degrees.
		core::vector3df rotation = node->getRotation() + Rotation * steps;
		rotation.set(wrapDegrees(rotation.X), wrapDegrees(rotation.Y), wrapDegrees(rotation.Z));
		node->setRotation(rotation);
		// Each frame counts from the one before; leaving this out would add the whole elapsed time
		// again.
		StartTime = timeMs;
		return;
	}

	// Guards the division below against a zero duration.
	if (EndTime == StartTime)
		return;
	// From 1000 to 3000, a frame at 1500 gives 0.25.
	const f64 fraction = static_cast<f64>(timeMs - StartTime) / static_cast<f64>(EndTime - StartTime);
	if (fraction > 1.0)
	{
		// The node keeps the rotation of the last frame. This may free the behavior: nothing after it.
		node->removeAnimator(this);
		return;
	}
	// The quaternion constructor takes radians while nodes store degrees, hence the conversion
	// here and back at the end.
	const core::quaternion from(StartRotation * core::DEGTORAD);
	const core::quaternion to(TargetRotation * core::DEGTORAD);
	core::quaternion turn;
	turn.slerp(from, to, static_cast<f32>(fraction));
	core::vector3df euler;
	turn.toEuler(euler);
	node->setRotation(euler * core::RADTODEG);
}

scene::ISceneNodeAnimator* CVexelAnimatorRotation::createClone(scene::ISceneNode* node, scene::ISceneManager* newManager)
{
	return new CVexelAnimatorRotation(StartTime, Rotation);
}

void CVexelAnimatorRotation::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addVector3d("Rotation", Rotation);
}

void CVexelAnimatorRotation::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in || !in->existsAttribute("Rotation"))
		return;
	const core::vector3df rotation = in->getAttributeAsVector3d("Rotation");
	// A NaN added to the node's rotation would stay there, because every later frame builds on the
	// previous value.
	if (isFiniteVector(rotation))
		Rotation = rotation;
}

void CVexelAnimatorRotation::writeData(CVexelSerializer* writer) const
{
	writer->writeVector3(Rotation);
}

void CVexelAnimatorRotation::readData(CVexelDeserializer* reader)
{
	// Three floats of 4 bytes.
	if (reader->getBytesLeft() < 12)
		return;
	const core::vector3df rotation = reader->readVector3();
	if (isFiniteVector(rotation))
		Rotation = rotation;
}

} // namespace prismora
