#ifndef PRISMORA_VEXEL_FINITE_FIELDS_H
#define PRISMORA_VEXEL_FINITE_FIELDS_H

#include "document/CVexelDeserializer.h"

#include <irrlicht.h>

#include <cmath>

namespace prismora
{

// Payload and attribute reading shared by the behaviors: a field cut short is not read at all, and a
// value that is not a finite number is read past but never taken, so no NaN reaches a position.

inline bool isFiniteVector(const irr::core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

//! Setters of the behaviors: the value is taken only when it is a finite number.
inline void takeFinite(irr::f32& field, irr::f32 value)
{
	if (std::isfinite(value))
		field = value;
}

inline void takeFinite(irr::core::vector3df& field, const irr::core::vector3df& value)
{
	if (isFiniteVector(value))
		field = value;
}

//! False when the field is cut short (nothing read); a value that is not finite is read but not taken.
inline bool readFloatField(CVexelDeserializer* reader, irr::f32& value)
{
	if (reader->getBytesLeft() < 4)
		return false;
	const irr::f32 read = reader->readFloat();
	if (std::isfinite(read))
		value = read;
	return true;
}

//! As readFloatField, for a vector of three floats.
inline bool readVectorField(CVexelDeserializer* reader, irr::core::vector3df& value)
{
	if (reader->getBytesLeft() < 12)
		return false;
	const irr::core::vector3df read = reader->readVector3();
	if (isFiniteVector(read))
		value = read;
	return true;
}

//! Takes the attribute when it exists and is a finite number.
inline void readFloatAttribute(irr::io::IAttributes* in, const irr::c8* name, irr::f32& value)
{
	if (!in->existsAttribute(name))
		return;
	const irr::f32 read = in->getAttributeAsFloat(name);
	if (std::isfinite(read))
		value = read;
}

} // namespace prismora

#endif
