/*
 * Keeps an ordered list of local-space points and evaluates a smooth curve through them, open or
 * closed. One parameter is turned into a segment index and a fraction, four neighbouring points
 * are picked for that segment and blended, and the result is moved into world space on request.
 * Debug drawing samples that same evaluation. The box is stored apart from the points, so code
 * that edits points must refresh it separately.
 */
#include "nodes/CVexelPathSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
const video::SColor DEBUG_COLOR(0x00706853);
// Affects only how finely render draws the curve; getPathPoint does not use it.
const u32 STEPS_PER_SEGMENT = 6;
//! Bytes of one stored point.
const s64 POINT_SIZE = 12;

// The half-size is 1 in the space of centre. render passes world positions, so the markers stay 2
// units wide whatever the node's scale.
core::aabbox3df boxAround(const core::vector3df& centre)
{
	return core::aabbox3df(centre - core::vector3df(1, 1, 1), centre + core::vector3df(1, 1, 1));
}
} // namespace

CVexelPathSceneNode::CVexelPathSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position)
	: ISceneNode(parent, manager, id, position), Tightness(0.5f), IsClosedCircle(false)
{
	Points.push_back(core::vector3df(0, 0, 0));
	Points.push_back(core::vector3df(10, 5, 5));
	Points.push_back(core::vector3df(20, 0, 0));
	// Adding points does not touch Box; this call makes it (0, 0, 0) to (20, 5, 5).
	recalculateBoundingBox();
}

SVexelCreatedNode CVexelPathSceneNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	CVexelPathSceneNode* node = new CVexelPathSceneNode(parent, manager, header.Id, header.Position);
	// One object is both the scene node and the payload, so readData later replaces the
	// constructor's default points on this same instance.
	SVexelCreatedNode created = { node, node };
	return created;
}

core::vector3df CVexelPathSceneNode::getPoint(u32 i) const
{
	if (i >= Points.size())
		return core::vector3df(0, 0, 0);
	// transformVect works in place, so a copy keeps the stored local point unchanged.
	core::vector3df point = Points[i];
	AbsoluteTransformation.transformVect(point);
	return point;
}

// One correction by n is enough because getPathPoint asks only for k - 1 to k + 2, with k in 0 to
// n - 1 and n at least 2. With n = 3, indices -1 and 4 become 2 and 1 when closed, 0 and 2 when
// open. The list must not be empty.
const core::vector3df& CVexelPathSceneNode::controlPoint(s64 i) const
{
	const s64 n = Points.size();
	if (IsClosedCircle)
	{
		if (i < 0)
			i += n;
		else if (i >= n)
			i -= n;
	}
	else
	{
		if (i < 0)
			i = 0;
		else if (i >= n)
			i = n - 1;
	}
	return Points[static_cast<u32>(i)];
}

core::vector3df CVexelPathSceneNode::getPathPoint(f32 t, bool localSpace) const
{
	const u32 n = Points.size();
	if (n < 2)
		return core::vector3df(0, 0, 0);
	// NaN or infinity would survive the arithmetic below and make the cast to an integer index
	// undefined.
	if (!std::isfinite(t))
		t = 0.0f;

	// In double precision, so that a closed path walked for a long time neither overflows the segment
	// index nor loses the position within the segment.
	f64 s;
	if (IsClosedCircle)
		s = static_cast<f64>(n) * t;
	else
		s = static_cast<f64>(n - 1) * core::clamp(t, 0.0f, 1.0f);
	// floor rounds down below zero too, which keeps u between 0 and 1 for negative parameters.
	const f64 whole = floor(s);
	const f32 u = static_cast<f32>(s - whole);
	// Closed with n = 3 and t = -0.25: s is -0.75, whole is -1 and u is 0.25; fmod gives -1, which
	// becomes segment 2, the one leading back to the first point.
	f64 wrapped = fmod(whole, static_cast<f64>(n));
	if (wrapped < 0)
		wrapped += n; // a negative parameter on a closed path runs the circle backwards
	const s64 k = static_cast<s64>(wrapped);

	// The curve runs from p1 to p2; p0 and p3 only shape its direction. At an open end the missing
	// neighbour is the end point itself, so t = 1 gives k = n - 1, u = 0 and exactly the last
	// point.
	const core::vector3df& p0 = controlPoint(k - 1);
	const core::vector3df& p1 = controlPoint(k);
	const core::vector3df& p2 = controlPoint(k + 1);
	const core::vector3df& p3 = controlPoint(k + 2);

	// Tightness scales the tangents at p1 and p2: 0.5 is the usual Catmull–Rom curve, 0 leaves
	// straight lines between the points.
	const core::vector3df t1 = (p2 - p0) * Tightness;
	const core::vector3df t2 = (p3 - p1) * Tightness;
	const f32 u2 = u * u;
	const f32 u3 = u2 * u;
	// Cubic Hermite weights: u = 0 gives p1 alone and u = 1 gives p2 alone, so segments meet at
	// the points. For the default points at t = 0.25, u is 0.5 and the weights are 0.5, 0.5, 0.125
	// and -0.125, giving (4.375, 2.8125, 2.8125) in local space.
	const f32 h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
	const f32 h2 = 3.0f * u2 - 2.0f * u3;
	const f32 h3 = u3 - 2.0f * u2 + u;
	const f32 h4 = u3 - u2;
	core::vector3df result = p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4;
	if (!localSpace)
		AbsoluteTransformation.transformVect(result);
	return result;
}

void CVexelPathSceneNode::recalculateBoundingBox()
{
	if (Points.empty())
	{
		Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
		return;
	}
	// Starting from a real point drops the old extents and keeps the origin out unless a point
	// lies there.
	Box.reset(Points[0]);
	for (u32 i = 1; i < Points.size(); ++i)
		Box.addInternalPoint(Points[i]);
}

void CVexelPathSceneNode::OnRegisterSceneNode()
{
	if (IsVisible && DebugDataVisible && SceneManager)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
	// Called even when the node itself is not drawn, so that its children still get registered.
	ISceneNode::OnRegisterSceneNode();
}

void CVexelPathSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver)
		return;
	video::SMaterial material;
	material.Lighting = false;
	// getPoint and getPathPoint already return world positions; the node's own matrix here would
	// apply the transformation twice.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(material);

	const u32 n = Points.size();
	if (n == 0)
	{
		driver->draw3DBox(boxAround(getAbsolutePosition()), DEBUG_COLOR);
		return;
	}
	for (u32 i = 0; i < n; ++i)
	{
		driver->draw3DBox(boxAround(getPoint(i)), DEBUG_COLOR);
		if (i == 0)
			continue;
		// Not reached with a single point, so n - 1 is at least 1. On an open path with n = 3, i =
		// 2 covers t from 0.5 to 1, the second segment.
		const f32 from = static_cast<f32>(i - 1) / (n - 1);
		const f32 to = static_cast<f32>(i) / (n - 1);
		core::vector3df previous = getPathPoint(from);
		for (u32 step = 1; step <= STEPS_PER_SEGMENT; ++step)
		{
			const core::vector3df next = getPathPoint(from + (to - from) * step / STEPS_PER_SEGMENT);
			driver->draw3DLine(previous, next, DEBUG_COLOR);
			previous = next;
		}
	}
}

scene::ESCENE_NODE_TYPE CVexelPathSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_PATH);
}

scene::ISceneNode* CVexelPathSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CVexelPathSceneNode* copy = new CVexelPathSceneNode(newParent, newManager, ID, RelativeTranslation);
	// Irrlicht's cloneMembers also clones the children, creating them in newManager.
	copy->cloneMembers(this, newManager);
	copy->Tightness = Tightness;
	copy->IsClosedCircle = IsClosedCircle;
	copy->Points = Points;
	// Copied rather than recalculated, because setBoundingBox or a document may have set a box
	// that differs from the points.
	copy->Box = Box;
	// The parent holds its own reference, so the creation reference is released; without a parent
	// it stays with the caller.
	if (newParent)
		copy->drop();
	return copy;
}

void CVexelPathSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The class-qualified call bypasses virtual dispatch, so an override in a derived class is
		// not entered a second time. It relies on plain no longer selecting document mode, or the
		// recursion would not end.
		CVexelPathSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			out->addInt("PointCount", static_cast<s32>(Points.size()));
			// Names count from 1: Points[0] is stored as "Point 1". deserializeAttributes builds
			// the same names.
			for (u32 i = 0; i < Points.size(); ++i)
				out->addVector3d((core::stringc("Point ") + core::stringc(i + 1)).c_str(), Points[i]);
		}
		return;
	}
	// The authoring tool keeps paths in the document only: nothing in full mode.
	if (!out || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::writeCommon(this, out);
	out->addBool("IsClosedCircle", IsClosedCircle);
	out->addFloat("Tightness", Tightness);
}

void CVexelPathSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelPathSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::readBox(in, Box);
			if (in->existsAttribute("PointCount"))
			{
				// A point missing from the set keeps its value, or is the origin when it is new.
				const s32 count = core::clamp(in->getAttributeAsInt("PointCount"), 0, 1 << 20);
				// The old size tells kept points from new ones after the resize. Going from 3 to 5
				// with only "Point 2" present, points 1 and 3 keep their values and points 4 and 5
				// become the origin.
				const u32 before = Points.size();
				Points.set_used(static_cast<u32>(count));
				for (u32 i = 0; i < Points.size(); ++i)
				{
					const core::stringc name = core::stringc("Point ") + core::stringc(i + 1);
					if (in->existsAttribute(name.c_str()))
						Points[i] = in->getAttributeAsVector3d(name.c_str());
					else if (i >= before)
						Points[i] = core::vector3df(0, 0, 0);
				}
			}
		}
		return;
	}
	if (!in || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::readCommon(this, in);
	IsClosedCircle = in->getAttributeAsBool("IsClosedCircle");
	Tightness = in->getAttributeAsFloat("Tightness");
}

void CVexelPathSceneNode::writeData(CVexelSerializer* writer) const
{
	// The order and types must match readData field for field, including the reserved integer,
	// since nothing in the payload names its fields.
	writer->writeBox(Box);
	writer->writeFloat(Tightness);
	writer->writeBool(IsClosedCircle);
	writer->writeInt(0); // reserved
	writer->writeInt(static_cast<s32>(Points.size()));
	for (u32 i = 0; i < Points.size(); ++i)
		writer->writeVector3(Points[i]);
}

void CVexelPathSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	Tightness = reader->readFloat();
	IsClosedCircle = reader->readBool();
	reader->readInt(); // reserved
	const s32 stored = reader->readInt();
	// A count larger than the chunk can hold reads the points that are there; none when negative.
	s64 count = stored > 0 ? stored : 0;
	// Limits both the allocation and the loop by the real data: a stored count of 1000 with 30
	// bytes left reads 2 points.
	const s64 fitting = reader->getBytesLeft() / POINT_SIZE;
	if (count > fitting)
		count = fitting;
	// Removes the constructor's three default points, which would otherwise stay in front of the
	// stored ones.
	Points.clear();
	Points.reallocate(static_cast<u32>(count));
	for (s64 i = 0; i < count; ++i)
		Points.push_back(reader->readVector3());
}

video::SMaterial& CVexelPathSceneNode::getMaterial(u32)
{
	// References handed out earlier point at this same member, so they see the reset as well.
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora
