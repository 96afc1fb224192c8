// The hotspot node: its record with nested click-setting chunks, its properties, and the screen point
// and rectangle the click test uses.
#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelPanoramaScene.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelHotspotNode.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Writes the fixed fields at the start of a node record. They are written without names, so their
// order has to match what the tree reader expects; swapping two would shift meaning into the wrong
// field. Rotation is zero and scale is one, leaving id and position as the values the tests look
// for.
void writeHeader(CVexelSerializer& w, u32 type, s32 id, const char* name, const core::vector3df& position)
{
	w.writeUInt(type);
	w.writeInt(id);
	w.writeString(name);
	w.writeVector3(position);
	w.writeVector3(core::vector3df(0, 0, 0));
	w.writeVector3(core::vector3df(1, 1, 1));
	w.writeBool(true);
	w.writeInt(1);
}

// Gives each test its own null device. Manager and Root belong to that device, as do the nodes
// attached below Root, so none of them may be used after TearDown.
class HotspotNodeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Root = Manager->getRootSceneNode();
	}
	void TearDown() override { Device->drop(); }

	// The constructor attaches the node to its parent, which holds a reference, so the creation
	// reference is dropped at once. The returned pointer is borrowed and lasts as long as the node
	// stays in the tree.
	CVexelHotspotNode* addHotspot(scene::ISceneNode* parent, s32 id = -1, const core::vector3df& position = core::vector3df())
	{
		CVexelHotspotNode* node = new CVexelHotspotNode(parent, Manager, id, position, Manager->getSceneCollisionManager());
		node->drop();
		return node;
	}

	//! Reads a node tree whose only node is a hotspot with this payload body; the last child of the root.
	CVexelHotspotNode* readHotspot(const std::function<void(CVexelSerializer&)>& payload, bool* atEnd = 0)
	{
		// Builds the smallest complete tree: the tree chunk, a root record, the hotspot record
		// inside it, and the creation chunk with the payload. The four endChunk calls close them
		// from the inside out.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE_TREE);
			w.beginChunk(VEXEL_TAG_NODE);
			// The root record is read into the existing root node and creates none of its own, so
			// the hotspot ends up as a child of Root.
			writeHeader(w, MAKE_IRR_ID('s', 'm', 'g', 'r'), -1, "root", core::vector3df(0, 0, 0));
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, VEXEL_NODE_HOTSPOT, 7, "spot", core::vector3df(1, 2, 3));
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			payload(w);
			w.endChunk();
			w.endChunk();
			w.endChunk();
			w.endChunk();
		});
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		// readNodeTree expects the tree's chunk header to be consumed already, so it is read and
		// checked first.
		EXPECT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_TREE);
		reader->readNodeTree(Root, Manager);
		// Position equals file size only if the reader left each nested chunk at its proper end. A
		// payload that reads too little or too much shows up here.
		if (atEnd)
			*atEnd = reader->getPosition() == reader->getFileSize();
		reader->drop();
		// Checked before getLast, because an empty list has no element to dereference.
		if (Root->getChildren().empty())
		{
			ADD_FAILURE() << "no node created";
			return 0;
		}
		// The cast tells a real hotspot from some other node created for the record.
		CVexelHotspotNode* node = dynamic_cast<CVexelHotspotNode*>(*Root->getChildren().getLast());
		EXPECT_TRUE(node) << "wrong class";
		return node;
	}

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
	scene::ISceneNode* Root = 0;
};

TEST_F(HotspotNodeTest, DefaultsAndRegistration)
{
	CVexelHotspotNode* node = addHotspot(Root);
	EXPECT_EQ(node->getSize(), core::dimension2di(32, 32));
	EXPECT_EQ(node->getBoundingBox().MinEdge, core::vector3df(-1, -1, -1));
	EXPECT_EQ(node->getBoundingBox().MaxEdge, core::vector3df(1, 1, 1));
	// Irrlicht nodes cull by bounding box by default, while a hotspot turns culling off.
	EXPECT_EQ(node->getAutomaticCulling(), static_cast<u32>(scene::EAC_OFF));
	EXPECT_EQ(node->getData().SpotIndex, -1);
	EXPECT_FALSE(node->getData().OpenWebsite || node->getData().GotoScene || node->getData().ExecuteScript);
	EXPECT_EQ(node->getCollisionManager(), Manager->getSceneCollisionManager());
	EXPECT_EQ(node->getType(), static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_HOTSPOT));
	// Cloning is not supported: both forms return null, and the child count below shows that no
	// copy was attached on the way.
	EXPECT_EQ(node->clone(), nullptr);
	EXPECT_EQ(node->clone(Root, Manager), nullptr);
	EXPECT_EQ(Root->getChildren().size(), 1u);

}

//! Records the pass it is rendered in.
class CPassRecordingHotspot : public CVexelHotspotNode
{
public:
	// Passes no collision manager, since these tests only draw.
	CPassRecordingHotspot(scene::ISceneNode* parent, scene::ISceneManager* manager)
		: CVexelHotspotNode(parent, manager, -1, core::vector3df(), 0)
	{
	}
	// Replaces the hotspot's own drawing and notes the pass the scene manager is in at the time of
	// the call.
	void render() override { Passes.push_back(SceneManager->getSceneNodeRenderPass()); }
	// Grows by one entry per render call and is never cleared, so its size is the number of draws
	// so far.
	std::vector<scene::E_SCENE_NODE_RENDER_PASS> Passes;
};

TEST_F(HotspotNodeTest, RendersInTheTransparentPassOnlyWhenVisible)
{
	// The camera stands in front of the hotspot at the origin, so visibility is the only thing
	// that changes between the two frames.
	Manager->addCameraSceneNode(0, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	CPassRecordingHotspot* node = new CPassRecordingHotspot(Root, Manager);
	node->drop();
	Manager->drawAll();
	EXPECT_EQ(node->Passes, std::vector<scene::E_SCENE_NODE_RENDER_PASS>({ scene::ESNRP_TRANSPARENT }));
	// The second frame must add no entry, so the size stays at 1 from the first.
	node->setVisible(false);
	Manager->drawAll();
	EXPECT_EQ(node->Passes.size(), 1u);
}

TEST_F(HotspotNodeTest, ReadsRecordWithSubChunksAndSkipsUnknownOnes)
{
	// The record stores just the texture's name. Registering the texture under that name first
	// lets the reader find it, and the test can then compare pointers.
	video::ITexture* image = Device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "spot.png");
	ASSERT_TRUE(image);
	bool atEnd = false;
	CVexelHotspotNode* node = readHotspot(
		[&](CVexelSerializer& w) {
			// The payload starts with fields that have no tag: the box, then width and height.
			// Tagged chunks follow.
			w.writeBox(core::aabbox3df(-2, -3, -4, 2, 3, 4));
			w.writeInt(40);
			w.writeInt(24);
			// An unknown chunk must be skipped by its length, or the data record after it would be
			// read from the wrong place.
			w.beginChunk(99); // unknown in the payload
			w.writeInt(12345);
			w.endChunk();
			w.beginChunk(VEXEL_TAG_HOTSPOT_3);
			// The data record opens with fixed fields in this order: caption, image name, two
			// position floats, index, note and its flag. The click settings follow as nested
			// chunks.
			w.writeString("Door");
			w.writeString("spot.png");
			w.writeFloat(0.25f);
			w.writeFloat(0.75f);
			w.writeInt(5);
			w.writeString("note");
			w.writeBool(true);
			// The presence of a settings chunk is what switches its flag on; no separate bool is
			// stored. This one sets GotoScene and Scene, the website chunk below sets OpenWebsite
			// with Website and Target, and the script chunk is left out so that ExecuteScript
			// stays false.
			w.beginChunk(VEXEL_TAG_HOTSPOT_4);
			w.writeString("hall");
			w.endChunk();
			w.beginChunk(77); // unknown in the data record
			w.writeString("ignored");
			w.endChunk();
			w.beginChunk(VEXEL_TAG_HOTSPOT_5);
			w.writeString("http://example.org");
			w.writeString("_blank");
			w.endChunk();
			w.endChunk();
		},
		&atEnd);
	ASSERT_TRUE(node);
	EXPECT_TRUE(atEnd);
	EXPECT_EQ(node->getID(), 7);
	EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(node->getBoundingBox().MinEdge, core::vector3df(-2, -3, -4));
	EXPECT_EQ(node->getSize(), core::dimension2di(40, 24));
	const SVexelHotspotData& data = node->getData();
	EXPECT_EQ(data.Caption, "Door");
	EXPECT_EQ(node->getImage(), image);
	EXPECT_EQ(data.SpotPosition, core::vector2df(0.25f, 0.75f));
	EXPECT_EQ(data.SpotIndex, 5);
	EXPECT_EQ(data.Note, "note");
	EXPECT_TRUE(data.NoteFlag);
	EXPECT_TRUE(data.GotoScene);
	EXPECT_EQ(data.Scene, "hall");
	EXPECT_TRUE(data.OpenWebsite);
	EXPECT_EQ(data.Website, "http://example.org");
	EXPECT_EQ(data.Target, "_blank");
	EXPECT_FALSE(data.ExecuteScript);
	EXPECT_EQ(data.Script, "");
}

TEST_F(HotspotNodeTest, TruncatedDataRecordDoesNotCrashOrMisalignTheTree)
{
	bool atEnd = false;
	CVexelHotspotNode* node = readHotspot(
		[&](CVexelSerializer& w) {
			w.writeBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
			w.writeInt(10);
			w.writeInt(11);
			// The record ends after the caption. Reading the missing fields must not run past the
			// chunk, so the caption is kept, no image is set, and the tree still ends where it
			// should.
			w.beginChunk(VEXEL_TAG_HOTSPOT_3);
			w.writeString("cut");
			w.endChunk();
		},
		&atEnd);
	ASSERT_TRUE(node);
	EXPECT_TRUE(atEnd);
	EXPECT_EQ(node->getSize(), core::dimension2di(10, 11));
	EXPECT_EQ(node->getData().Caption, "cut");
	EXPECT_EQ(node->getImage(), nullptr);
}

TEST_F(HotspotNodeTest, PayloadRoundTripForEveryClickSettingCombination)
{
	video::ITexture* image = Device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "spot.png");
	// Bit 1 is the website, bit 2 the scene and bit 4 the script, so mask 5 sets website and
	// script without a scene. Eight values cover the combinations.
	for (u32 mask = 0; mask < 8; ++mask)
	{
		SCOPED_TRACE(mask);
		CVexelHotspotNode* source = addHotspot(Root);
		source->setBoundingBox(core::aabbox3df(-5, -6, -7, 5, 6, 7));
		source->setSize(17, 19);
		SVexelHotspotData data;
		data.SpotPosition = core::vector2df(3, 4);
		data.SpotIndex = 9;
		data.Caption = "caption";
		data.OpenWebsite = (mask & 1) != 0;
		data.GotoScene = (mask & 2) != 0;
		data.ExecuteScript = (mask & 4) != 0;
		data.Website = "site";
		data.Target = "frame";
		data.Script = "run()";
		data.Scene = "next";
		data.Note = "n";
		data.NoteFlag = true;
		source->setData(data);
		source->setImage(image);
		// writeData produces the bare payload with no tree or record header, which is why readData
		// can start at the first byte.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { source->writeData(&w); });

		CVexelHotspotNode* target = addHotspot(Root);
		// Flags whose chunk is absent keep what they were; start from the opposite to see it.
		SVexelHotspotData before;
		// With mask 5 the target starts with GotoScene set and the other two clear. Reading turns
		// website and script on through their chunks and leaves the scene flag alone, so all three
		// end up true.
		before.OpenWebsite = !data.OpenWebsite;
		before.GotoScene = !data.GotoScene;
		before.ExecuteScript = !data.ExecuteScript;
		target->setData(before);
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		target->readData(reader);
		EXPECT_EQ(reader->getPosition(), reader->getFileSize());
		reader->drop();

		EXPECT_EQ(target->getBoundingBox().MaxEdge, core::vector3df(5, 6, 7));
		EXPECT_EQ(target->getSize(), core::dimension2di(17, 19));
		EXPECT_EQ(target->getImage(), image);
		const SVexelHotspotData& got = target->getData();
		EXPECT_EQ(got.Caption, "caption");
		EXPECT_EQ(got.SpotPosition, core::vector2df(3, 4));
		EXPECT_EQ(got.SpotIndex, 9);
		EXPECT_EQ(got.Note, "n");
		EXPECT_TRUE(got.NoteFlag);
		// A set flag travels as its chunk; an unset one writes nothing and so leaves the old value.
		EXPECT_TRUE(got.OpenWebsite == (data.OpenWebsite || before.OpenWebsite));
		EXPECT_TRUE(got.GotoScene == (data.GotoScene || before.GotoScene));
		EXPECT_TRUE(got.ExecuteScript == (data.ExecuteScript || before.ExecuteScript));
		// The strings show whether a chunk was really read. The source always has them filled in,
		// but the target stays empty where the flag was off and the chunk was not written.
		EXPECT_EQ(got.Website, data.OpenWebsite ? "site" : "");
		EXPECT_EQ(got.Target, data.OpenWebsite ? "frame" : "");
		EXPECT_EQ(got.Scene, data.GotoScene ? "next" : "");
		EXPECT_EQ(got.Script, data.ExecuteScript ? "run()" : "");
	}
}

TEST_F(HotspotNodeTest, WriterOrdersScriptThenSceneThenWebsiteChunks)
{
	CVexelHotspotNode* node = addHotspot(Root);
	SVexelHotspotData data;
	// The strings stay empty here; the flags alone decide that the three chunks are written.
	data.OpenWebsite = data.GotoScene = data.ExecuteScript = true;
	node->setData(data);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { node->writeData(&w); });
	io::IReadFile* file = test::createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	file->drop();
	// Steps over the box, width and height so that the chunk loop starts at the first tag.
	reader->readBox();
	reader->readInt();
	reader->readInt();
	std::vector<u16> tags;
	{
		// The loops work on the reader, so this block ends their lifetime before the reader is
		// dropped.
		CVexelChunkLoop outer(reader);
		while (outer.next())
		{
			tags.push_back(outer.getTag());
			// The seven fixed fields have to be consumed in the order they were written, because
			// the nested chunks begin right after them.
			reader->readString();
			reader->readString();
			reader->readFloat();
			reader->readFloat();
			reader->readInt();
			reader->readString();
			reader->readBool();
			// Only the tags are collected. The loop itself moves past the content that was not
			// read.
			CVexelChunkLoop inner(reader);
			while (inner.next())
				tags.push_back(inner.getTag());
		}
	}
	reader->drop();
	const std::vector<u16> expected = { VEXEL_TAG_HOTSPOT_3, VEXEL_TAG_HOTSPOT_6, VEXEL_TAG_HOTSPOT_4,
		VEXEL_TAG_HOTSPOT_5 };
	EXPECT_EQ(tags, expected);
}

TEST_F(HotspotNodeTest, PropertyTableInOrderWithConditionalEntries)
{
	video::ITexture* image = Device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "spot.png");
	struct SCase
	{
		// The flags to set and the property names expected after the common ones, in order.
		bool Website, Scene, Script;
		std::vector<const char*> Names;
	};
	// A detail property appears directly after its switch, and only while the switch is on. That
	// gives 7 names with all switches off, 11 with all on (website adds two, scene and script one
	// each), and 8 with just the scene.
	const SCase cases[] = {
		{ false, false, false,
			{ "Width (pixels)", "Height (pixels)", "Caption", "Image", "OnClick open website", "OnClick goto scene",
				"OnClick execute JScript" } },
		{ true, true, true,
			{ "Width (pixels)", "Height (pixels)", "Caption", "Image", "OnClick open website", "Website", "Target",
				"OnClick goto scene", "Scene", "OnClick execute JScript", "JScript" } },
		{ false, true, false,
			{ "Width (pixels)", "Height (pixels)", "Caption", "Image", "OnClick open website", "OnClick goto scene",
				"Scene", "OnClick execute JScript" } },
	};
	for (const SCase& c : cases)
	{
		CVexelHotspotNode* node = addHotspot(Root);
		node->setSize(50, 60);
		node->setImage(image);
		SVexelHotspotData data;
		data.Caption = "cap";
		data.OpenWebsite = c.Website;
		data.GotoScene = c.Scene;
		data.ExecuteScript = c.Script;
		data.Website = "w";
		data.Target = "t";
		data.Scene = "s";
		data.Script = "j";
		node->setData(data);
		io::IAttributes* out = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(out);
		// What remains after the hotspot's own names is the base node's share. With no switch on,
		// the total is 12: 5 common and 7 of its own.
		const u32 commonCount = out->getAttributeCount() - static_cast<u32>(c.Names.size());
		ASSERT_GE(out->getAttributeCount(), c.Names.size());
		EXPECT_EQ(commonCount, 5u) << "the common five come first";
		for (size_t i = 0; i < c.Names.size(); ++i)
			EXPECT_STREQ(out->getAttributeName(commonCount + static_cast<s32>(i)), c.Names[i]);
		EXPECT_EQ(out->getAttributeAsInt("Width (pixels)"), 50);
		EXPECT_EQ(out->getAttributeAsTexture("Image"), image);

		// Reading it back into a fresh node restores everything written.
		CVexelHotspotNode* copy = addHotspot(Root);
		// A detail whose switch is off was never written, so the copy keeps its empty string
		// although the source holds "w", "s" or "j".
		copy->deserializeAttributes(out);
		EXPECT_EQ(copy->getSize(), core::dimension2di(50, 60));
		EXPECT_EQ(copy->getData().Caption, "cap");
		EXPECT_EQ(copy->getImage(), image);
		EXPECT_EQ(copy->getData().OpenWebsite, c.Website);
		EXPECT_EQ(copy->getData().Website, c.Website ? "w" : "");
		EXPECT_EQ(copy->getData().Scene, c.Scene ? "s" : "");
		EXPECT_EQ(copy->getData().Script, c.Script ? "j" : "");

		// Full mode is not this node's: nothing is written.
		io::IAttributes* full = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		io::SAttributeReadWriteOptions options;
		// With this flag even the five common properties are left out, hence a count of zero.
		options.Flags = 8;
		node->serializeAttributes(full, &options);
		EXPECT_EQ(full->getAttributeCount(), 0u);
		full->drop();
		out->drop();
	}
}

TEST_F(HotspotNodeTest, PropertiesWithoutImageOrWebsiteKeepThem)
{
	video::ITexture* image = Device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "spot.png");
	CVexelHotspotNode* node = addHotspot(Root);
	node->setImage(image);
	SVexelHotspotData data;
	data.Website = "keep";
	data.Target = "keepTarget";
	node->setData(data);
	io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	// The input is partial on purpose. It has no image entry, so the image must stay, and it
	// carries a website text while the switch is off, so that text must be ignored.
	in->addInt("Width (pixels)", 8);
	in->addBool("OnClick open website", false);
	in->addString("Website", "changed");
	node->deserializeAttributes(in);
	in->drop();
	EXPECT_EQ(node->getImage(), image);
	EXPECT_EQ(node->getData().Website, "keep");
	EXPECT_EQ(node->getData().Target, "keepTarget");
	EXPECT_EQ(node->getSize().Width, 8);
}

TEST_F(HotspotNodeTest, ProjectsToScreenAndOffScreenBehindOrWithoutCamera)
{
	CVexelHotspotNode* node = addHotspot(Root);
	// The position returned when a point cannot be projected. It lies far outside the screen, so a
	// click test there cannot hit. The first check has to run before a camera is added.
	const core::position2di off(-10000, -10000);
	EXPECT_EQ(node->projectToScreen(core::vector3df(0, 0, 0)), off);

	scene::ICameraSceneNode* camera = Manager->addCameraSceneNode(0, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	// Drawing a frame brings the camera's matrices up to date before they are used for projection.
	Manager->drawAll();
	const core::dimension2du screen = Device->getVideoDriver()->getScreenSize();
	// The camera looks straight at the origin, so the origin lands in the middle of the screen,
	// with the camera passed in or taken from the scene.
	const core::position2di centre(static_cast<s32>(screen.Width / 2), static_cast<s32>(screen.Height / 2));
	EXPECT_EQ(node->projectToScreen(core::vector3df(0, 0, 0)), centre);
	EXPECT_EQ(node->projectToScreen(core::vector3df(0, 0, 0), camera), centre);
	// Up in the world is up on the screen, right is right.
	const core::position2di upRight = node->projectToScreen(core::vector3df(5, 5, 0));
	EXPECT_GT(upRight.X, centre.X);
	// Screen Y grows downwards, so a higher point has a smaller Y. The last point, at z = -100,
	// lies behind the camera at z = -50 and would otherwise fall on the view axis too.
	EXPECT_LT(upRight.Y, centre.Y);
	// Behind the camera.
	EXPECT_EQ(node->projectToScreen(core::vector3df(0, 0, -100)), off);
}

TEST_F(HotspotNodeTest, PanoramaSceneKeepsNestedHotspots)
{
	// Writing and reading use separate scene managers, so hotspots found later can only come from
	// the bytes.
	scene::ISceneManager* writeManager = Manager->createNewSceneManager(false);
	CVexelPanoramaScene* written = new CVexelPanoramaScene(writeManager);
	{
		scene::ISceneNode* wRoot = writeManager->getRootSceneNode();
		// The ids record the nesting: 1 sits under the root, 2 inside 1, 3 is a plain group under
		// the root, and 4 sits inside that group.
		CVexelHotspotNode* top =
			new CVexelHotspotNode(wRoot, writeManager, 1, core::vector3df(), writeManager->getSceneCollisionManager());
		top->drop();
		CVexelHotspotNode* child =
			new CVexelHotspotNode(top, writeManager, 2, core::vector3df(), writeManager->getSceneCollisionManager());
		child->drop();
		// A group node of ours: only such nodes are written with their children.
		CVexelDummyTransformationSceneNode* empty = new CVexelDummyTransformationSceneNode(wRoot, writeManager, 3);
		empty->drop();
		CVexelHotspotNode* deep =
			new CVexelHotspotNode(empty, writeManager, 4, core::vector3df(), writeManager->getSceneCollisionManager());
		deep->drop();
	}
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { written->writeScene(&w); });
	written->drop();
	writeManager->drop();

	scene::ISceneManager* readManager = Manager->createNewSceneManager(false);
	CVexelPanoramaScene* scene = new CVexelPanoramaScene(readManager);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	file->drop();
	scene->readScene(reader, false);
	reader->drop();
	std::vector<s32> ids;
	// The scene's hotspot list is flat and includes nested hotspots. The group with id 3 is not a
	// hotspot, which leaves 1, 2 and 4.
	for (u32 i = 0; i < scene->getHotspots().size(); ++i)
	{
		EXPECT_TRUE(dynamic_cast<CVexelHotspotNode*>(scene->getHotspots()[i]));
		ids.push_back(scene->getHotspots()[i]->getID());
	}
	// Sorted because the test checks which hotspots were found and not the order they were
	// collected in.
	std::sort(ids.begin(), ids.end());
	EXPECT_EQ(ids, std::vector<s32>({ 1, 2, 4 }));
	scene->drop();
	readManager->drop();
}

} // namespace
