/*
 * Tests the billboard node through the ways its state gets in and out: setters, binary records,
 * attribute lists, the node factory and cloning, and then the quad that render() builds. The
 * fixture supplies the device, the scene and the record helpers, while the class below adds nodes
 * and cameras to the root. Size, the vertical flag and the bounding box are linked: setting a size
 * derives the box, but reading a record takes the box as stored. Geometry tests need an active
 * camera before render(), since the four vertices are computed from its position.
 */
#include "GeometryNodeFixture.h"

#include "nodes/CVexelBillboardSceneNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

const video::SColor WHITE(0xFFFFFFFF);

// Compares with a tolerance because the expected edges come from divisions by 3 or 6, which are
// not exact in f32. The text in what tells apart the boxes checked in one test.
void expectBox(const core::aabbox3df& box, const core::vector3df& min, const core::vector3df& max, const char* what)
{
	EXPECT_TRUE(box.MinEdge.equals(min, 0.0001f)) << what << " min " << box.MinEdge.X << " " << box.MinEdge.Y << " "
												  << box.MinEdge.Z;
	EXPECT_TRUE(box.MaxEdge.equals(max, 0.0001f)) << what << " max " << box.MaxEdge.X << " " << box.MaxEdge.Y << " "
												  << box.MaxEdge.Z;
}

class BillboardNodeTest : public test::GeometryNodeFixture
{
protected:
	// The root's child list keeps the node alive after the drop(), so the returned pointer is
	// borrowed and callers must not drop it. The absolute position is brought up to date here
	// because tests may call render() directly, without a frame that would do it.
	CVexelBillboardSceneNode* addBillboard(const core::dimension2df& size = core::dimension2df(10, 10),
		const core::vector3df& position = core::vector3df(0, 0, 0))
	{
		CVexelBillboardSceneNode* node =
			new CVexelBillboardSceneNode(getRoot(), Manager, -1, position, size, WHITE, WHITE);
		node->drop();
		node->updateAbsolutePosition();
		return node;
	}

	// Makes the new camera the active one, so a later call replaces the camera of an earlier one.
	// The last two calls do by hand what a drawn frame would do, since some tests go straight to
	// render().
	CVexelCameraSceneNode* addCamera(const core::vector3df& position, const core::vector3df& target)
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(getRoot(), Manager, -1, position, target);
		camera->drop();
		Manager->setActiveCamera(camera);
		camera->updateAbsolutePosition();
		camera->OnRegisterSceneNode();
		return camera;
	}

	// Serialises the node first and changes only some entries, so the others are read back with
	// their current values. The same options go to both directions, because they decide which
	// attributes are written and expected; null gives the short player list.
	void writeProperties(scene::ISceneNode* node, const std::function<void(io::IAttributes*)>& change,
		io::SAttributeReadWriteOptions* options = 0)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(attributes, options);
		change(attributes);
		node->deserializeAttributes(attributes, options);
		attributes->drop();
	}

	// The order is the record layout: box, width, height, then one flag byte. In that byte 1
	// stands for occluding light and 2 for vertical, so 3 sets both.
	static void writePayload(CVexelSerializer& w, const core::aabbox3df& box, f32 width, f32 height, u8 flags)
	{
		w.writeBox(box);
		w.writeFloat(width);
		w.writeFloat(height);
		w.writeByte(flags);
	}
};

TEST_F(BillboardNodeTest, RecordKeepsThePayloadAsStored)
{
	// This box cannot result from the size below. An upright 0 by 6 billboard put through
	// setSize() would get (1/3, 2, 1/3) as its upper corner, so a recalculation on reading would
	// be noticed.
	const core::aabbox3df stored(-7, -8, -9, 7, 8, 9);
	scene::ISceneNode* node = readRecord(VEXEL_NODE_BILLBOARD,
		[&](CVexelSerializer& w) { writePayload(w, stored, 0.0f, 6.0f, 3); });
	CVexelBillboardSceneNode* billboard = dynamic_cast<CVexelBillboardSceneNode*>(node);
	ASSERT_TRUE(billboard);
	EXPECT_EQ(billboard->getType(), static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'b', 'l', 'l')));
	EXPECT_EQ(billboard->getID(), 7);
	EXPECT_EQ(billboard->getPosition(), core::vector3df(1, 2, 3));
	// No setSize on reading: the box and even a zero width stay as stored.
	expectBox(billboard->getBoundingBox(), stored.MinEdge, stored.MaxEdge, "stored box");
	EXPECT_EQ(billboard->getSize(), core::dimension2df(0.0f, 6.0f));
	EXPECT_TRUE(billboard->getOccludesLight());
	EXPECT_TRUE(billboard->isVertical());

	// A flag byte of 2 sets one bit alone, which shows that the two flags are not mixed up.
	node = readRecord(VEXEL_NODE_BILLBOARD, [&](CVexelSerializer& w) { writePayload(w, stored, 2.0f, 3.0f, 2); });
	billboard = dynamic_cast<CVexelBillboardSceneNode*>(node);
	ASSERT_TRUE(billboard);
	EXPECT_FALSE(billboard->getOccludesLight());
	EXPECT_TRUE(billboard->isVertical());
}

TEST_F(BillboardNodeTest, FactoryMakesAWhiteTenByTenBillboard)
{
	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(VEXEL_NODE_BILLBOARD);
	ASSERT_TRUE(entry);
	EXPECT_EQ(entry->Position, VEXEL_POSITION_PASSED);
	SVexelNodeHeader header;
	header.Type = VEXEL_NODE_BILLBOARD;
	header.Id = 12;
	header.Position = core::vector3df(4, 5, 6);
	SVexelCreatedNode created = CVexelNodeFactory::create(getRoot(), Manager, header, 0);
	CVexelBillboardSceneNode* billboard = dynamic_cast<CVexelBillboardSceneNode*>(created.Node);
	ASSERT_TRUE(billboard);
	// Both pointers must lead to the same object; the cast is needed because the serialisation
	// interface is a different base, whose address may differ from the node's.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(billboard));
	EXPECT_EQ(billboard->getID(), 12);
	EXPECT_EQ(billboard->getPosition(), core::vector3df(4, 5, 6));
	EXPECT_EQ(billboard->getSize(), core::dimension2df(10, 10));
	video::SColor top, bottom;
	billboard->getColor(top, bottom);
	EXPECT_EQ(top, WHITE);
	EXPECT_EQ(bottom, WHITE);
	EXPECT_FALSE(billboard->isVertical());
	EXPECT_FALSE(billboard->getOccludesLight());
	EXPECT_EQ(billboard->getMaterialCount(), 1u);
	// A billboard that turns freely gets a cube with half edge (width + height) / 6, here (10 +
	// 10) / 6, about 3.33.
	const f32 b = 20.0f / 6.0f;
	expectBox(billboard->getBoundingBox(), core::vector3df(-b, -b, -b), core::vector3df(b, b, b), "default box");
	// The created node carries a reference for the caller besides the one its parent holds, so it
	// is given back here.
	created.Node->drop();
}

TEST_F(BillboardNodeTest, SizeSetsTheBox)
{
	struct Case
	{
		core::dimension2df Size;
		bool Vertical;
		core::dimension2df Stored;
		core::vector3df Max;
	};
	// Turning freely, 6 by 12 gives (6 + 12) / 6 = 3 on each axis. Upright, each side is divided
	// by 3 instead: 6 / 3 = 2 for X and Z, 12 / 3 = 4 for Y. The zero rows use the corrected size,
	// so 0 by 5 gives (1 + 5) / 6 = 1.
	const Case cases[] = {
		{ core::dimension2df(6, 12), false, core::dimension2df(6, 12), core::vector3df(3, 3, 3) },
		{ core::dimension2df(6, 12), true, core::dimension2df(6, 12), core::vector3df(2, 4, 2) },
		// A zero component becomes 1.
		{ core::dimension2df(0, 5), false, core::dimension2df(1, 5), core::vector3df(1, 1, 1) },
		{ core::dimension2df(9, 0), true, core::dimension2df(9, 1), core::vector3df(3, 1.0f / 3.0f, 3) },
	};
	for (const Case& c : cases)
	{
		CVexelBillboardSceneNode* billboard = addBillboard();
		// The flag selects the box formula, so it is set before the size that triggers the
		// calculation.
		billboard->setVertical(c.Vertical);
		billboard->setSize(c.Size);
		EXPECT_EQ(billboard->getSize(), c.Stored) << c.Size.Width << "x" << c.Size.Height;
		expectBox(billboard->getBoundingBox(), -c.Max, c.Max, "box");
		f32 height, bottom, top;
		// A billboard has one width, so the bottom and top edges report the same value.
		billboard->getSize(height, bottom, top);
		EXPECT_EQ(height, c.Stored.Height);
		EXPECT_EQ(bottom, c.Stored.Width);
		EXPECT_EQ(top, c.Stored.Width);
	}
	// The three-value form takes the bottom edge's width.
	CVexelBillboardSceneNode* billboard = addBillboard();
	// Height comes first: 4 is the height, 8 the bottom width, and the top width of 2 is not kept.
	billboard->setSize(4.0f, 8.0f, 2.0f);
	EXPECT_EQ(billboard->getSize(), core::dimension2df(8, 4));
}

TEST_F(BillboardNodeTest, ColoursGoToTopAndBottomVertices)
{
	CVexelBillboardSceneNode* billboard = addBillboard();
	const video::SColor top(0xFF102030);
	const video::SColor bottom(0x80405060);
	billboard->setColor(top, bottom);
	// The pointer stays in use after the second setColor() below, so this test also relies on the
	// colours being written into the same vertex array. Vertices 1 and 2 form the top edge, 0 and
	// 3 the bottom one.
	const video::S3DVertex* v = billboard->getVertices();
	EXPECT_EQ(v[0].Color, bottom);
	EXPECT_EQ(v[1].Color, top);
	EXPECT_EQ(v[2].Color, top);
	EXPECT_EQ(v[3].Color, bottom);
	video::SColor gotTop, gotBottom;
	billboard->getColor(gotTop, gotBottom);
	EXPECT_EQ(gotTop, top);
	EXPECT_EQ(gotBottom, bottom);

	billboard->setColor(video::SColor(0xFF00FF00));
	for (u32 i = 0; i < 4; ++i)
		EXPECT_EQ(v[i].Color, video::SColor(0xFF00FF00)) << i;
}

TEST_F(BillboardNodeTest, QuadFacesTheCamera)
{
	struct Case
	{
		core::vector3df Camera;
		bool Vertical;
	};
	// The camera at (80, 60, -30) is used with and without the flag, so the same view shows both
	// orientations. The last camera stands exactly 100 above the billboard, where the view is (0,
	// -1, 0) and its cross product with the up vector has no length.
	const Case cases[] = {
		{ core::vector3df(0, 0, -100), false },
		{ core::vector3df(80, 60, -30), false },
		{ core::vector3df(80, 60, -30), true },
		{ core::vector3df(0, 100, -100), true },
		{ core::vector3df(-50, -70, 20), true },
		// Looking straight down the up vector: a sideways direction is made up.
		{ core::vector3df(5, 102, 1), false },
	};
	// Away from the origin, so that vertices left in local space would fail the centre check.
	const core::vector3df position(5, 2, 1);
	for (const Case& c : cases)
	{
		CVexelBillboardSceneNode* billboard = addBillboard(core::dimension2df(4, 2), position);
		billboard->setVertical(c.Vertical);
		addCamera(c.Camera, position);
		billboard->render();
		const video::S3DVertex* v = billboard->getVertices();
		// Points from the camera to the billboard; the normals are expected to point the opposite
		// way, also for upright billboards.
		core::vector3df view = position - c.Camera;
		view.normalize();

		core::vector3df centre(0, 0, 0);
		for (u32 i = 0; i < 4; ++i)
		{
			centre += v[i].Pos * 0.25f;
			EXPECT_TRUE(v[i].Normal.equals(-view, 0.0001f)) << i;
			EXPECT_TRUE(std::isfinite(v[i].Pos.X) && std::isfinite(v[i].Pos.Y) && std::isfinite(v[i].Pos.Z));
		}
		EXPECT_TRUE(centre.equals(position, 0.0001f));
		// Vertices 0 → 3 run along the width, 0 → 1 along the height (from the bottom up).
		const core::vector3df across = v[0].Pos - v[3].Pos;
		const core::vector3df upward = v[1].Pos - v[0].Pos;
		EXPECT_NEAR(across.getLength(), 4.0f, 0.0001f);
		EXPECT_NEAR(upward.getLength(), 2.0f, 0.0001f);
		EXPECT_NEAR(across.dotProduct(view), 0.0f, 0.0001f) << "the width lies across the view";
		EXPECT_NEAR(across.dotProduct(upward), 0.0f, 0.0001f);
		// With equal opposite edges and the right angle checked above, the four corners form a
		// true rectangle.
		EXPECT_TRUE(v[1].Pos.equals(v[2].Pos + across, 0.0001f));
		// An upright quad cannot also be square to a slanted view. From (0, 100, -100) the
		// normalised view has a Y of about -0.70, so its dot product with the edge (0, 2, 0) is
		// about -1.39, not 0.
		if (c.Vertical)
		{
			EXPECT_TRUE(upward.equals(core::vector3df(0, 2, 0), 0.0001f))
				<< "vertical edges stay parallel to Y: " << upward.X << " " << upward.Y << " " << upward.Z;
			EXPECT_TRUE((v[2].Pos - v[3].Pos).equals(core::vector3df(0, 2, 0), 0.0001f));
		}
		else
		{
			EXPECT_NEAR(upward.dotProduct(view), 0.0f, 0.0001f) << "the quad is square to the view";
		}
	}
}

TEST_F(BillboardNodeTest, QuadInFrontOfAPlainCamera)
{
	// Camera on −Z looking at the origin: width along +X, height along +Y, texture (1,1) at bottom right.
	CVexelBillboardSceneNode* billboard = addBillboard(core::dimension2df(4, 2));
	addCamera(core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	billboard->render();
	const video::S3DVertex* v = billboard->getVertices();
	// Half of 4 by 2 around the origin gives 2 sideways and 1 up or down. The order is bottom
	// right, top right, top left, bottom left as this camera sees it.
	const core::vector3df expected[4] = { core::vector3df(2, -1, 0), core::vector3df(2, 1, 0),
		core::vector3df(-2, 1, 0), core::vector3df(-2, -1, 0) };
	const core::vector2df coordinates[4] = { core::vector2df(1, 1), core::vector2df(1, 0), core::vector2df(0, 0),
		core::vector2df(0, 1) };
	for (u32 i = 0; i < 4; ++i)
	{
		EXPECT_TRUE(v[i].Pos.equals(expected[i], 0.0001f)) << i;
		EXPECT_EQ(v[i].TCoords, coordinates[i]) << i;
		EXPECT_TRUE(v[i].Normal.equals(core::vector3df(0, 0, -1), 0.0001f)) << i;
	}
}

TEST_F(BillboardNodeTest, DrawsTwoTrianglesWhenVisibleWithACamera)
{
	CVexelBillboardSceneNode* billboard = addBillboard(core::dimension2df(4, 2), core::vector3df(0, 0, 20));
	// Has to be drawn before addCamera(), as the camera stays active for the rest of the test.
	EXPECT_EQ(drawFrame(), 0u) << "no camera, nothing drawn";
	addCamera(core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	EXPECT_EQ(drawFrame(), 2u);
	billboard->setVisible(false);
	EXPECT_EQ(drawFrame(), 0u);
}

TEST_F(BillboardNodeTest, PlayerPropertiesSetTheSizeAfterReading)
{
	CVexelBillboardSceneNode* billboard = addBillboard();
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	billboard->serializeAttributes(attributes, 0);
	const char* const names[] = { "Name", "Position", "Rotation", "Scale", "Visible", "Width", "Height",
		"OccludesLight", "IsVertical" };
	// A hard stop, because the loop below indexes names by the attribute count and would run past
	// its end if there were more attributes.
	ASSERT_EQ(attributes->getAttributeCount(), sizeof(names) / sizeof(names[0]));
	for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
		EXPECT_STREQ(attributes->getAttributeName(i), names[i]);
	EXPECT_EQ(attributes->getAttributeType("Width"), io::EAT_FLOAT);
	EXPECT_EQ(attributes->getAttributeType("IsVertical"), io::EAT_BOOL);
	attributes->drop();

	// Unlike a record, properties go through the size rules, so the width of 0 is stored as 1. The
	// vertical flag has to take effect before the box is derived: upright gives (1/3, 4, 1/3),
	// while the free-turning formula would give (1 + 12) / 6, about 2.17, on each axis.
	writeProperties(billboard, [](io::IAttributes* a) {
		a->setAttribute("Width", 0.0f);
		a->setAttribute("Height", 12.0f);
		a->setAttribute("IsVertical", true);
		a->setAttribute("OccludesLight", true);
		a->setAttribute("Position", core::vector3df(0, 9, 0));
	});
	EXPECT_EQ(billboard->getSize(), core::dimension2df(1, 12));
	EXPECT_TRUE(billboard->isVertical());
	EXPECT_TRUE(billboard->getOccludesLight());
	// The box follows the new size, upright.
	expectBox(billboard->getBoundingBox(), core::vector3df(-1.0f / 3, -4, -1.0f / 3),
		core::vector3df(1.0f / 3, 4, 1.0f / 3), "upright box");
	// Nothing in this test updates the absolute position after the change, so reading the
	// properties has to do it.
	EXPECT_EQ(billboard->getAbsolutePosition(), core::vector3df(0, 9, 0));
}

TEST_F(BillboardNodeTest, FullModeCarriesTheShades)
{
	CVexelBillboardSceneNode* source = addBillboard(core::dimension2df(3, 4));
	source->setID(21);
	source->setColor(video::SColor(0xFF112233), video::SColor(0xFF445566));
	io::SAttributeReadWriteOptions options;
	// This flag switches from the player list to the full one, which adds entries such as Id and
	// the two shades but leaves out IsVertical.
	options.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	source->serializeAttributes(attributes, &options);
	EXPECT_TRUE(attributes->existsAttribute("Id"));
	EXPECT_TRUE(attributes->existsAttribute("AutomaticCulling"));
	EXPECT_EQ(attributes->getAttributeAsColor("Shade_Top"), video::SColor(0xFF112233));
	EXPECT_EQ(attributes->getAttributeAsColor("Shade_Down"), video::SColor(0xFF445566));
	EXPECT_FALSE(attributes->existsAttribute("IsVertical"));

	// Starts as a white 10 by 10 node, so the values checked below can only have come from the
	// attributes.
	CVexelBillboardSceneNode* copy = addBillboard();
	copy->deserializeAttributes(attributes, &options);
	EXPECT_EQ(copy->getID(), 21);
	EXPECT_EQ(copy->getSize(), core::dimension2df(3, 4));
	video::SColor top, bottom;
	copy->getColor(top, bottom);
	EXPECT_EQ(top, video::SColor(0xFF112233));
	EXPECT_EQ(bottom, video::SColor(0xFF445566));
	attributes->drop();
}

TEST_F(BillboardNodeTest, RecordRoundTrip)
{
	CVexelBillboardSceneNode* source = addBillboard(core::dimension2df(7, 3), core::vector3df(1, 2, 3));
	source->setVertical(true);
	source->setOccludesLight(true);
	// A lopsided box that no size produces, so the copy can only have it from the record.
	source->setBoundingBox(core::aabbox3df(-1, -2, -3, 4, 5, 6));
	source->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	source->getMaterial(0).Lighting = false;

	CVexelBillboardSceneNode* copy = dynamic_cast<CVexelBillboardSceneNode*>(roundTrip(source));
	ASSERT_TRUE(copy);
	// Without this, a helper that handed back the source itself would pass the checks that follow.
	ASSERT_NE(copy, source);
	EXPECT_EQ(copy->getSize(), core::dimension2df(7, 3));
	EXPECT_TRUE(copy->isVertical());
	EXPECT_TRUE(copy->getOccludesLight());
	expectBox(copy->getBoundingBox(), core::vector3df(-1, -2, -3), core::vector3df(4, 5, 6), "box");
	EXPECT_EQ(copy->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_FALSE(copy->getMaterial(0).Lighting);
}

TEST_F(BillboardNodeTest, CloneCopiesMaterialAndFlagsButNotColours)
{
	CVexelBillboardSceneNode* source = addBillboard(core::dimension2df(6, 6), core::vector3df(1, 2, 3));
	source->setID(5);
	source->setVertical(true);
	source->setOccludesLight(true);
	source->setColor(video::SColor(0xFF0000FF), video::SColor(0xFFFF0000));
	source->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	CVexelBillboardSceneNode* child = addBillboard();
	// addChild() moves the node from the root to source, so the root's last child after cloning is
	// the clone and not this one.
	source->addChild(child);

	scene::ISceneNode* node = source->clone();
	CVexelBillboardSceneNode* copy = dynamic_cast<CVexelBillboardSceneNode*>(node);
	ASSERT_TRUE(copy);
	EXPECT_EQ(*getRoot()->getChildren().getLast(), node);
	// The parent holds the only reference, so the caller of clone() must not drop the result.
	EXPECT_EQ(node->getReferenceCount(), 1);
	EXPECT_EQ(copy->getID(), 5);
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(copy->getSize(), core::dimension2df(6, 6));
	EXPECT_TRUE(copy->isVertical());
	EXPECT_TRUE(copy->getOccludesLight());
	EXPECT_EQ(copy->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	video::SColor top, bottom;
	copy->getColor(top, bottom);
	// The clone has the constructor's white although the source is blue and red; code that needs
	// the colours has to set them again.
	EXPECT_EQ(top, WHITE);
	EXPECT_EQ(bottom, WHITE);
	EXPECT_EQ(copy->getChildren().size(), 1u);

	// Resizing the copy shows that the two nodes share no size.
	copy->setSize(core::dimension2df(1, 1));
	EXPECT_EQ(source->getSize(), core::dimension2df(6, 6));
}

TEST_F(BillboardNodeTest, MaterialPastTheEndIsScratch)
{
	CVexelBillboardSceneNode* billboard = addBillboard();
	// The node has one material, so index 3 is out of range. The call still returns a reference
	// that can be written to, and the change must not reach material 0.
	video::SMaterial& scratch = billboard->getMaterial(3);
	EXPECT_NE(&scratch, &billboard->getMaterial(0));
	scratch.Lighting = false;
	EXPECT_TRUE(billboard->getMaterial(0).Lighting);
	EXPECT_TRUE(billboard->getMaterial(4).Lighting) << "scratch starts fresh";
}

} // namespace
