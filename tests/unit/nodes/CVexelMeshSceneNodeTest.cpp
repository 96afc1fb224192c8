/*
 * Checks the static mesh node and the records of the geometry and group nodes: which class a type
 * code creates, who owns a mesh and its materials, which render passes a node registers for, and
 * what records, properties and clones carry. The payload writers produce the bytes after a
 * record's header, and their order has to match the node's reader. Much of the rest turns on one
 * distinction: a shared mesh leaves the node with its own material copies, while an owned mesh
 * hands out the materials of its buffers. Reference counts are checked where ownership changes
 * hands.
 */
#include "GeometryNodeFixture.h"

#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/CVexelSkyBoxSceneNode.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;
using namespace prismora;

namespace
{

typedef test::GeometryNodeFixture MeshNodeRecordTest;
typedef test::GeometryNodeFixture MeshNodeTest;

// The smallest complete payload: the box and four flags, with no nested chunks and so no mesh. The
// sky box case uses it too.
void writeMeshPayload(CVexelSerializer& w)
{
	w.writeBox(core::aabbox3df(-2, -2, -2, 2, 2, 2));
	for (int i = 0; i < 4; ++i)
		w.writeBool(true);
}

// The fields have no tags, so their types and order alone give them meaning; one too many or too
// few would shift whatever follows.
void writeAnimatedPayload(CVexelSerializer& w)
{
	w.writeBox(core::aabbox3df(-2, -2, -2, 2, 2, 2));
	w.writeBool(false);
	w.writeInt(0);
	w.writeInt(0);
	w.writeInt(0);
	w.writeFloat(0.25f);
	w.writeByte(0);
	w.writeBool(true);
	w.writeInt(0);
	w.writeString("");
}

void writeDummyPayload(CVexelSerializer& w)
{
	w.writeBox(core::aabbox3df(-2, -2, -2, 2, 2, 2));
	w.writeMatrix(core::matrix4());
}

// The four geometry and group codes, as the node reader creates them from a record with header
// position (1,2,3), rotation (0,90,0) and scale 2.
TEST_F(MeshNodeRecordTest, EachCodeCreatesItsClassWithTheHeaderRuleOfItsType)
{
	// One row per type code: what to write, which class must come out, and what the factory does
	// with the header's position.
	struct SCase
	{
		u32 Type;
		std::function<void(CVexelSerializer&)> Payload;
		std::function<bool(scene::ISceneNode*)> IsClass;
		E_VEXEL_HEADER_POSITION Rule;
		// The position expected on the node. Where the rule is not to apply it, the node stays at
		// the origin although the header says (1, 2, 3); rotation and scale are applied in all
		// four cases.
		core::vector3df Position;
	};
	// The plain mesh row also rules out the sky box class, which a cast to the mesh node alone
	// might let through.
	const SCase cases[] = {
		{ VEXEL_NODE_MESH, writeMeshPayload,
			[](scene::ISceneNode* n) { return dynamic_cast<CVexelMeshSceneNode*>(n) && !dynamic_cast<CVexelSkyBoxSceneNode*>(n); },
			VEXEL_POSITION_PASSED, core::vector3df(1, 2, 3) },
		{ VEXEL_NODE_ANIMATED_MESH, writeAnimatedPayload,
			[](scene::ISceneNode* n) { return dynamic_cast<CVexelAnimatedMeshSceneNode*>(n) != 0; },
			VEXEL_POSITION_SET_AFTERWARDS, core::vector3df(1, 2, 3) },
		{ VEXEL_NODE_SKY_BOX, writeMeshPayload,
			[](scene::ISceneNode* n) { return dynamic_cast<CVexelSkyBoxSceneNode*>(n) != 0; }, VEXEL_POSITION_NOT_APPLIED,
			core::vector3df(0, 0, 0) },
		{ VEXEL_NODE_DUMMY_TRANSFORMATION, writeDummyPayload,
			[](scene::ISceneNode* n) { return dynamic_cast<CVexelDummyTransformationSceneNode*>(n) != 0; },
			VEXEL_POSITION_NOT_APPLIED, core::vector3df(0, 0, 0) },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Type);
		const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(c.Type);
		ASSERT_TRUE(entry);
		EXPECT_EQ(entry->Position, c.Rule);

		// A sibling after the record shows the payload was consumed exactly.
		readTree([&](CVexelSerializer& w) {
			// Two full records in a row: if the first payload were read too short or too far, the
			// second would not come out as a proper node named "second".
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, c.Type, "first");
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			c.Payload(w);
			w.endChunk();
			w.endChunk();
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, c.Type, "second");
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			c.Payload(w);
			w.endChunk();
			w.endChunk();
		});
		ASSERT_EQ(getRoot()->getChildren().getSize(), 2u);
		for (scene::ISceneNode* node : getRoot()->getChildren())
		{
			EXPECT_TRUE(c.IsClass(node));
			EXPECT_EQ(static_cast<u32>(node->getType()), c.Type);
			EXPECT_EQ(node->getID(), 7);
			EXPECT_EQ(node->getPosition(), c.Position);
			EXPECT_EQ(node->getRotation(), core::vector3df(0, 90, 0));
			EXPECT_EQ(node->getScale(), core::vector3df(2, 2, 2));
			EXPECT_EQ(node->getReferenceCount(), 1); // the parent's only
		}
		EXPECT_STREQ((*getRoot()->getChildren().getLast())->getName(), "second");
		// Empties the root, so the next case again counts exactly two children.
		getRoot()->removeAll();
	}
}

TEST_F(MeshNodeRecordTest, PayloadRoundTripKeepsFlagsTextAndTheOwnedMesh)
{
	scene::SMesh* mesh = createMesh({ video::EMT_SOLID, video::EMT_TRANSPARENT_ALPHA_CHANNEL });
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, getRoot(), Manager, 3);
	// Goes through setOwnMesh because an owned mesh is written into the record with its geometry,
	// while a shared one is not the node's to store.
	node->setOwnMesh(mesh);
	mesh->drop();
	// One flag is true and three are false, so mixing up the first with another in writing or
	// reading shows.
	node->setReadOnlyMaterials(true);
	node->setReservedFlag(false);
	node->setCollisionEnabled(false);
	node->setOccludesLight(false);
	node->setTag27Text("lightmap 3");
	node->getMaterial(0).Wireframe = true;
	// The root still holds the node, so it stays usable below.
	node->drop();

	CVexelMeshSceneNode* read = dynamic_cast<CVexelMeshSceneNode*>(roundTrip(node));
	ASSERT_TRUE(read);
	EXPECT_TRUE(read->isReadOnlyMaterials());
	EXPECT_FALSE(read->getReservedFlag());
	EXPECT_FALSE(read->isCollisionEnabled());
	EXPECT_FALSE(read->getOccludesLight());
	EXPECT_EQ(read->getTag27Text(), "lightmap 3");
	ASSERT_TRUE(read->getOwnMesh());
	EXPECT_EQ(read->getMesh(), read->getOwnMesh());
	ASSERT_EQ(read->getMaterialCount(), 2u);
	EXPECT_TRUE(read->getMaterial(0).Wireframe);
	EXPECT_EQ(read->getMaterial(1).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// The materials are the buffers' own.
	EXPECT_EQ(&read->getMaterial(1), &read->getMesh()->getMeshBuffer(1)->getMaterial());
	EXPECT_EQ(read->getMesh()->getMeshBuffer(1)->getPosition(2), core::vector3df(1, 1, 1));
}

TEST_F(MeshNodeRecordTest, NestedChunksOfOtherTagsAreSkippedAndAFailedMeshLeavesTheBox)
{
	scene::SMesh* mesh = createMesh({ video::EMT_SOLID });
	const core::aabbox3df payloadBox(-4, -5, -6, 4, 5, 6);
	CVexelMeshSceneNode* node = dynamic_cast<CVexelMeshSceneNode*>(readRecord(VEXEL_NODE_MESH, [&](CVexelSerializer& w) {
		w.writeBox(payloadBox);
		w.writeBool(false);
		w.writeBool(true);
		w.writeBool(true);
		w.writeBool(true);
		// A tag the node does not know, with content. The reader must step over the whole chunk to
		// reach the text that follows.
		w.beginChunk(99);
		w.writeInt(12345);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_MESH_STRING);
		w.writeString("kept");
		w.endChunk();
		// A mesh record without a usable buffer.
		w.beginChunk(VEXEL_TAG_STATIC_MESH);
		w.writeBox(core::aabbox3df(0, 0, 0, 1, 1, 1));
		// The buffer chunk holds a box and nothing else, so no mesh comes out of the record.
		w.beginChunk(VEXEL_TAG_MESH_BUFFER);
		w.writeBox(core::aabbox3df(0, 0, 0, 1, 1, 1));
		w.endChunk();
		w.endChunk();
	}));
	ASSERT_TRUE(node);
	EXPECT_EQ(node->getTag27Text(), "kept");
	EXPECT_FALSE(node->getMesh());
	// With no mesh to take a box from, the one from the payload stays in force.
	EXPECT_EQ(node->getBoundingBox(), payloadBox);
	EXPECT_EQ(node->getMaterialCount(), 0u);
	// Nothing to draw, nothing to crash on.
	EXPECT_EQ(drawFrame(), 0u);

	node->setMesh(mesh);
	mesh->drop();
	// Once there is a mesh, its box replaces the one from the payload.
	EXPECT_EQ(node->getBoundingBox(), mesh->getBoundingBox());
}

TEST_F(MeshNodeTest, MaterialsFollowTheMeshKind)
{
	// getMaterial(0) is changed through the node; where the change lands depends on the mesh kind.
	struct SCase
	{
		const char* Name;
		bool Own;
		bool ReadOnly;
		// With copied materials the change stays in the node and the mesh is untouched. With
		// read-only materials on a shared mesh it is lost in both places. An owned mesh takes the
		// change itself, whatever the read-only flag says.
		bool NodeKeepsChange;
		bool MeshTakesChange;
	};
	const SCase cases[] = {
		{ "shared, copied materials", false, false, true, false },
		{ "shared, read-only materials", false, true, false, false },
		{ "owned", true, false, true, true },
		{ "owned, read-only flag", true, true, true, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::SMesh* mesh = createMesh({ video::EMT_SOLID, video::EMT_SOLID, video::EMT_SOLID });
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, getRoot(), Manager, -1);
		if (c.Own)
			node->setOwnMesh(mesh);
		else
			node->setMesh(mesh);
		node->setReadOnlyMaterials(c.ReadOnly);
		EXPECT_EQ(node->getMaterialCount(), 3u);
		node->getMaterial(0).Wireframe = true;
		EXPECT_EQ(node->getMaterial(0).Wireframe, c.NodeKeepsChange);
		EXPECT_EQ(mesh->getMeshBuffer(0)->getMaterial().Wireframe, c.MeshTakesChange);

		// Past the end: a scratch material of the node, never Irrlicht's shared default.
		video::SMaterial& past = node->getMaterial(3);
		EXPECT_NE(&past, &video::IdentityMaterial);
		past.Lighting = false;
		EXPECT_TRUE(video::IdentityMaterial.Lighting);
		EXPECT_TRUE(node->getMaterial(3).Lighting);
		mesh->drop();
		// The test still holds the reference from new, so remove detaches the node and the drop
		// below destroys it.
		node->remove();
		node->drop();
	}
}

TEST_F(MeshNodeTest, SharedAndOwnedMeshesSwitchCleanly)
{
	scene::SMesh* shared = createMesh({ video::EMT_SOLID, video::EMT_SOLID });
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(shared, getRoot(), Manager, -1);
	// One reference for the test and one for the node.
	EXPECT_EQ(shared->getReferenceCount(), 2);
	EXPECT_FALSE(node->getOwnMesh());

	node->setMesh(0); // ignored
	EXPECT_EQ(node->getMesh(), shared);

	node->setUseOwnMesh(true);
	// Switching to an own mesh gives the shared one back at once. The new own mesh starts empty,
	// hence no materials.
	EXPECT_EQ(shared->getReferenceCount(), 1);
	ASSERT_TRUE(node->getOwnMesh());
	EXPECT_EQ(node->getMesh(), node->getOwnMesh());
	EXPECT_EQ(node->getMaterialCount(), 0u);
	scene::IMesh* own = node->getOwnMesh();
	node->setUseOwnMesh(true); // already owns one: kept
	EXPECT_EQ(node->getOwnMesh(), own);

	// Sharing a mesh again ends the ownership.
	node->setMesh(shared);
	EXPECT_FALSE(node->getOwnMesh());
	EXPECT_EQ(node->getMaterialCount(), 2u);

	node->setOwnMesh(shared);
	EXPECT_EQ(shared->getReferenceCount(), 3); // as Mesh and as OwnMesh
	node->setUseOwnMesh(false);
	EXPECT_FALSE(node->getMesh());
	// Giving up the own mesh releases both of the node's references, and just the test's is left.
	EXPECT_EQ(shared->getReferenceCount(), 1);
	node->drop();
	shared->drop();
}

// A node registers once per kind of pass its materials need and draws in each pass the buffers
// that belong there. The mixed case has two passes and three quads, so 6 primitives; drawing all
// buffers in both passes would give 12.
TEST_F(MeshNodeTest, RegistersForThePassesItsMaterialsNeedAndDrawsEachBufferOnce)
{
	// Each buffer is a quad: two primitives when drawn.
	const video::E_MATERIAL_TYPE solid = video::EMT_SOLID;
	const video::E_MATERIAL_TYPE transparent = addTransparentMaterial();
	struct SCase
	{
		const char* Name;
		std::vector<video::E_MATERIAL_TYPE> Buffers;
		bool Own;
		//! Node material types for a shared mesh; empty keeps the copies.
		std::vector<video::E_MATERIAL_TYPE> NodeMaterials;
		// For a shared mesh the node's material copies decide: changing one of two solid copies to
		// transparent makes two passes, although the mesh itself stays solid.
		u32 Passes;
		u32 Primitives;
	};
	const SCase cases[] = {
		{ "all solid", { solid, solid }, true, {}, 1, 4 },
		{ "all transparent", { transparent, transparent }, true, {}, 1, 4 },
		{ "mixed", { solid, transparent, solid }, true, {}, 2, 6 },
		{ "shared mesh, node materials decide", { solid, solid }, false, { transparent, solid }, 2, 4 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::SMesh* mesh = createMesh(c.Buffers);
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, getRoot(), Manager, -1);
		if (c.Own)
			node->setOwnMesh(mesh);
		else
			node->setMesh(mesh);
		// Has to follow setMesh, which creates the copies being changed here.
		for (size_t i = 0; i < c.NodeMaterials.size(); ++i)
			node->getMaterial(static_cast<u32>(i)).MaterialType = c.NodeMaterials[i];
		mesh->drop();
		EXPECT_EQ(drawFrame(), c.Primitives);
		EXPECT_EQ(node->getPassCount(), c.Passes);
		// A hidden node must not draw anything, even though its materials are unchanged.
		node->setVisible(false);
		EXPECT_EQ(drawFrame(), 0u);
		node->remove();
		node->drop();
	}
}

TEST_F(MeshNodeTest, PlayerPropertiesRoundTripAndFullModeReadsOnlyIrrlichtsSet)
{
	scene::SMesh* mesh = createMesh({ video::EMT_SOLID });
	Manager->getMeshCache()->addMesh("rock.obj", new scene::SAnimatedMesh(mesh));
	// The pointer from new was not kept, so the creation reference is given back through the
	// cache. Index 0 is right because this is the cache's first entry.
	Manager->getMeshCache()->getMeshByIndex(0)->drop();
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, getRoot(), Manager, 12, core::vector3df(1, 2, 3));
	node->drop();
	mesh->drop();
	node->setName("rock");

	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	node->serializeAttributes(attributes, 0);
	const char* names[] = { "Name", "Position", "Rotation", "Scale", "Visible", "Collision", "OccludesLight" };
	ASSERT_EQ(attributes->getAttributeCount(), 7u);
	for (u32 i = 0; i < 7; ++i)
		EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(i)), names[i]);
	EXPECT_TRUE(attributes->getAttributeAsBool("Collision"));

	attributes->setAttribute("Collision", false);
	attributes->setAttribute("Position", core::vector3df(7, 8, 9));
	node->deserializeAttributes(attributes, 0);
	EXPECT_FALSE(node->isCollisionEnabled());
	EXPECT_TRUE(node->getOccludesLight());
	// The absolute position is current straight after reading, without a frame being drawn in
	// between.
	EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(7, 8, 9));
	// The player's set contains no Id, so reading it leaves the 12 alone.
	EXPECT_EQ(node->getID(), 12);

	// Full mode: Irrlicht's set plus the mesh's name and the read-only flag; only Irrlicht's set is read.
	io::SAttributeReadWriteOptions full;
	full.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	attributes->clear();
	node->serializeAttributes(attributes, &full);
	EXPECT_TRUE(attributes->existsAttribute("Id"));
	EXPECT_TRUE(attributes->existsAttribute("AutomaticCulling"));
	EXPECT_STREQ(attributes->getAttributeAsString("Mesh").c_str(), "rock.obj");
	EXPECT_TRUE(attributes->existsAttribute("ReadOnlyMaterials"));
	EXPECT_FALSE(attributes->existsAttribute("Collision"));
	attributes->setAttribute("ReadOnlyMaterials", true);
	attributes->setAttribute("Name", "renamed");
	node->deserializeAttributes(attributes, &full);
	// The read-only flag is written but not read, while Name, being part of Irrlicht's set, is
	// taken over.
	EXPECT_FALSE(node->isReadOnlyMaterials());
	EXPECT_STREQ(node->getName(), "renamed");
	attributes->drop();
}

TEST_F(MeshNodeTest, CloneDuplicatesAnOwnedMeshSharesASharedOneAndCopiesChildren)
{
	for (bool own : { true, false })
	{
		SCOPED_TRACE(own ? "owned" : "shared");
		scene::SMesh* mesh = createMesh({ video::EMT_SOLID, video::EMT_SOLID });
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, getRoot(), Manager, 5, core::vector3df(1, 0, 0));
		if (own)
			node->setOwnMesh(mesh);
		else
			node->setMesh(mesh);
		mesh->drop();
		// These values are unlike a new node's where collision is concerned, so a clone that
		// forgot to copy it would show.
		node->setCollisionEnabled(false);
		node->setReservedFlag(false);
		node->setTag27Text("text");
		node->getMaterial(1).Wireframe = true;
		Manager->addEmptySceneNode(node, 40);
		scene::ISceneNodeAnimator* animator = Manager->createRotationAnimator(core::vector3df(0, 1, 0));
		// The node takes its own reference to the animator, so the test can drop it right away.
		node->addAnimator(animator);
		animator->drop();

		CVexelMeshSceneNode* copy = dynamic_cast<CVexelMeshSceneNode*>(node->clone());
		ASSERT_TRUE(copy);
		EXPECT_EQ(copy->getParent(), getRoot());
		// The parent's reference is the only one; the test must not drop the copy.
		EXPECT_EQ(copy->getReferenceCount(), 1);
		EXPECT_EQ(copy->getID(), 5);
		EXPECT_EQ(copy->getPosition(), core::vector3df(1, 0, 0));
		EXPECT_FALSE(copy->isCollisionEnabled());
		EXPECT_FALSE(copy->getReservedFlag());
		EXPECT_EQ(copy->getTag27Text(), "text");
		EXPECT_TRUE(copy->getMaterial(1).Wireframe);
		EXPECT_EQ(copy->getChildren().getSize(), 1u);
		EXPECT_EQ(copy->getAnimators().getSize(), 1u);
		// The source still has its own child, so the copy received a duplicate.
		EXPECT_EQ(node->getChildren().getSize(), 1u);
		if (own)
		{
			ASSERT_TRUE(copy->getOwnMesh());
			// An owned mesh is duplicated, because its buffers hold the materials and sharing them
			// would tie both nodes' materials together. A shared mesh needs no duplicate, since
			// each node has its own copies.
			EXPECT_NE(copy->getMesh(), node->getMesh());
			EXPECT_EQ(copy->getMesh()->getMeshBufferCount(), 2u);
		}
		else
		{
			EXPECT_FALSE(copy->getOwnMesh());
			EXPECT_EQ(copy->getMesh(), node->getMesh());
		}
		// Independent: the copy's materials are its own.
		copy->getMaterial(0).Lighting = false;
		EXPECT_TRUE(node->getMaterial(0).Lighting);
		node->drop();
	}
}

} // namespace
