#ifndef PRISMORA_C_EXACT_NODE_TRANSFORM_H
#define PRISMORA_C_EXACT_NODE_TRANSFORM_H

#include <irrlicht.h>

namespace prismora
{

//! Irrlicht's scene node transformations, bit for bit, for less work.
/** relative() is ISceneNode::getRelativeTransformation's arithmetic without the sine and cosine of a zero
angle (most nodes turn about one axis, if at all). A node keeps one of these to skip updateAbsolutePosition
while it and its parent stand still: isUnchanged() compares the inputs of the last computation bit for bit
(the result is still in place: only updateAbsolutePosition writes a node's absolute transformation). A node
that keeps moving is not compared for a few frames after two misses in a
row, so that it pays for the comparison and the copy only now and then. */
class CExactNodeTransform
{
public:
	//! What ISceneNode::getRelativeTransformation gives for these, to the bit.
	static irr::core::matrix4 relative(const irr::core::vector3df& translation,
		const irr::core::vector3df& rotationDegrees, const irr::core::vector3df& scale);

	//! True when parent (0 for none) and the relative values are those of the last remember(); false also
	//! while resting after misses.
	bool isUnchanged(const irr::core::matrix4* parent, const irr::core::vector3df& translation,
		const irr::core::vector3df& rotation, const irr::core::vector3df& scale);
	//! After a computation that isUnchanged did not spare: records its inputs.
	void remember(const irr::core::matrix4* parent, const irr::core::vector3df& translation,
		const irr::core::vector3df& rotation, const irr::core::vector3df& scale);

	//! Calls not compared after two misses in a row.
	static const irr::u32 REST_AFTER_MISSES = 8;

private:
	irr::core::vector3df Translation;
	irr::core::vector3df Rotation;
	irr::core::vector3df Scale;
	irr::f32 Parent[16] = {};
	bool HadParent = false;
	bool Valid = false;
	//! Whether the last isUnchanged compared (not resting).
	bool Compared = false;
	irr::u32 Misses = 0;
	irr::u32 Resting = 0;
};

} // namespace prismora

#endif
