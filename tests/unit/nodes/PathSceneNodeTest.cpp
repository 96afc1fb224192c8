/*
 * Tests a node that lays a smooth curve through a list of points and answers where the curve is at
 * a parameter. Nodes are made by addPath() or read from hand-written payloads, then asked for
 * points in local or world space. Closed paths wrap the parameter round, and open ones hold it at
 * their ends. The bounding box is kept apart from the points: it changes when it is recalculated,
 * set or read, which the box, record and clone tests depend on.
 */
#include "GeometryNodeFixture.h"

#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/CVexelPathSceneNode.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

typedef std::vector<core::vector3df> Points;

class PathNodeTest : public test::GeometryNodeFixture
{
protected:
	// Returns a borrowed pointer: the creation reference is dropped at once and the parent keeps
	// the node alive. No frame is drawn here, so the absolute transformation is brought up to date
	// by hand; otherwise world-space queries would miss the given position.
	CVexelPathSceneNode* addPath(const Points& points, bool closed = false,
		const core::vector3df& position = core::vector3df(0, 0, 0))
	{
		CVexelPathSceneNode* path = new CVexelPathSceneNode(getRoot(), Manager, -1, position);
		path->drop();
		core::array<core::vector3df> list;
		for (const core::vector3df& p : points)
			list.push_back(p);
		path->setPoints(list);
		path->setClosedCircle(closed);
		path->updateAbsolutePosition();
		return path;
	}

	// Writes the fields in the order the node reads them. The count is passed separately from the
	// points, so a test can store a number that does not match what follows.
	static void writePayload(CVexelSerializer& w, s32 count, const Points& points)
	{
		w.writeBox(core::aabbox3df(-4, -4, -4, 4, 4, 4));
		w.writeFloat(0.25f);
		w.writeBool(true);
		w.writeInt(0);
		w.writeInt(count);
		for (const core::vector3df& p : points)
			w.writeVector3(p);
	}
};

const Points line = { core::vector3df(0, 0, 0), core::vector3df(10, 0, 0), core::vector3df(20, 0, 0) };
const Points corner = { core::vector3df(0, 0, 0), core::vector3df(10, 0, 0), core::vector3df(10, 10, 0) };
const Points pair = { core::vector3df(0, 0, 0), core::vector3df(10, 0, 0) };
const Points single = { core::vector3df(3, 4, 5) };

// The parameter from 0 to 1 is shared equally among the segments: three points have two segments
// when open and three when closed. Thus 0.25 on the open line is the middle of its first segment.
// A tangent is the tightness times the difference of the two neighbouring points; at an open end
// the end point stands in for the missing neighbour. With fewer than two points there is no
// segment, and the result is the origin.
TEST_F(PathNodeTest, CurvePoints)
{
	struct Case
	{
		const char* What;
		Points Path;
		bool Closed;
		f32 Tightness;
		f32 T;
		core::vector3df Expected;
	};
	// Expected values worked out by hand from the Hermite weights.
	const Case cases[] = {
		{ "open start", line, false, 0.5f, 0.0f, core::vector3df(0, 0, 0) },
		{ "open middle point", line, false, 0.5f, 0.5f, core::vector3df(10, 0, 0) },
		{ "open end", line, false, 0.5f, 1.0f, core::vector3df(20, 0, 0) },
		{ "open past the end", line, false, 0.5f, 1.5f, core::vector3df(20, 0, 0) },
		{ "open before the start", line, false, 0.5f, -1.0f, core::vector3df(0, 0, 0) },
		// u = 0.5 on the first segment: h = 0.5, 0.5, 0.125, −0.125; tangents (5,0,0) and (10,0,0).
		{ "open between points", line, false, 0.5f, 0.25f, core::vector3df(4.375f, 0, 0) },
		{ "no tangents", line, false, 0.0f, 0.25f, core::vector3df(5, 0, 0) },
		{ "closed back to the first point", corner, true, 0.5f, 1.0f, core::vector3df(0, 0, 0) },
		{ "closed second point", corner, true, 0.5f, 1.0f / 3.0f, core::vector3df(10, 0, 0) },
		// Segment 1 → 2 with p0 = P0, p3 = P0 wrapped: tangents (5,5,0) and (−5,0,0).
		{ "closed between points", corner, true, 0.5f, 0.5f, core::vector3df(11.25f, 5.625f, 0) },
		{ "closed wraps past 1", corner, true, 0.5f, 1.5f, core::vector3df(11.25f, 5.625f, 0) },
		{ "closed backwards", corner, true, 0.5f, -0.5f, core::vector3df(11.25f, 5.625f, 0) },
		{ "two points open", pair, false, 0.5f, 0.5f, core::vector3df(5, 0, 0) },
		{ "two points open end", pair, false, 0.5f, 1.0f, core::vector3df(10, 0, 0) },
		{ "two points closed", pair, true, 0.5f, 0.25f, core::vector3df(5, 0, 0) },
		{ "two points closed second", pair, true, 0.5f, 0.5f, core::vector3df(10, 0, 0) },
		{ "one point", single, false, 0.5f, 0.5f, core::vector3df(0, 0, 0) },
		{ "one point closed", single, true, 0.5f, 0.0f, core::vector3df(0, 0, 0) },
		{ "no points", Points(), false, 0.5f, 0.5f, core::vector3df(0, 0, 0) },
	};
	for (const Case& c : cases)
	{
		CVexelPathSceneNode* path = addPath(c.Path, c.Closed);
		path->setTightness(c.Tightness);
		// The second argument asks for local space, so the node's own transformation plays no part
		// in the expected values.
		const core::vector3df got = path->getPathPoint(c.T, true);
		EXPECT_TRUE(got.equals(c.Expected, 0.0001f))
			<< c.What << ": " << got.X << " " << got.Y << " " << got.Z;
	}
}

TEST_F(PathNodeTest, WorldSpaceUsesTheNodeTransformation)
{
	CVexelPathSceneNode* path = addPath(line, false, core::vector3df(100, 0, 0));
	path->setRotation(core::vector3df(0, 0, 90)); // +X turns to +Y
	// The rotation was set after addPath() had updated the transformation, so it needs another
	// update to count.
	path->updateAbsolutePosition();
	EXPECT_TRUE(path->getPathPoint(0.5f, true).equals(core::vector3df(10, 0, 0), 0.0001f));
	// The local point (10, 0, 0) turns to (0, 10, 0) and is then moved by 100 along X.
	EXPECT_TRUE(path->getPathPoint(0.5f).equals(core::vector3df(100, 10, 0), 0.0001f));
	EXPECT_TRUE(path->getPoint(2).equals(core::vector3df(100, 20, 0), 0.0001f));
	// An index past the end gives the zero vector, untransformed.
	EXPECT_EQ(path->getPoint(3), core::vector3df(0, 0, 0));
	EXPECT_EQ(path->getPointCount(), 3u);

	// Fewer than two points: the origin, not the node's position.
	CVexelPathSceneNode* lone = addPath(single, false, core::vector3df(50, 50, 50));
	EXPECT_EQ(lone->getPathPoint(0.0f), core::vector3df(0, 0, 0));
	// A single point can still be fetched in world space, 50 + 3 and so on, though there is no
	// curve to evaluate.
	EXPECT_EQ(lone->getPoint(0), core::vector3df(53, 54, 55));
}

TEST_F(PathNodeTest, ParametersThatAreNotNumbersStayOnThePath)
{
	// The large finite values matter too: times three segments, 1.0e9 no longer fits a signed
	// 32-bit segment number, and −3.0e38 overflows to infinity.
	const f32 values[] = { std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
		-std::numeric_limits<f32>::infinity(), 1.0e9f, -3.0e38f };
	for (bool closed : { false, true })
		for (f32 t : values)
		{
			CVexelPathSceneNode* path = addPath(corner, closed);
			const core::vector3df got = path->getPathPoint(t, true);
			EXPECT_TRUE(std::isfinite(got.X) && std::isfinite(got.Y) && std::isfinite(got.Z)) << t << " " << closed;
			// The limits are wider than the points' own range of 0 to 10 because the curve swings
			// outside its corners, for instance to X 11.25.
			EXPECT_TRUE(got.X >= -5 && got.X <= 15 && got.Y >= -5 && got.Y <= 15) << t << " " << closed;
		}
}

TEST_F(PathNodeTest, DefaultsAndBoundingBox)
{
	CVexelPathSceneNode* path = new CVexelPathSceneNode(getRoot(), Manager, 3);
	path->drop();
	EXPECT_EQ(path->getPointCount(), 3u);
	EXPECT_EQ(path->getPoints()[1], core::vector3df(10, 5, 5));
	EXPECT_FLOAT_EQ(path->getTightness(), 0.5f);
	EXPECT_FALSE(path->isClosedCircle());
	EXPECT_EQ(path->getBoundingBox().MinEdge, core::vector3df(0, 0, 0));
	EXPECT_EQ(path->getBoundingBox().MaxEdge, core::vector3df(20, 5, 5));
	EXPECT_EQ(path->getMaterialCount(), 0u);
	EXPECT_EQ(path->getType(), static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'p', 't', 'h')));

	// Changing the points leaves the box alone; a caller who needs a fitting box has to
	// recalculate it.
	path->setPoints(core::array<core::vector3df>());
	EXPECT_EQ(path->getBoundingBox().MaxEdge, core::vector3df(20, 5, 5)) << "kept until recalculated";
	path->recalculateBoundingBox();
	// Without points the box becomes a fixed one of ±1 round the origin, so it still has a volume.
	EXPECT_EQ(path->getBoundingBox().MinEdge, core::vector3df(-1, -1, -1));
	EXPECT_EQ(path->getBoundingBox().MaxEdge, core::vector3df(1, 1, 1));
	path->addPoint(core::vector3df(-3, 7, 2));
	path->recalculateBoundingBox();
	// With one point the box shrinks to it, and neither the origin nor the former box remains
	// included.
	EXPECT_EQ(path->getBoundingBox().MinEdge, core::vector3df(-3, 7, 2));
	EXPECT_EQ(path->getBoundingBox().MaxEdge, core::vector3df(-3, 7, 2));
}

TEST_F(PathNodeTest, RecordReplacesPointsAndKeepsTheStoredBox)
{
	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(VEXEL_NODE_PATH);
	ASSERT_TRUE(entry);
	EXPECT_EQ(entry->Position, VEXEL_POSITION_PASSED);

	// The two stored points must replace the three that a new node starts with, not follow them.
	scene::ISceneNode* node = readRecord(VEXEL_NODE_PATH, [](CVexelSerializer& w) { writePayload(w, 2, pair); });
	CVexelPathSceneNode* path = dynamic_cast<CVexelPathSceneNode*>(node);
	ASSERT_TRUE(path);
	EXPECT_EQ(path->getID(), 7);
	EXPECT_EQ(path->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(path->getPointCount(), 2u);
	EXPECT_EQ(path->getPoints()[1], core::vector3df(10, 0, 0));
	EXPECT_FLOAT_EQ(path->getTightness(), 0.25f);
	EXPECT_TRUE(path->isClosedCircle());
	// The points reach X 10, yet the box stays at 4: reading takes the stored box and does not
	// recalculate it.
	EXPECT_EQ(path->getBoundingBox().MaxEdge, core::vector3df(4, 4, 4));
}

TEST_F(PathNodeTest, PointCountsAreCheckedAgainstTheChunk)
{
	struct Case
	{
		s32 Count;
		Points Stored;
		u32 Expected;
	};
	// A count larger than what the chunk still holds is cut to the points present, so 1000000000
	// yields 2. A negative count yields none, and a count of 1 leaves the second stored point
	// unread.
	const Case cases[] = {
		{ 1000000000, pair, 2 },
		{ 0x7FFFFFFF, Points(), 0 },
		{ -5, pair, 0 },
		{ 1, pair, 1 },
	};
	for (const Case& c : cases)
	{
		// readRecord checks that the reader still ends exactly at the tree's end.
		scene::ISceneNode* node =
			readRecord(VEXEL_NODE_PATH, [&](CVexelSerializer& w) { writePayload(w, c.Count, c.Stored); });
		CVexelPathSceneNode* path = dynamic_cast<CVexelPathSceneNode*>(node);
		ASSERT_TRUE(path) << c.Count;
		EXPECT_EQ(path->getPointCount(), c.Expected) << c.Count;
	}
}

TEST_F(PathNodeTest, RecordRoundTrip)
{
	CVexelPathSceneNode* source = addPath(corner, true, core::vector3df(4, 0, 0));
	source->setTightness(0.8f);
	// This box does not fit the points on purpose; it can come back unchanged only if it is
	// stored.
	source->setBoundingBox(core::aabbox3df(-9, -8, -7, 6, 5, 4));
	CVexelPathSceneNode* copy = dynamic_cast<CVexelPathSceneNode*>(roundTrip(source));
	ASSERT_TRUE(copy);
	ASSERT_NE(copy, source);
	ASSERT_EQ(copy->getPointCount(), 3u);
	for (u32 i = 0; i < 3; ++i)
		EXPECT_EQ(copy->getPoints()[i], corner[i]) << i;
	EXPECT_TRUE(copy->isClosedCircle());
	EXPECT_FLOAT_EQ(copy->getTightness(), 0.8f);
	EXPECT_EQ(copy->getBoundingBox().MinEdge, core::vector3df(-9, -8, -7));
	EXPECT_EQ(copy->getPosition(), core::vector3df(4, 0, 0));
}

TEST_F(PathNodeTest, PropertiesInPlayerModeOnly)
{
	CVexelPathSceneNode* path = addPath(line);
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	path->serializeAttributes(attributes, 0);
	const char* const names[] = { "Name", "Position", "Rotation", "Scale", "Visible", "IsClosedCircle", "Tightness" };
	ASSERT_EQ(attributes->getAttributeCount(), sizeof(names) / sizeof(names[0]));
	for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
		EXPECT_STREQ(attributes->getAttributeName(i), names[i]);
	attributes->setAttribute("IsClosedCircle", true);
	attributes->setAttribute("Tightness", 0.1f);
	attributes->setAttribute("Position", core::vector3df(0, 0, 8));
	path->deserializeAttributes(attributes, 0);
	EXPECT_TRUE(path->isClosedCircle());
	EXPECT_FLOAT_EQ(path->getTightness(), 0.1f);
	// Reading the properties has already updated the absolute position, without a separate call.
	EXPECT_EQ(path->getAbsolutePosition(), core::vector3df(0, 0, 8));

	io::SAttributeReadWriteOptions options;
	options.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	// The set is emptied first, so a count of zero proves that the node wrote nothing under the
	// full flag.
	attributes->clear();
	path->serializeAttributes(attributes, &options);
	EXPECT_EQ(attributes->getAttributeCount(), 0u);
	// The values are added by hand, since the node did not write them. With the full flag they
	// must be ignored on reading as well, so the earlier true and 0.1 remain.
	attributes->addBool("IsClosedCircle", false);
	attributes->addFloat("Tightness", 0.9f);
	path->deserializeAttributes(attributes, &options);
	EXPECT_TRUE(path->isClosedCircle());
	EXPECT_FLOAT_EQ(path->getTightness(), 0.1f);
	attributes->drop();
}

//! Counts the frames the scene manager renders it in (the null driver counts no lines).
class CCountingPath : public CVexelPathSceneNode
{
public:
	CCountingPath(scene::ISceneNode* parent, scene::ISceneManager* manager) : CVexelPathSceneNode(parent, manager, -1) {}
	void render() override
	{
		++Renders;
		CVexelPathSceneNode::render();
	}
	u32 Renders = 0;
};

TEST_F(PathNodeTest, DrawsOnlyAsDebugData)
{
	// Paths with one point or none are rendered too, so drawing has to cope with a curve that has
	// no segment.
	for (const Points& points : { line, single, Points() })
	{
		CCountingPath* path = new CCountingPath(getRoot(), Manager);
		path->drop();
		core::array<core::vector3df> list;
		for (const core::vector3df& p : points)
			list.push_back(p);
		path->setPoints(list);
		// Without culling, the count depends on the debug flag and visibility alone and not on
		// where the box lies.
		path->setAutomaticCulling(scene::EAC_OFF);
		drawFrame();
		EXPECT_EQ(path->Renders, 0u) << points.size();
		path->setDebugDataVisible(scene::EDS_BBOX);
		drawFrame();
		EXPECT_EQ(path->Renders, 1u) << points.size();
		// Hiding the node outweighs the debug flag, which is still set, so the count stays at 1.
		path->setVisible(false);
		drawFrame();
		EXPECT_EQ(path->Renders, 1u) << points.size();
		// The root held the last reference, so this destroys the path before the next one is
		// counted.
		path->remove();
	}
}

TEST_F(PathNodeTest, CloneCopiesThePath)
{
	CVexelPathSceneNode* source = addPath(corner, true, core::vector3df(1, 1, 1));
	source->setTightness(0.3f);
	source->setBoundingBox(core::aabbox3df(-2, -2, -2, 2, 2, 2));
	source->setID(9);
	scene::ISceneNode* node = source->clone();
	CVexelPathSceneNode* copy = dynamic_cast<CVexelPathSceneNode*>(node);
	ASSERT_TRUE(copy);
	// The clone belongs to its parent alone; the caller receives a borrowed pointer.
	EXPECT_EQ(node->getReferenceCount(), 1);
	EXPECT_EQ(copy->getID(), 9);
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 1, 1));
	EXPECT_TRUE(copy->isClosedCircle());
	EXPECT_FLOAT_EQ(copy->getTightness(), 0.3f);
	ASSERT_EQ(copy->getPointCount(), 3u);
	EXPECT_EQ(copy->getPoints()[2], core::vector3df(10, 10, 0));
	// The box set on the source is copied as it is, although the points reach 10.
	EXPECT_EQ(copy->getBoundingBox().MaxEdge, core::vector3df(2, 2, 2));

	// The copy has a point list of its own: adding to it must not lengthen the source's.
	copy->addPoint(core::vector3df(0, 0, 9));
	EXPECT_EQ(source->getPointCount(), 3u);
}

} // namespace
