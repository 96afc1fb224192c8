/*
 * Checks a 2D overlay node on a null device: its layout, property table, binary payload, text
 * wrapping, fonts, hover test and cloning. The fixture builds a device, a fake cursor and overlays
 * under the scene root, and the tests then drive a probe subclass that exposes protected helpers
 * and counts renders. State is mostly compared as a whole, either as the text of the property
 * table or as the bytes of the payload. Text, wrapped lines and fonts are produced late, so
 * several tests look at a cache before and after the call that fills it.
 */
#include "CSizedTexture.h"
#include "FontTestSupport.h"
#include "TestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

using namespace irr;

namespace prismora
{
namespace
{

//! Reaches the caches and helpers a derived node (the mobile input) uses.
class COverlayProbe : public CVexel2DOverlayNode
{
public:
	// Passes everything on to the node. The parent takes its own reference during construction,
	// and the creator still holds the first one.
	COverlayProbe(scene::ISceneNode* parent, scene::ISceneManager* manager, gui::IGUIEnvironment* environment,
		gui::ICursorControl* cursor)
		: CVexel2DOverlayNode(parent, manager, 7, core::vector3df(0, 0, 0), environment, cursor)
	{
	}
	using CVexel2DOverlayNode::drawImageRect;
	using CVexel2DOverlayNode::isHovered;
	void setKeepAspectRatio(bool keep) { KeepAspectRatio = keep; }
	void render() override
	{
		// Counted before the base draws, so a test can tell whether a scene pass reached this node
		// at all.
		++Renders;
		CVexel2DOverlayNode::render();
	}
	u32 Renders = 0;

	//! Lays the node out against this viewport instead of the driver's, when its width is not 0.
	core::rect<s32> Viewport = core::rect<s32>(0, 0, 0, 0);
	// Replaces only the viewport and leaves the screen size to the driver. That is how a 400 x 300
	// viewport can be laid out on the 800 x 600 screen without changing the driver.
	bool getScreenGeometry(core::rect<s32>& viewport, core::dimension2d<u32>& screen) const override
	{
		// The base is asked first, so a failure there stays a failure even when a test viewport is
		// set.
		if (!CVexel2DOverlayNode::getScreenGeometry(viewport, screen))
			return false;
		if (Viewport.getWidth() != 0)
			viewport = Viewport;
		return true;
	}
	// The converted text and the text it was converted from. Comparing the two with getText()
	// shows whether the conversion has happened yet.
	const core::stringw& wideText() const { return WideText; }
	const core::stringc& drawnText() const { return DrawnText; }
	s32 wrapWidth() const { return WrapWidth; }
	// Writes the two hover fields directly, bypassing the property reader and therefore its rule
	// that the hover colour takes the background's alpha.
	void setHover(bool animate, bool setBackground)
	{
		HoverAnimate = animate;
		HoverSetBackgroundColor = setBackground;
	}
};

// Owns the device and the cursor. The manager, driver and GUI pointers are borrowed from the
// device and must not be dropped or used after it.
class OverlayTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		test::pinFonts();
		Device = test::createNullDevice();
		Manager = Device->getSceneManager();
		Driver = Device->getVideoDriver();
		Gui = Device->getGUIEnvironment();
		// Has the same size as the null device's screen, so a cursor position given as a fraction
		// lands on the same pixels as the overlay's screen rectangle.
		Cursor = new test::CFakeCursorControl(800, 600);
	}
	void TearDown() override
	{
		Cursor->drop();
		Device->drop();
	}

	// Returns a borrowed pointer: after the drop only the scene holds the node. It stays valid
	// until the node is removed or the device goes, and the caller must not drop it.
	COverlayProbe* addOverlay()
	{
		COverlayProbe* node = new COverlayProbe(Manager->getRootSceneNode(), Manager, Gui, Cursor);
		node->drop();
		return node;
	}

	// Writes the node's properties into a new set, which the caller must drop. The set is a
	// snapshot: entries that appear only after a later change need a fresh call.
	io::IAttributes* properties(const scene::ISceneNode* node, io::SAttributeReadWriteOptions* options = 0)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Driver);
		node->serializeAttributes(attributes, options);
		return attributes;
	}

	//! The player-mode property table as "name=value" lines, for whole-table comparisons.
	std::string table(const scene::ISceneNode* node)
	{
		// Entries are joined in the order the node wrote them, so a changed order fails a
		// comparison just as a changed value does.
		io::IAttributes* attributes = properties(node);
		std::string text;
		for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
			text += std::string(attributes->getAttributeName(i)) + "=" +
				attributes->getAttributeAsString(i).c_str() + "\n";
		attributes->drop();
		return text;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	video::IVideoDriver* Driver;
	gui::IGUIEnvironment* Gui;
	test::CFakeCursorControl* Cursor;
};

// The default starts at half the viewport and takes a sixth of it each way. On 800 x 600 this
// gives x 400 and width 133.3, cut to 133, so the right edge is 533; the height is 100, so the
// bottom is 400. Viewport and screen are the same here, hence equal rectangles.
TEST_F(OverlayTest, DefaultIsAFractionRectangleOfTheViewport)
{
	// The literal rectangles in these tests hold only for this screen size.
	ASSERT_EQ(core::dimension2d<u32>(800, 600), Driver->getScreenSize());
	COverlayProbe* node = addOverlay();
	EXPECT_EQ(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_OVERLAY), node->getType());
	EXPECT_EQ(core::rect<s32>(400, 300, 533, 400), node->computeRect(false));
	EXPECT_EQ(core::rect<s32>(400, 300, 533, 400), node->computeRect(true));
	EXPECT_EQ(scene::EAC_OFF, node->getAutomaticCulling());
	EXPECT_EQ(Gui->getBuiltInFont(), node->getFontObject());
}

// Values holds x, y, width and height, read as pixels or as fractions of the viewport depending on
// Pixels. InViewport is expected from computeRect(false) and OnScreen from computeRect(true).
struct SLayoutCase
{
	bool Pixels;
	f32 Values[4];
	core::rect<s32> Viewport;
	core::rect<s32> InViewport;
	core::rect<s32> OnScreen;
};

TEST_F(OverlayTest, PixelAndFractionLayouts)
{
	// Expected rectangles hold corners, not sizes: x 10 with width 128 ends at 138. For the
	// fractions on a 400 x 300 viewport, x is 0.25 * 400 = 100 and the width 0.5 * 400 = 200, so
	// the right edge is 300; scaling by 800 / 400 then gives 200 to 600 on the screen.
	const SLayoutCase cases[] = {
		{ true, { 10, 20, 128, 64 }, core::rect<s32>(0, 0, 800, 600), core::rect<s32>(10, 20, 138, 84),
			core::rect<s32>(10, 20, 138, 84) },
		// A half-size viewport: pixel rectangles double on the screen.
		{ true, { 10, 20, 128, 64 }, core::rect<s32>(0, 0, 400, 300), core::rect<s32>(10, 20, 138, 84),
			core::rect<s32>(20, 40, 276, 168) },
		{ false, { 0.25f, 0.5f, 0.5f, 0.25f }, core::rect<s32>(0, 0, 800, 600), core::rect<s32>(200, 300, 600, 450),
			core::rect<s32>(200, 300, 600, 450) },
		{ false, { 0.25f, 0.5f, 0.5f, 0.25f }, core::rect<s32>(0, 0, 400, 300), core::rect<s32>(100, 150, 300, 225),
			core::rect<s32>(200, 300, 600, 450) },
		// Fractions truncate to viewport pixels first (266.6 -> 266, 99.9 -> 99), then scale to the screen.
		{ false, { 0.3333f, 0.3333f, 0.3333f, 0.3333f }, core::rect<s32>(0, 0, 800, 300),
			core::rect<s32>(266, 99, 532, 198), core::rect<s32>(266, 198, 532, 396) },
	};
	// One node runs through all cases, so each setter must also replace the mode and values left
	// by the case before.
	COverlayProbe* node = addOverlay();
	for (const SLayoutCase& c : cases)
	{
		node->Viewport = c.Viewport;
		if (c.Pixels)
			node->setPixelRect(static_cast<s32>(c.Values[0]), static_cast<s32>(c.Values[1]),
				static_cast<s32>(c.Values[2]), static_cast<s32>(c.Values[3]));
		else
			node->setFractionRect(c.Values[0], c.Values[1], c.Values[2], c.Values[3]);
		EXPECT_EQ(c.InViewport, node->computeRect(false)) << c.Values[0] << " viewport " << c.Viewport.getWidth();
		EXPECT_EQ(c.OnScreen, node->computeRect(true)) << c.Values[0] << " viewport " << c.Viewport.getWidth();
	}
}

// Reading a mode that differs from the node's own converts the current rectangle and does not take
// coordinates from the set. Coordinates are taken only by a read whose mode already matches, which
// is why each change here is a separate write and read.
TEST_F(OverlayTest, ChangingThePositionModeKeepsTheRectangle)
{
	COverlayProbe* node = addOverlay();
	io::IAttributes* attributes = properties(node);
	// The set still carries only percent entries, so the pixel values have to come from the node's
	// present layout: 400, 300, 133 and 100.
	attributes->setAttribute("Position Mode", "absolute (pixels)");
	node->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_TRUE(node->isPixelMode());
	EXPECT_EQ(core::rect<s32>(400, 300, 533, 400), node->computeRect(false));

	attributes = properties(node);
	EXPECT_EQ(400, attributes->getAttributeAsInt("Pos X (pixels)"));
	EXPECT_EQ(133, attributes->getAttributeAsInt("Width (pixels)"));
	// The mode matches now, so the new width is taken: 400 + 200 puts the right edge at 600.
	attributes->setAttribute("Width (pixels)", 200);
	node->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_EQ(core::rect<s32>(400, 300, 600, 400), node->computeRect(false));

	attributes = properties(node);
	attributes->setAttribute("Position Mode", "relative (percent)");
	node->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_FALSE(node->isPixelMode());
	// A new set is needed because the old one was written in pixel mode and has no percent
	// entries. The values come from the converted rectangle: 400 / 800 is 50 percent and 200 / 800
	// is 25 percent.
	attributes = properties(node);
	EXPECT_FLOAT_EQ(50.0f, attributes->getAttributeAsFloat("Pos X (percent)"));
	EXPECT_FLOAT_EQ(25.0f, attributes->getAttributeAsFloat("Width (percent)"));
	attributes->drop();
	EXPECT_EQ(core::rect<s32>(400, 300, 600, 400), node->computeRect(false));
}

TEST_F(OverlayTest, PropertyTableOfADefaultOverlay)
{
	COverlayProbe* node = addOverlay();
	node->setName("hud");
	// Entries that depend on a switch are left out while it is off: no text or font entries
	// without Draw Text, no hover entries without OnHover Animate, and no Keep Aspect Ratio
	// without an image. Adding a property changes this literal.
	EXPECT_EQ("Name=hud\nVisible=true\nPosition Mode=relative (percent)\nPos X (percent)=50.000000\n"
			  "Pos Y (percent)=50.000000\nWidth (percent)=16.666668\nHeight (percent)=16.666668\n"
			  "Draw Background=true\nBackground Color=128, 128, 128, 128\nAlpha=128\nImage=0\nDraw Text=false\n"
			  "OnHover Animate=false\n",
		table(node));
	// With the full-attributes flag the node must write nothing at all, not even the name.
	io::IAttributes* full = Device->getFileSystem()->createEmptyAttributes(Driver);
	io::SAttributeReadWriteOptions options;
	options.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	node->serializeAttributes(full, &options);
	EXPECT_EQ(0u, full->getAttributeCount());
	full->drop();
}

TEST_F(OverlayTest, PropertiesRoundTripThroughAnotherOverlay)
{
	COverlayProbe* source = addOverlay();
	source->setName("button");
	// Position and size, so the corners checked at the end are 5 + 70 = 75 and 6 + 80 = 86.
	source->setPixelRect(5, 6, 70, 80);
	source->setBackgroundColor(video::SColor(0x40102030));
	source->setDrawText(true);
	source->setText("Start");
	source->setAlignment(VEXEL_OVERLAY_TOP_LEFT);
	source->setTextColor(video::SColor(0xFF112233));
	source->setHover(true, true);
	io::IAttributes* attributes = properties(source);
	COverlayProbe* target = addOverlay();
	// The first read only switches the target to pixels (converting its own rectangle); the second
	// reads the values.
	target->deserializeAttributes(attributes);
	target->deserializeAttributes(attributes);
	// Read back, the hover background takes the background's alpha.
	source->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_EQ(table(source), table(target));
	attributes = properties(target);
	// The alpha 0x40 comes from the background colour set above; only the C8C8C8 part belongs to
	// the hover colour.
	EXPECT_EQ(video::SColor(0x40C8C8C8), attributes->getAttributeAsColor("OnHover BackgroundColor"));
	attributes->drop();
	EXPECT_EQ(core::rect<s32>(5, 6, 75, 86), target->computeRect(false));
}

// Follows one node through a chain of writes in which later expectations build on earlier ones, so
// the order of the blocks matters.
TEST_F(OverlayTest, PropertyWriteRules)
{
	COverlayProbe* node = addOverlay();
	node->setDrawText(true);
	io::IAttributes* attributes = properties(node);
	// The property shows the description without its "#fnt_" start. Reading puts that start back
	// and cuts trailing white space, as the Bold description further down shows.
	EXPECT_STREQ("10;Default;Arial;Normal;Normal;False", attributes->getAttributeAsString("Font").c_str());
	EXPECT_STREQ("center", attributes->getAttributeAsEnumeration("Alignment"));

	// Pairs of written and expected alpha; values are clamped to 0 to 255. The set also holds the
	// background colour with its old alpha, so Alpha has to win over it. The last pair leaves 77
	// in the node, which the hover check below needs.
	const s32 alphas[][2] = { { 300, 255 }, { -5, 0 }, { 77, 77 } };
	for (const auto& alpha : alphas)
	{
		attributes->setAttribute("Alpha", alpha[0]);
		node->deserializeAttributes(attributes);
		EXPECT_EQ(static_cast<u32>(alpha[1]), node->getBackgroundColor().getAlpha()) << alpha[0];
	}

	// The set still says "center", but a line break in the text switches the node to multi-line
	// alignment.
	attributes->setAttribute("Text", "first\nsecond");
	attributes->setAttribute("TextColor", video::SColor(0x10203040));
	attributes->setAttribute("Font", "12;Default;Arial;Normal;Bold;False \t\r\n");
	node->deserializeAttributes(attributes);
	EXPECT_EQ(VEXEL_OVERLAY_MULTILINE, node->getAlignment());
	EXPECT_STREQ("#fnt_12;Default;Arial;Normal;Bold;False", node->getFontDescription().c_str());
	attributes->drop();
	attributes = properties(node);
	// Text is always read as opaque: the written alpha 0x10 becomes 0xFF while the colour part
	// stays.
	EXPECT_EQ(video::SColor(0xFF203040), attributes->getAttributeAsColor("TextColor"));
	EXPECT_STREQ("12;Default;Arial;Normal;Bold;False", attributes->getAttributeAsString("Font").c_str());
	// The font of the new description was rendered, since text is drawn.
	EXPECT_NE(Gui->getBuiltInFont(), node->getFontObject());

	// Hover background keeps the background's alpha; an absent hover image clears it.
	attributes->setAttribute("OnHover Animate", true);
	node->deserializeAttributes(attributes);
	attributes->drop();
	// Written again because the hover entries exist only once OnHover Animate is on in the node.
	attributes = properties(node);
	EXPECT_FALSE(attributes->getAttributeAsBool("OnHover Set BackgroundColor")) << "absent reads as false";
	attributes->setAttribute("OnHover Set BackgroundColor", true);
	attributes->setAttribute("OnHover BackgroundColor", video::SColor(0xFF0000FF));
	node->deserializeAttributes(attributes);
	attributes->drop();
	attributes = properties(node);
	// 0x4D is 77, the alpha left by the last pair of the clamping loop; the 0xFF written with the
	// colour is discarded.
	EXPECT_EQ(video::SColor(0x4D0000FF), attributes->getAttributeAsColor("OnHover BackgroundColor"));
	EXPECT_FALSE(attributes->existsAttribute("OnHover Image"));
	attributes->drop();
}

TEST_F(OverlayTest, ImagePropertiesAndHeldTextures)
{
	video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(4, 2));
	video::ITexture* texture = Driver->addTexture("pic.png", image);
	// The driver keeps the texture, so only the image's creation reference is ours to give up.
	image->drop();
	COverlayProbe* node = addOverlay();
	io::IAttributes* attributes = properties(node);
	EXPECT_FALSE(attributes->existsAttribute("Keep Aspect Ratio"));
	attributes->drop();
	// Irrlicht 1.8.5 cannot change an existing texture attribute's texture: a new set carries it.
	attributes = Device->getFileSystem()->createEmptyAttributes(Driver);
	// A bool missing from an attribute set reads as false, so a set built by hand has to name the
	// ones that should stay on.
	attributes->addBool("Visible", true);
	attributes->addTexture("Image", texture);
	attributes->addBool("Keep Aspect Ratio", true);
	node->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_EQ(texture, node->getImage());
	attributes = properties(node);
	EXPECT_TRUE(attributes->existsAttribute("Keep Aspect Ratio"));
	attributes->drop();
	// Counted while the node holds the texture: clearing the image must give back exactly one
	// reference.
	const s32 count = texture->getReferenceCount();
	node->setImage(0);
	EXPECT_EQ(count - 1, texture->getReferenceCount());
}

using test::CSizedTexture;

TEST_F(OverlayTest, KeepAspectRatioFitsTheImageAtTheTopLeft)
{
	struct SAspectCase
	{
		u32 ImageWidth, ImageHeight;
		core::rect<s32> Layout;
		core::rect<s32> Expected;
	};
	// The height needed at full width is width * image height / image width. For 4 x 2 that is 133
	// * 2 / 4 = 66.5, which fits into 100. For 2 x 4 it is 266, too tall, so the width shrinks to
	// 133 * 100 / 266 = 50 and the right edge is 450.
	const SAspectCase cases[] = {
		// Wide image: full width, the height its proportions need (66.5 -> 66).
		{ 4, 2, core::rect<s32>(400, 300, 533, 400), core::rect<s32>(400, 300, 533, 366) },
		// Tall image: shrunk by the layout's height / the needed height.
		{ 2, 4, core::rect<s32>(400, 300, 533, 400), core::rect<s32>(400, 300, 450, 400) },
		// An empty layout or image draws nothing and keeps the layout.
		{ 0, 4, core::rect<s32>(400, 300, 533, 400), core::rect<s32>(400, 300, 533, 400) },
		{ 2, 4, core::rect<s32>(400, 300, 400, 400), core::rect<s32>(400, 300, 400, 400) },
	};
	COverlayProbe* node = addOverlay();
	node->setKeepAspectRatio(true);
	for (const SAspectCase& c : cases)
	{
		CSizedTexture* texture = new CSizedTexture(core::dimension2d<u32>(c.ImageWidth, c.ImageHeight));
		node->setImage(texture);
		// The node holds its own reference from setImage(), so the texture lives until the image
		// is cleared at the end of the pass.
		texture->drop();
		core::rect<s32> layout = c.Layout;
		// The second argument is read and written: it goes in as the layout and comes back as the
		// rectangle the image really covers. A copy is passed so that the case table stays intact.
		node->drawImageRect(c.Layout, layout, false);
		EXPECT_EQ(c.Expected, layout) << c.ImageWidth << "x" << c.ImageHeight << " into " << c.Layout.getWidth();
		node->setImage(0);
	}
}

// Runs the node's writeData() against a serializer and returns the bytes, so two nodes can be
// compared by everything they save.
std::vector<u8> payloadOf(const CVexel2DOverlayNode* node)
{
	return test::writeBytes([node](CVexelSerializer& writer) { node->writeData(&writer); });
}

TEST_F(OverlayTest, PayloadRoundTrip)
{
	COverlayProbe* source = addOverlay();
	const std::vector<u8> defaults = payloadOf(source);
	// reserved, bool, 4 floats, bool, colour, 2 empty strings, 2 bools, byte, 2 strings, colour, bools...
	EXPECT_EQ(4u + 1 + 16 + 1 + 4 + 4 + 4 + 1 + 1 + 1 + 4 + (4 + 41) + 4 + 1 + 1 + 4 + 1 + 4 + 1, defaults.size());

	source->setPixelRect(-3, 4, 50, 60);
	source->setDrawText(true);
	// The literal is split before the "e" because a hex escape would otherwise swallow it as
	// another digit.
	source->setText("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
	source->setAlignment(VEXEL_OVERLAY_MULTILINE);
	source->setHover(true, false);
	const std::vector<u8> bytes = payloadOf(source);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	file->drop();
	COverlayProbe* target = addOverlay();
	target->readData(reader);
	// Reading must stop exactly where writing did. A reader that takes too little or too much
	// would shift whatever follows the payload.
	EXPECT_EQ(static_cast<s64>(bytes.size()), reader->getPosition());
	reader->drop();
	EXPECT_EQ(bytes, payloadOf(target));
	EXPECT_EQ(table(source), table(target));
	// Text drawn after reading: the font was loaded.
	EXPECT_NE(Gui->getBuiltInFont(), target->getFontObject());
}

// There is nothing to assert: the test passes if each shortened payload, starting with an empty
// one, is read without a crash. Steps of 7 bytes make the cuts fall both between and inside
// fields.
TEST_F(OverlayTest, TruncatedPayloadDoesNotCrash)
{
	COverlayProbe* source = addOverlay();
	source->setDrawText(true);
	source->setText("abc");
	std::vector<u8> bytes = payloadOf(source);
	for (size_t cut = 0; cut < bytes.size(); cut += 7)
	{
		const std::vector<u8> part(bytes.begin(), bytes.begin() + cut);
		io::IReadFile* file = test::createReadFile(Device, part);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		COverlayProbe* target = addOverlay();
		target->readData(reader);
		reader->drop();
		// Only the parent held the node, so this destroys it before the next cut.
		target->remove();
	}
}

TEST_F(OverlayTest, AlignmentOutsideTheTableIsKeptAndHarmless)
{
	COverlayProbe* node = addOverlay();
	node->setDrawText(true);
	node->setText("x");
	const s32 alignments[] = { 7, -3, 127 };
	for (const s32 alignment : alignments)
	{
		node->setAlignment(alignment);
		io::IAttributes* attributes = properties(node);
		// An alignment without a name is written as an empty string. Reading that string back must
		// leave the number alone, and drawing must cope with it.
		EXPECT_STREQ("", attributes->getAttributeAsString("Alignment").c_str()) << alignment;
		node->deserializeAttributes(attributes);
		attributes->drop();
		EXPECT_EQ(alignment, node->getAlignment());
		node->render();
	}
}

// The header's id and position must arrive in the node, and Payload must be set so that a reader
// can go on to fill the node.
TEST_F(OverlayTest, FactoryRowCreatesAnOverlay)
{
	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(VEXEL_NODE_2D_OVERLAY);
	ASSERT_NE(nullptr, entry);
	EXPECT_EQ(VEXEL_POSITION_PASSED, entry->Position);
	SVexelNodeHeader header;
	header.Type = VEXEL_NODE_2D_OVERLAY;
	header.Id = 42;
	header.Position = core::vector3df(1, 2, 3);
	SVexelCreatedNode created = CVexelNodeFactory::create(Manager->getRootSceneNode(), Manager, header, 0);
	ASSERT_NE(nullptr, created.Node);
	EXPECT_EQ(42, created.Node->getID());
	EXPECT_EQ(core::vector3df(1, 2, 3), created.Node->getPosition());
	EXPECT_NE(nullptr, created.Payload);
	// The factory hands over one reference besides the parent's; the node itself stays in the
	// scene.
	created.Node->drop();
}

TEST_F(OverlayTest, Utf8TextIsConvertedAtTheNextDraw)
{
	COverlayProbe* node = addOverlay();
	node->setDrawText(true);
	node->setText("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
	// A null text is ignored: the draw below still shows the text set before it.
	node->setText(0);
	EXPECT_EQ(0u, node->wideText().size()) << "setText only replaces the text";
	node->render();
	EXPECT_TRUE(node->wideText() == core::stringw(L"Gr\u00fc\u00dfe \u20ac"));
	EXPECT_STREQ(node->getText().c_str(), node->drawnText().c_str());
	// Text from a Western 8-bit script is no UTF-8: its bytes show as Latin-1.
	node->setText("Gr\xFC\xDF" "e");
	// 0xFC cannot start a valid UTF-8 sequence, so the whole text falls back to one character per
	// byte: 0xFC becomes u00fc and 0xDF becomes u00df.
	node->render();
	EXPECT_TRUE(node->wideText() == core::stringw(L"Gr\u00fc\u00dfe"));
}

TEST_F(OverlayTest, WrapsWordsToTheWidth)
{
	COverlayProbe* node = addOverlay();
	gui::IGUIFont* font = node->getFontObject();
	ASSERT_NE(nullptr, font);
	// Measured from the font in use instead of written as pixels, so the cases do not depend on
	// its glyph widths.
	const s32 word = static_cast<s32>(font->getDimension(L"aaaa").Width);
	const s32 space = static_cast<s32>(font->getDimension(L" ").Width);
	// Room for two words and a space, not three: limit = width - 6.
	const s32 width = 2 * word + space + 6;

	struct SWrapCase
	{
		const c8* Text;
		std::vector<std::wstring> Lines;
		std::vector<s32> Starts;
	};
	// Starts are character positions in the text. In the first case the third word begins at 5 + 5
	// = 10. A "\r\n" pair counts as one character, so the next line starts at 5, not 6. A word
	// wider than the limit first closes the empty line before it, which gives two lines starting
	// at 0; it is not split, and "x" follows at 17.
	const SWrapCase cases[] = {
		{ "aaaa aaaa aaaa", { L"aaaa aaaa", L"aaaa" }, { 0, 10 } },
		{ "aaaa\r\naaaa", { L"aaaa", L"aaaa" }, { 0, 5 } },
		{ "aaaa\n\naaaa", { L"aaaa", L"", L"aaaa" }, { 0, 5, 6 } },
		{ "aaaaaaaaaaaaaaaa x", { L"", L"aaaaaaaaaaaaaaaa", L"x" }, { 0, 0, 17 } },
		{ "", { L"" }, { 0 } },
	};
	for (const SWrapCase& c : cases)
	{
		node->setText(c.Text);
		// No draw happens in between, so wrapping has to work from the text just set and not from
		// lines of the previous case.
		node->wrapText(width);
		EXPECT_EQ(width, node->wrapWidth());
		ASSERT_EQ(c.Lines.size(), node->getLines().size()) << c.Text;
		for (u32 i = 0; i < c.Lines.size(); ++i)
		{
			EXPECT_TRUE(node->getLines()[i] == core::stringw(c.Lines[i].c_str())) << c.Text << " line " << i;
			EXPECT_EQ(c.Starts[i], node->getLineStarts()[i]) << c.Text << " line " << i;
		}
	}
}

TEST_F(OverlayTest, HoverUsesTheScreenRectangleWithItsEdges)
{
	COverlayProbe* node = addOverlay();
	const core::rect<s32> screen = node->computeRect(true);
	// This point is inside the rectangle, so the false below can only come from the hover switch.
	Cursor->setPosition(400, 300);
	EXPECT_FALSE(node->isHovered(screen)) << "hover effects off";
	node->setHover(true, false);
	struct SCursorCase
	{
		f32 X, Y;
		bool Inside;
	};
	// The rectangle runs from 400, 300 to 533, 400 and both corners count as inside. The two
	// misses fail on one axis each: 0.499 * 800 is just left of 400, and 0.67 * 600 = 402 is just
	// below 400.
	const SCursorCase cases[] = { { 0.5f, 0.5f, true }, { 533.0f / 800, 400.0f / 600, true },
		{ 0.499f, 0.6f, false }, { 0.6f, 0.67f, false } };
	for (const SCursorCase& c : cases)
	{
		Cursor->moveTo(c.X, c.Y);
		EXPECT_EQ(c.Inside, node->isHovered(screen)) << c.X << "," << c.Y;
	}
}

// The child is registered through its parent, so hiding the parent must stop both counters.
TEST_F(OverlayTest, RegistersInTheOverlayPassOnlyWhenVisible)
{
	COverlayProbe* node = addOverlay();
	COverlayProbe* child = new COverlayProbe(node, Manager, Gui, Cursor);
	child->drop();
	CSceneManagerExtension* extension = CSceneManagerExtension::get(Manager);
	ASSERT_NE(nullptr, extension);
	// Outside a frame nothing is registered.
	node->OnRegisterSceneNode();
	EXPECT_EQ(0u, node->Renders);
	extension->drawScene();
	EXPECT_EQ(1u, node->Renders);
	EXPECT_EQ(1u, child->Renders);
	node->setVisible(false);
	extension->drawScene();
	EXPECT_EQ(1u, node->Renders);
	EXPECT_EQ(1u, child->Renders) << "a hidden overlay hides its children";
}

TEST_F(OverlayTest, SharesOneFontPerDescription)
{
	COverlayProbe* first = addOverlay();
	COverlayProbe* second = addOverlay();
	first->setDrawText(true);
	second->setDrawText(true);
	// Each rendered font adds one texture to the driver, so the texture count shows when a font is
	// really made and when it is shared.
	const u32 before = Driver->getTextureCount();
	first->setFontDescription("#fnt_11;Default;Arial;Normal;Normal;False");
	// Made when first needed, not when asked for.
	EXPECT_TRUE(first->isFontPending());
	EXPECT_EQ(before, Driver->getTextureCount());
	EXPECT_NE(Gui->getBuiltInFont(), first->getFontObject());
	EXPECT_FALSE(first->isFontPending());
	const u32 textures = Driver->getTextureCount();
	EXPECT_EQ(before + 1, textures);
	second->setFontDescription("#fnt_11;Default;Arial;Normal;Normal;False");
	EXPECT_EQ(first->getFontObject(), second->getFontObject());
	EXPECT_NE(Gui->getBuiltInFont(), first->getFontObject());
	EXPECT_EQ(textures, Driver->getTextureCount());
	// A description that gives no font keeps the old one.
	gui::IGUIFont* kept = first->getFontObject();
	// Asking for the font is what tries the description; when that fails, the font in use must
	// survive.
	first->setFontDescription("#fnt_11;broken");
	EXPECT_EQ(kept, first->getFontObject());
}

// A font is made when text is first drawn with it: an overlay that is never drawn renders none, and the
// description asked for is the one made even when the field changed without asking again.
TEST_F(OverlayTest, FontIsMadeAtTheFirstDraw)
{
	COverlayProbe* drawn = addOverlay();
	COverlayProbe* hidden = addOverlay();
	for (COverlayProbe* node : { drawn, hidden })
	{
		// Both overlays get the same settings and differ only in visibility, so the single new
		// texture must come from the drawn one.
		node->setPixelRect(0, 0, 200, 50);
		node->setDrawText(true);
		node->setText("text");
		node->setFontDescription("#fnt_13;Default;Arial;Normal;Bold;False");
	}
	hidden->setVisible(false);
	const u32 textures = Driver->getTextureCount();
	CSceneManagerExtension* extension = CSceneManagerExtension::get(Manager);
	ASSERT_NE(nullptr, extension);
	Driver->beginScene();
	extension->drawScene();
	Driver->endScene();
	EXPECT_EQ(1u, drawn->Renders);
	EXPECT_EQ(0u, hidden->Renders);
	EXPECT_FALSE(drawn->isFontPending());
	EXPECT_TRUE(hidden->isFontPending());
	EXPECT_EQ(textures + 1, Driver->getTextureCount());
	// The font's texture is registered under the description in lower case.
	EXPECT_NE(nullptr, Driver->findTexture("#fnt_13;default;arial;normal;bold;false"));
}

TEST_F(OverlayTest, CloneCopiesFieldsButNotCaches)
{
	COverlayProbe* source = addOverlay();
	source->setName("original");
	source->setPixelRect(1, 2, 3, 4);
	source->setDrawText(true);
	source->setText("line one\nline two");
	source->setAlignment(VEXEL_OVERLAY_MULTILINE);
	source->setHover(true, false);
	// Fills the line cache of the source, so that the empty cache checked in the copy means
	// something.
	source->wrapText(200);
	scene::ISceneNode* child = Manager->addEmptySceneNode(source);
	child->setName("child");
	scene::ISceneNode* copy = source->clone();
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(source->getParent(), copy->getParent());
	EXPECT_EQ(source->getType(), copy->getType());
	// The table includes the name, so the copy must carry "original" as well.
	EXPECT_EQ(table(source), table(copy));
	// The probe does not override clone(), so the copy may be used only as the base class.
	CVexel2DOverlayNode* overlay = static_cast<CVexel2DOverlayNode*>(copy);
	EXPECT_EQ(source->getFontObject(), overlay->getFontObject());
	EXPECT_EQ(0u, overlay->getLines().size());
	// The child is copied too, not moved: each of the two nodes ends with one.
	EXPECT_EQ(1u, copy->getChildren().size());
	EXPECT_EQ(1u, source->getChildren().size());
	EXPECT_EQ(1, copy->getReferenceCount()) << "only the parent holds the copy";
}

} // namespace
} // namespace prismora
