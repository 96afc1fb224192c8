/*
 * Computes a node's relative matrix and tells a node when its last result still holds. A caller
 * asks isUnchanged first, and only after a false answer computes its transformation and calls
 * remember with the same inputs. The two share the miss and rest counters, through which a node
 * that keeps moving mostly skips comparing and copying.
 */
#include "engine/CExactNodeTransform.h"

#include <cmath>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{

const size_t MATRIX_BYTES = 16 * sizeof(f32);

//! cos and sin of a float angle as Irrlicht's matrix takes them (the float functions, widened); a zero
//! angle's are exact, so they are not computed: cos(±0) = 1, sin(±0) = ±0.
void cosSin(f32 angle, f64& c, f64& s)
{
	if (angle == 0.0f)
	{
		c = 1.0;
		s = angle;
		return;
	}
	c = std::cos(angle);
	s = std::sin(angle);
}

bool sameBits(const void* a, const void* b, size_t bytes)
{
	// Bits are compared, not values: 0 and −0 count as different, and a NaN equals an identical
	// NaN.
	return !memcmp(a, b, bytes);
}

} // namespace

core::matrix4 CExactNodeTransform::relative(const core::vector3df& translation, const core::vector3df& rotationDegrees,
	const core::vector3df& scale)
{
	// matrix4::setRotationRadians, term for term.
	const core::vector3df rotation = rotationDegrees * core::DEGTORAD;
	// Products and sums stay in f64 and are narrowed once per element; rounding earlier could
	// change the last bits.
	f64 cr, sr, cp, sp, cy, sy;
	cosSin(rotation.X, cr, sr);
	cosSin(rotation.Y, cp, sp);
	cosSin(rotation.Z, cy, sy);
	core::matrix4 mat;
	f32* M = mat.pointer();
	M[0] = static_cast<f32>(cp * cy);
	M[1] = static_cast<f32>(cp * sy);
	M[2] = static_cast<f32>(-sp);
	const f64 srsp = sr * sp;
	const f64 crsp = cr * sp;
	M[4] = static_cast<f32>(srsp * cy - cr * sy);
	M[5] = static_cast<f32>(srsp * sy + cr * cy);
	M[6] = static_cast<f32>(sr * cp);
	M[8] = static_cast<f32>(crsp * cy + sr * sy);
	M[9] = static_cast<f32>(crsp * sy - sr * cy);
	M[10] = static_cast<f32>(cr * cp);
	mat.setTranslation(translation);
	if (scale != core::vector3df(1.f, 1.f, 1.f))
	{
		core::matrix4 scaling;
		scaling.setScale(scale);
		mat *= scaling;
	}
	return mat;
}

bool CExactNodeTransform::isUnchanged(const core::matrix4* parent, const core::vector3df& translation,
	const core::vector3df& rotation, const core::vector3df& scale)
{
	if (Resting > 0)
	{
		--Resting;
		Compared = false;
		return false;
	}
	Compared = true;
	// The parent's matrix is compared by content, so a parent that moved is noticed even though
	// its pointer stays the same.
	const bool same = Valid && HadParent == (parent != 0) && sameBits(&Translation, &translation, sizeof(translation))
		&& sameBits(&Rotation, &rotation, sizeof(rotation)) && sameBits(&Scale, &scale, sizeof(scale))
		&& (!parent || sameBits(Parent, parent->pointer(), MATRIX_BYTES));
	if (same)
		Misses = 0;
	return same;
}

void CExactNodeTransform::remember(const core::matrix4* parent, const core::vector3df& translation,
	const core::vector3df& rotation, const core::vector3df& scale)
{
	if (!Compared)
		return;
	Compared = false;
	// The first miss stores its inputs; a second in a row drops them and starts the rest. A node
	// moving on every call misses on calls 1 and 2, rests on 3 to 10, and stores again on 11. If
	// it has stopped by then, call 12 is the first to return true.
	if (++Misses >= 2)
	{
		Misses = 0;
		Resting = REST_AFTER_MISSES;
		Valid = false;
		return;
	}
	Translation = translation;
	Rotation = rotation;
	Scale = scale;
	if (parent)
		memcpy(Parent, parent->pointer(), MATRIX_BYTES);
	HadParent = parent != 0;
	Valid = true;
}

} // namespace prismora
