/*
 * Checks how node trees are read by writing chunk streams by hand with CVexelSerializer, passing
 * them through CVexelDeserializer and examining the nodes, behaviors and metadata that result.
 * readTree() wraps a test's records in one tree chunk, reads them into the fixture's scene manager
 * and verifies a marker behind the chunk, so a reader that stops too early or too late fails there
 * too. Records nest: a node chunk opens with the fields of writeHeader(), and creation, behavior,
 * metadata and child chunks follow in the order under test. The outermost record describes the
 * root that already exists; only records below it can create nodes.
 */
#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelMetaDataEntryRoomMesh.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;
using namespace prismora;

namespace
{

// A code that no node class answers to. It also serves for the root records, since their type
// creates nothing.
const u32 UNKNOWN_TYPE = MAKE_IRR_ID('z', 'z', 'z', 'z');

// The fields have no tags or lengths of their own, so their order and types must match what the
// reader expects; one left out would shift all that follow. Tests compare nodes with the fixed
// values here: id 7, position (1,2,3) and scale (2,2,2).
void writeHeader(CVexelSerializer& w, u32 type, const char* name, bool visible = true, s32 culling = 1)
{
	w.writeUInt(type);
	w.writeInt(7);
	w.writeString(name);
	w.writeVector3(core::vector3df(1, 2, 3));
	w.writeVector3(core::vector3df(0, 90, 0));
	w.writeVector3(core::vector3df(2, 2, 2));
	w.writeBool(visible);
	w.writeInt(culling);
}

class NodeTreeReaderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager()->createNewSceneManager(false);
	}
	void TearDown() override
	{
		Manager->drop();
		Device->drop();
	}
	//! Reads a node tree chunk whose records the body writes.
	void readTree(const std::function<void(CVexelSerializer&)>& body)
	{
		// The body runs between beginChunk and endChunk, so whatever it writes counts towards the
		// tree chunk. Chunks that it opens it must also close.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE_TREE);
			body(w);
			w.endChunk();
			w.writeUInt(0xA5A5A5A5); // after the tree: must not be touched by the reader
		});
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		EXPECT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_TREE);
		reader->readNodeTree(Manager->getRootSceneNode(), Manager);
		// The marker is four bytes long, so the reader has to stand exactly that far from the end,
		// even when records were skipped.
		EXPECT_EQ(reader->getPosition(), reader->getFileSize() - 4);
		EXPECT_EQ(reader->readUInt(), 0xA5A5A5A5u);
		reader->drop();
	}

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
};

TEST_F(NodeTreeReaderTest, RootRecordNamesTheRootAndSetsAmbientLight)
{
	readTree([](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		// Hidden and culling 0 differ from what the other tests write, so the checks below show
		// that both fields were really applied.
		writeHeader(w, UNKNOWN_TYPE, "root", false, 0);
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		w.writeColorf(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
		w.endChunk();
		w.endChunk();
	});
	scene::ISceneNode* root = Manager->getRootSceneNode();
	EXPECT_STREQ(root->getName(), "root");
	EXPECT_FALSE(root->isVisible());
	EXPECT_EQ(root->getAutomaticCulling(), static_cast<u32>(scene::EAC_OFF));
	// Id, position, rotation and scale are not applied to the root.
	EXPECT_EQ(root->getPosition(), core::vector3df(0, 0, 0));
	EXPECT_EQ(root->getScale(), core::vector3df(1, 1, 1));
	EXPECT_FLOAT_EQ(Manager->getAmbientLight().g, 0.5f);
}

TEST_F(NodeTreeReaderTest, RootRecordWithoutCreationChunkKeepsTheAmbientLight)
{
	// A value set beforehand makes it visible if the reader put a default in place of the missing
	// colour.
	Manager->setAmbientLight(video::SColorf(0.1f, 0.1f, 0.1f, 1));
	readTree([](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "only named");
		w.endChunk();
	});
	EXPECT_STREQ(Manager->getRootSceneNode()->getName(), "only named");
	EXPECT_FLOAT_EQ(Manager->getAmbientLight().r, 0.1f);
}

TEST_F(NodeTreeReaderTest, UnknownCodesBelowTheRootCreateNothingAndTheReadingGoesOn)
{
	// An unknown child with materials, a behavior and a grandchild, then a root behavior of an unknown id,
	// then unknown chunks: all skipped without misaligning the rest.
	readTree([](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "root");
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "child");
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		w.writeInt(12345);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_MATERIAL);
		w.writeInt(0);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_BEHAVIOR);
		w.writeInt(100);
		w.writeFloat(1.0f);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "grandchild");
		w.endChunk();
		w.endChunk();
		// The same holds for behaviors directly on the root: ids without a behavior, a negative
		// one included, are passed over by chunk length.
		for (s32 id : { 99, 117, -1 })
		{
			w.beginChunk(VEXEL_TAG_BEHAVIOR);
			w.writeInt(id);
			w.writeInt(0);
			w.endChunk();
		}
		// An unknown tag inside the root record, and another one further down beside that record,
		// cover both levels at which chunks are read.
		w.beginChunk(4242);
		w.endChunk();
		w.endChunk();
		w.beginChunk(4243);
		w.writeInt(1);
		w.endChunk();
	});
	EXPECT_TRUE(Manager->getRootSceneNode()->getChildren().empty());
	u32 behaviors = 0;
	const core::list<scene::ISceneNodeAnimator*>& animators = Manager->getRootSceneNode()->getAnimators();
	// The root's animator list can also hold an animator of the extension type, which does not
	// come from the file. It is left out of the count.
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if ((*it)->getType() != PRISMORA_SCENE_EXTENSION_TYPE)
			++behaviors;
	EXPECT_EQ(behaviors, 0u);
}

TEST_F(NodeTreeReaderTest, DeepNestingIsBounded)
{
	// Fifty levels more than the reader accepts. The outermost record must still be applied, and
	// the marker check in readTree() shows that the levels beyond the limit were skipped as a
	// whole.
	const u32 depth = CVexelDeserializer::MAX_NODE_DEPTH + 50;
	readTree([&](CVexelSerializer& w) {
		for (u32 i = 0; i < depth; ++i)
		{
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, UNKNOWN_TYPE, "n");
		}
		for (u32 i = 0; i < depth; ++i)
			w.endChunk();
	});
	EXPECT_STREQ(Manager->getRootSceneNode()->getName(), "n");
}

//! The payload of a mesh node without a mesh, as the class itself writes it.
void writeEmptyMeshPayload(scene::ISceneManager* manager, CVexelSerializer& w)
{
	// Letting the class write its own payload keeps the tests in step with its format. The node
	// has no parent, so it never enters the tree and the drop releases it.
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, 0, manager, -1);
	node->writeData(&w);
	node->drop();
}

// Writes one metadata chunk with a single entry in it: the entry's type, then its data. The grid
// width serves as a mark by which a test recognises which of several chunks was read.
void writeRoomMeshMetadata(CVexelSerializer& w, s32 gridWidth)
{
	w.beginChunk(VEXEL_TAG_METADATA);
	CVexelMetaDataEntryRoomMesh* entry = new CVexelMetaDataEntryRoomMesh();
	entry->setGridSize(gridWidth, 1);
	w.beginChunk(VEXEL_TAG_METADATA_ENTRY);
	w.writeInt(entry->getType());
	entry->writeEntry(&w);
	w.endChunk();
	entry->drop();
	w.endChunk();
}

// A record's node comes into being with its creation chunk. A child read earlier therefore goes to
// the nearest node that exists, here the root, and one read later goes to the new node.
TEST_F(NodeTreeReaderTest, ChildrenBeforeTheCreationChunkGoToTheRecordsParent)
{
	readTree([&](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "root");
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, VEXEL_NODE_MESH, "parent");
		w.beginChunk(VEXEL_TAG_NODE); // before chunk 10: no node exists yet
		writeHeader(w, VEXEL_NODE_MESH, "early");
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writeEmptyMeshPayload(Manager, w);
		w.endChunk();
		w.endChunk();
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writeEmptyMeshPayload(Manager, w);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_NODE); // after chunk 10: a child of the new node
		writeHeader(w, VEXEL_NODE_MESH, "late");
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writeEmptyMeshPayload(Manager, w);
		w.endChunk();
		w.endChunk();
		w.endChunk();
		w.endChunk();
	});
	scene::ISceneNode* root = Manager->getRootSceneNode();
	scene::ISceneNode* parent = Manager->getSceneNodeFromName("parent");
	ASSERT_TRUE(parent);
	EXPECT_EQ(Manager->getSceneNodeFromName("early")->getParent(), root);
	EXPECT_EQ(Manager->getSceneNodeFromName("late")->getParent(), parent);
	// The record's own node is attached after its early sibling: it is the parent's last child.
	EXPECT_EQ(*root->getChildren().getLast(), parent);
	// Header fields reach the node.
	EXPECT_EQ(parent->getID(), 7);
	EXPECT_EQ(parent->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(parent->getScale(), core::vector3df(2, 2, 2));
}

// The widths 9, 8, 3 and 4 mark the four chunks in stream order. Only 3 may survive, as the first
// one that comes after its node was created.
TEST_F(NodeTreeReaderTest, OnlyTheFirstMetadataChunkOfAMeshNodeIsRead)
{
	readTree([&](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "root");
		writeRoomMeshMetadata(w, 9); // no node at the root: skipped
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, VEXEL_NODE_MESH, "mesh");
		writeRoomMeshMetadata(w, 8); // before the node exists: skipped
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writeEmptyMeshPayload(Manager, w);
		w.endChunk();
		writeRoomMeshMetadata(w, 3);
		writeRoomMeshMetadata(w, 4);
		w.endChunk();
		w.endChunk();
	});
	CVexelMeshSceneNode* mesh = static_cast<CVexelMeshSceneNode*>(Manager->getSceneNodeFromName("mesh"));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(mesh->getEntryCount(), 1);
	EXPECT_EQ(static_cast<CVexelMetaDataEntryRoomMesh*>(mesh->getEntry(0))->getGridWidth(), 3);

	// Written back, the metadata travels with the node; a clone shares the entry.
	IVexelMetaDataEntry* entry = mesh->getEntry(0);
	const s32 before = entry->getReferenceCount();
	// Without arguments the clone is placed under the same parent, so the tree written below holds
	// two mesh nodes. That is why two are expected after reading, each with one entry although
	// they share it here.
	scene::ISceneNode* copy = mesh->clone();
	EXPECT_EQ(static_cast<CVexelMeshSceneNode*>(copy)->getEntry(0), entry);
	EXPECT_EQ(entry->getReferenceCount(), before + 1);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { w.writeNodeTree(Manager); });
	scene::ISceneManager* again = Device->getSceneManager()->createNewSceneManager(false);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	file->drop();
	// readNodeTree() starts behind the chunk header, so the header has to be consumed first.
	reader->readChunkHeader();
	reader->readNodeTree(again->getRootSceneNode(), again);
	reader->drop();
	core::array<scene::ISceneNode*> meshes;
	again->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH), meshes);
	ASSERT_EQ(meshes.size(), 2u);
	for (u32 i = 0; i < meshes.size(); ++i)
		EXPECT_EQ(static_cast<CVexelMeshSceneNode*>(meshes[i])->getEntryCount(), 1);
	again->drop();
}

TEST_F(NodeTreeReaderTest, UnknownBehaviorIdsAreSkippedAndTheNextBehaviorIsRead)
{
	readTree([&](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "root");
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, VEXEL_NODE_MESH, "walker");
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writeEmptyMeshPayload(Manager, w);
		w.endChunk();
		// The known id 104 stands between two unknown ones, so it is read correctly only if the
		// payload of 99 was skipped to its exact end.
		for (s32 id : { 99, 104, 117 })
		{
			w.beginChunk(VEXEL_TAG_BEHAVIOR);
			w.writeInt(id);
			if (id == 104)
			{
				CVexelAnimatorCameraFPS* fps = new CVexelAnimatorCameraFPS(Manager, 0, 300.0f, 0.25f);
				fps->writeData(&w);
				fps->drop();
			}
			else
				w.writeFloat(123.0f); // a payload nobody reads
			w.endChunk();
		}
		w.endChunk();
		w.endChunk();
	});
	scene::ISceneNode* walker = Manager->getSceneNodeFromName("walker");
	ASSERT_TRUE(walker);
	ASSERT_EQ(walker->getAnimators().size(), 1u);
	scene::ISceneNodeAnimator* behavior = *walker->getAnimators().begin();
	EXPECT_EQ(static_cast<s32>(behavior->getType()), VEXEL_BEHAVIOR_CAMERA_FPS);
	// 0.25 was passed for the move speed and 300 beside it, so a mix-up of the two would show.
	EXPECT_FLOAT_EQ(static_cast<CVexelAnimatorCameraFPS*>(behavior)->getMoveSpeed(), 0.25f);
}

TEST_F(NodeTreeReaderTest, KeyboardControlAndThirdPersonCameraAreReadWithTheirPayloads)
{
	readTree([&](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, UNKNOWN_TYPE, "root");
		w.beginChunk(VEXEL_TAG_NODE);
		writeHeader(w, VEXEL_NODE_MESH, "walker");
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writeEmptyMeshPayload(Manager, w);
		w.endChunk();
		CVexelAnimatorKeyboardControlled* keyboard = new CVexelAnimatorKeyboardControlled(Manager, 0, 0.3f);
		CVexelAnimator3rdPersonCamera* camera = new CVexelAnimator3rdPersonCamera(Manager, 0);
		camera->setFollowNodeId(42);
		// Both classes are written through their common interface. The two arrays belong together
		// by index: each id must precede the payload of its own behavior.
		const IVexelSerializationSupport* payloads[] = { keyboard, camera };
		const s32 ids[] = { VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED, VEXEL_BEHAVIOR_3RD_PERSON_CAMERA };
		for (u32 i = 0; i < 2; ++i)
		{
			w.beginChunk(VEXEL_TAG_BEHAVIOR);
			w.writeInt(ids[i]);
			payloads[i]->writeData(&w);
			w.endChunk();
		}
		keyboard->drop();
		camera->drop();
		w.endChunk();
		w.endChunk();
	});
	scene::ISceneNode* walker = Manager->getSceneNodeFromName("walker");
	ASSERT_TRUE(walker);
	ASSERT_EQ(walker->getAnimators().size(), 2u);
	// The list keeps the order of the stream, with the keyboard behavior first and the camera
	// last. The dynamic_cast also proves that the right class was created.
	CVexelAnimatorKeyboardControlled* keyboard =
		dynamic_cast<CVexelAnimatorKeyboardControlled*>(*walker->getAnimators().begin());
	ASSERT_TRUE(keyboard);
	EXPECT_FLOAT_EQ(keyboard->getMoveSpeed(), 0.3f);
	CVexelAnimator3rdPersonCamera* camera =
		dynamic_cast<CVexelAnimator3rdPersonCamera*>(*walker->getAnimators().getLast());
	ASSERT_TRUE(camera);
	EXPECT_EQ(camera->getFollowNodeId(), 42);
}

TEST_F(NodeTreeReaderTest, CullingValues)
{
	// Goes both ways: the stored number to Irrlicht's culling and back again. Numbers outside 0 to
	// 3 fall back to box culling, so 17 and -1 are written back as 1 and not as they were read.
	struct Case
	{
		s32 Stored;
		u32 Culling;
		s32 WrittenBack;
	};
	const Case cases[] = {
		{ 0, scene::EAC_OFF, 0 },
		{ 1, scene::EAC_BOX, 1 },
		{ 2, scene::EAC_FRUSTUM_BOX, 2 },
		{ 3, scene::EAC_FRUSTUM_SPHERE, 3 },
		{ 17, scene::EAC_BOX, 1 },
		{ -1, scene::EAC_BOX, 1 },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(CVexelNodeAttributes::cullingFromFile(c.Stored), c.Culling) << c.Stored;
		EXPECT_EQ(CVexelNodeAttributes::cullingToFile(c.Culling), c.WrittenBack) << c.Stored;
	}
}

} // namespace
