/*
 * Sends skinned mesh records through CVexelSerializer and checks the meshes that come back, from
 * complete records to ones cut off at every byte. createMesh builds the reference mesh, writeMesh
 * turns it into bytes and readMesh builds a new mesh from them; some tests write the chunks by
 * hand instead, to reach indices and counts that createMesh does not produce. Whoever creates or
 * reads a mesh must drop it. Further tests cover skinning, Irrlicht's scene node and loading
 * through CVexelDocument into the mesh cache.
 */
#include "MeshRecordFixture.h"

#include "document/CMemoryWriteFile.h"
#include "document/CVexelDocument.h"
#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"

using namespace irr;
using namespace prismora;
using prismora::test::MeshRecordFixture;
using prismora::test::writeChunk;

namespace
{

typedef scene::ISkinnedMesh::SJoint SJoint;

// Device, Reader and open() are inherited; this class adds the reference mesh and the steps to
// write and read it.
class SkinnedMeshRecordTest : public MeshRecordFixture
{
protected:
	//! A mesh with two buffers, the joint chain Root → Arm → Hand, keys, weights and two ranges.
	/** Arm moves from (0,0,0) at frame 0 to (10,0,0) at frame 10 and carries vertex 1 of buffer 0. */
	CVexelSkinnedMesh* createMesh(f32 speed = 12.5f)
	{
		scene::ISkinnedMesh* inner = Device->getSceneManager()->createSkinnedMesh();
		CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(inner);
		// createSkinnedMesh hands its caller a reference. It is given back once the wrapper has
		// been built, so that dropping the wrapper later is enough.
		inner->drop();
		mesh->setAnimationSpeed(speed);

		scene::SSkinMeshBuffer* quad = mesh->addMeshBuffer();
		for (u32 i = 0; i < 4; ++i)
			quad->Vertices_Standard.push_back(test::makeVertex(static_cast<f32>(i)));
		for (u16 index : { 0, 1, 2, 0, 2, 3 })
			quad->Indices.push_back(index);
		quad->Material.Shininess = 3.0f;
		scene::SSkinMeshBuffer* lightMapped = mesh->addMeshBuffer();
		// Irrlicht's skin mesh buffer picks its vertex array by this type, so it has to match the
		// array filled below. With the default type the buffer would appear to have no vertices.
		lightMapped->VertexType = video::EVT_2TCOORDS;
		for (u32 i = 0; i < 3; ++i)
		{
			video::S3DVertex2TCoords v;
			v.Pos.set(static_cast<f32>(i), 5, 0);
			v.TCoords2.set(0.5f, static_cast<f32>(i));
			lightMapped->Vertices_2TCoords.push_back(v);
		}
		for (u16 index : { 0, 1, 2 })
			lightMapped->Indices.push_back(index);

		SJoint* root = mesh->addJoint(0);
		root->Name = "Root";
		root->AttachedMeshes.push_back(0);
		scene::ISkinnedMesh::SScaleKey* scale = mesh->addScaleKey(root);
		scale->frame = 0;
		scale->scale.set(1, 1, 1);
		SJoint* arm = mesh->addJoint(root);
		arm->Name = "Arm";
		// Two keys ten units and ten frames apart make Arm move one unit per frame, so later tests
		// can expect X to equal the frame number.
		for (f32 frame : { 0.0f, 10.0f })
		{
			scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(arm);
			key->frame = frame;
			key->position.set(frame, 0, 0);
		}
		scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(arm);
		weight->buffer_id = 0;
		weight->vertex_id = 1;
		weight->strength = 1.0f;
		SJoint* hand = mesh->addJoint(arm);
		hand->Name = "Hand";
		hand->LocalMatrix.setTranslation(core::vector3df(0, 2, 0));
		scene::ISkinnedMesh::SRotationKey* rotation = mesh->addRotationKey(hand);
		rotation->frame = 10;
		// A quarter turn about Y, since the sine and cosine of 45 degrees are both about 0.7071.
		rotation->rotation.set(0.0f, 0.70710677f, 0.0f, 0.70710677f);
		weight = mesh->addWeight(hand);
		weight->buffer_id = 1;
		weight->vertex_id = 2;
		weight->strength = 0.75f;
		// Shared with Arm so that the strengths already sum to 1 and finalising keeps them.
		weight = mesh->addWeight(arm);
		weight->buffer_id = 1;
		weight->vertex_id = 2;
		weight->strength = 0.25f;

		mesh->addAnimationRange("Walk", 0, 10);
		// The call returns the index of the new range. Only Run is given a speed, so reading back
		// 0 for Walk and 30 for Run shows that each range keeps its own.
		const u32 run = mesh->addAnimationRange("Run", 10, 20);
		mesh->getAnimationRange(run)->Speed = 30.0f;
		// This has to come after everything is added: Irrlicht works out the frame count, the
		// joints' global matrices and the skinning data from what the mesh holds at this point.
		mesh->finalize();
		return mesh;
	}

	std::vector<u8> writeMesh(const scene::ISkinnedMesh* mesh)
	{
		return test::writeBytes([&](CVexelSerializer& w) { w.writeSkinnedMesh(mesh); });
	}

	// size is the length in bytes that the record claims, and bytes may hold more than that. The
	// caller must drop the result. A null mesh is only reported here and still returned, which is
	// why callers assert on it again before using it.
	CVexelSkinnedMesh* readMesh(const std::vector<u8>& bytes, u32 size)
	{
		CVexelSkinnedMesh* mesh = open(bytes)->readSkinnedMesh(size);
		EXPECT_TRUE(mesh);
		return mesh;
	}
};

// Returns null for an unknown name, because getJointNumber answers -1 then. The pointer belongs to
// the mesh and must not be used after the mesh is dropped.
SJoint* findJoint(scene::ISkinnedMesh* mesh, const char* name)
{
	const s32 number = mesh->getJointNumber(name);
	return number >= 0 ? mesh->getAllJoints()[number] : 0;
}

// Compares pointers and looks at direct children only: Hand is a child of Arm, but not of Root.
bool isChildOf(const SJoint* child, const SJoint* parent)
{
	for (u32 i = 0; i < parent->Children.size(); ++i)
		if (parent->Children[i] == child)
			return true;
	return false;
}

TEST_F(SkinnedMeshRecordTest, RoundTripsBuffersJointsKeysWeightsAndRanges)
{
	CVexelSkinnedMesh* written = createMesh();
	std::vector<u8> bytes = writeMesh(written);
	const u32 size = static_cast<u32>(bytes.size());
	// What follows the record is not part of it.
	bytes.insert(bytes.end(), { 0x44, 0x33, 0x22, 0x11 });
	CVexelSkinnedMesh* read = readMesh(bytes, size);
	ASSERT_TRUE(read);
	// The four added bytes are 0x11223344 in little-endian order. Getting them next shows that the
	// reader stopped exactly at size, neither short of it nor beyond.
	EXPECT_EQ(Reader->readUInt(), 0x11223344u);

	EXPECT_EQ(read->getMeshType(), scene::EAMT_SKINNED);
	EXPECT_EQ(read->getAnimationSpeed(), 12.5f);
	EXPECT_EQ(read->getFrameCount(), written->getFrameCount());
	ASSERT_EQ(read->getMeshBufferCount(), 2u);
	for (u32 b = 0; b < 2; ++b)
	{
		SCOPED_TRACE(b);
		const scene::IMeshBuffer* expected = written->getMeshBuffer(b);
		const scene::IMeshBuffer* actual = read->getMeshBuffer(b);
		// Type and count have to agree before the memcmp below, which takes its length from the
		// mesh read back and would otherwise run past a smaller expected buffer.
		ASSERT_EQ(actual->getVertexType(), expected->getVertexType());
		ASSERT_EQ(actual->getVertexCount(), expected->getVertexCount());
		EXPECT_EQ(memcmp(actual->getVertices(), expected->getVertices(),
					  actual->getVertexCount() * video::getVertexPitchFromType(actual->getVertexType())),
			0);
		EXPECT_EQ(test::getIndices(actual), test::getIndices(expected));
	}
	EXPECT_EQ(read->getMeshBuffer(0)->getMaterial().Shininess, 3.0f);

	ASSERT_EQ(read->getJointCount(), 3u);
	EXPECT_STREQ(read->getJointName(0), "Root");
	EXPECT_STREQ(read->getJointName(1), "Arm");
	EXPECT_STREQ(read->getJointName(2), "Hand");
	SJoint* root = findJoint(read, "Root");
	SJoint* arm = findJoint(read, "Arm");
	SJoint* hand = findJoint(read, "Hand");
	EXPECT_TRUE(isChildOf(arm, root));
	EXPECT_TRUE(isChildOf(hand, arm));
	EXPECT_EQ(root->Children.size(), 1u);
	EXPECT_EQ(root->AttachedMeshes.size(), 1u);
	// The local matrix must come back bit for bit equal in value, while equals() allows the
	// inverse a small rounding tolerance.
	EXPECT_TRUE(hand->LocalMatrix == findJoint(written, "Hand")->LocalMatrix);
	EXPECT_TRUE(hand->GlobalInversedMatrix.equals(findJoint(written, "Hand")->GlobalInversedMatrix));
	// Finalising may add keys of its own; whatever the written mesh held comes back.
	for (const char* name : { "Root", "Arm", "Hand" })
	{
		SCOPED_TRACE(name);
		const SJoint* expected = findJoint(written, name);
		const SJoint* actual = findJoint(read, name);
		// The sizes are asserted, not just expected, because the loop indexes both arrays with the
		// same counter.
		ASSERT_EQ(actual->PositionKeys.size(), expected->PositionKeys.size());
		for (u32 i = 0; i < actual->PositionKeys.size(); ++i)
		{
			EXPECT_EQ(actual->PositionKeys[i].frame, expected->PositionKeys[i].frame);
			EXPECT_EQ(actual->PositionKeys[i].position, expected->PositionKeys[i].position);
		}
		ASSERT_EQ(actual->ScaleKeys.size(), expected->ScaleKeys.size());
		for (u32 i = 0; i < actual->ScaleKeys.size(); ++i)
		{
			EXPECT_EQ(actual->ScaleKeys[i].frame, expected->ScaleKeys[i].frame);
			EXPECT_EQ(actual->ScaleKeys[i].scale, expected->ScaleKeys[i].scale);
		}
		ASSERT_EQ(actual->RotationKeys.size(), expected->RotationKeys.size());
		for (u32 i = 0; i < actual->RotationKeys.size(); ++i)
		{
			EXPECT_EQ(actual->RotationKeys[i].frame, expected->RotationKeys[i].frame);
			EXPECT_EQ(actual->RotationKeys[i].rotation, expected->RotationKeys[i].rotation);
		}
	}
	// So far the result was compared with the written mesh, which would hide a value lost before
	// writing. These checks use the numbers given in createMesh.
	ASSERT_EQ(arm->PositionKeys.size(), 2u);
	EXPECT_EQ(arm->PositionKeys[1].position, core::vector3df(10, 0, 0));
	ASSERT_GE(hand->RotationKeys.size(), 1u);
	ASSERT_EQ(arm->Weights.size(), 2u);
	EXPECT_EQ(arm->Weights[0].vertex_id, 1u);
	EXPECT_EQ(arm->Weights[1].strength, 0.25f);
	ASSERT_EQ(hand->Weights.size(), 1u);
	EXPECT_EQ(hand->Weights[0].buffer_id, 1);
	EXPECT_EQ(hand->Weights[0].vertex_id, 2u);
	EXPECT_EQ(hand->Weights[0].strength, 0.75f);

	ASSERT_EQ(read->getAnimationRangeCount(), 2u);
	EXPECT_STREQ(read->getAnimationRange(0)->Name.c_str(), "Walk");
	EXPECT_EQ(read->getAnimationRange(0)->FirstFrame, 0.0f);
	EXPECT_EQ(read->getAnimationRange(0)->LastFrame, 10.0f);
	EXPECT_EQ(read->getAnimationRange(0)->Speed, 0.0f);
	EXPECT_STREQ(read->getAnimationRange(1)->Name.c_str(), "Run");
	EXPECT_EQ(read->getAnimationRange(1)->FirstFrame, 10.0f);
	EXPECT_EQ(read->getAnimationRange(1)->LastFrame, 20.0f);
	EXPECT_EQ(read->getAnimationRange(1)->Speed, 30.0f);
	read->drop();
	written->drop();
}

// A joint record names its parent by index, and the reader links it only to a joint it has already
// read. Written in the order Hand, Arm, Root, both Hand and Arm would point forwards and come back
// as roots, so the writer has to sort them.
TEST_F(SkinnedMeshRecordTest, WriterPutsParentsBeforeTheirChildren)
{
	CVexelSkinnedMesh* written = createMesh();
	// Hand, Arm, Root: every child listed before its parent.
	core::array<SJoint*>& joints = written->getAllJoints();
	SJoint* first = joints[0];
	joints[0] = joints[2];
	joints[2] = first;
	const std::vector<u8> bytes = writeMesh(written);
	written->drop();
	CVexelSkinnedMesh* read = readMesh(bytes, static_cast<u32>(bytes.size()));
	ASSERT_TRUE(read);
	ASSERT_EQ(read->getJointCount(), 3u);
	SJoint* root = findJoint(read, "Root");
	SJoint* arm = findJoint(read, "Arm");
	SJoint* hand = findJoint(read, "Hand");
	ASSERT_TRUE(root && arm && hand);
	EXPECT_TRUE(isChildOf(arm, root));
	EXPECT_TRUE(isChildOf(hand, arm));
	EXPECT_EQ(read->getAllJoints()[0], root);
	read->drop();
}

TEST_F(SkinnedMeshRecordTest, RangeLookupAndRemoval)
{
	CVexelSkinnedMesh* mesh = createMesh();
	// This lookup respects case and the next one does not; both answer -1 when no range matches.
	EXPECT_EQ(mesh->findAnimationRange("Run"), 1);
	EXPECT_EQ(mesh->findAnimationRange("run"), -1);
	EXPECT_EQ(mesh->findAnimationRangeIgnoringCase("wALK"), 0);
	EXPECT_EQ(mesh->findAnimationRangeIgnoringCase("RUN"), 1);
	EXPECT_EQ(mesh->findAnimationRangeIgnoringCase("Jump"), -1);
	// The mesh has two ranges, so 2 is the first index past the end: it gives null here, and
	// removal refuses it below.
	EXPECT_EQ(mesh->getAnimationRange(2), nullptr);

	EXPECT_FALSE(mesh->removeAnimationRange(2));
	EXPECT_TRUE(mesh->removeAnimationRange(0));
	ASSERT_EQ(mesh->getAnimationRangeCount(), 1u);
	// Removing Walk shifts Run from index 1 to 0, so an index obtained before a removal may no
	// longer fit.
	EXPECT_EQ(mesh->findAnimationRangeIgnoringCase("run"), 0);
	EXPECT_EQ(mesh->getAnimationRange(0)->Speed, 30.0f);
	EXPECT_EQ(mesh->findAnimationRangeIgnoringCase("walk"), -1);
	mesh->drop();
}

//! A joint record written by hand.
struct SRawJoint
{
	const char* Name;
	// The parent's position among the joint records in writing order; -1 makes a root.
	s32 Parent;
	// Indices of mesh buffers, written unchecked so that a test can name buffers that do not
	// exist.
	std::vector<u32> Attached;
	// Has no strength, as writeRawJoint gives each weight 1.0.
	struct SWeightRecord
	{
		u16 Buffer;
		u32 Vertex;
	};
	std::vector<SWeightRecord> Weights;
};

// The order of these writes is the layout the reader expects: name, two matrices, parent,
// attachments, three key lists and weights, each list led by its count. A change to the record
// format has to be repeated here and in the joints that CountsPastTheChunkReadOnlyWhatIsThere
// writes itself.
void writeRawJoint(CVexelSerializer& w, const SRawJoint& joint)
{
	writeChunk(w, VEXEL_TAG_JOINT, [&] {
		w.writeString(joint.Name);
		w.writeMatrix(core::IdentityMatrix);
		w.writeMatrix(core::IdentityMatrix);
		w.writeInt(joint.Parent);
		w.writeInt(static_cast<s32>(joint.Attached.size()));
		for (u32 index : joint.Attached)
			w.writeUInt(index);
		// The position, scale and rotation key lists are empty, so each consists of its zero count
		// alone.
		w.writeInt(0);
		w.writeInt(0);
		w.writeInt(0);
		w.writeInt(static_cast<s32>(joint.Weights.size()));
		for (const SRawJoint::SWeightRecord& weight : joint.Weights)
		{
			w.writeU16(weight.Buffer);
			w.writeUInt(weight.Vertex);
			w.writeFloat(1.0f);
		}
	});
}

void writeTriangleBuffer(CVexelSerializer& w)
{
	writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
		w.writeBox(core::aabbox3df(0, 0, 0, 1, 1, 1));
		// A first index chunk without indices does not stop a later one in a skinned buffer.
		writeChunk(w, VEXEL_TAG_INDICES, [] {});
		writeChunk(w, VEXEL_TAG_VERTICES_STANDARD, [&] {
			for (u32 i = 0; i < 3; ++i)
			{
				const video::S3DVertex v = test::makeVertex(static_cast<f32>(i));
				w.writeBytes(&v, sizeof(v));
			}
		});
		writeChunk(w, VEXEL_TAG_INDICES, [&] {
			// The second triangle names vertex 7, but the buffer has only vertices 0 to 2. The
			// reader drops that whole triangle and keeps 0, 1, 2.
			for (u16 index : { 0, 1, 2, 2, 1, 7 })
				w.writeU16(index);
		});
	});
}

TEST_F(SkinnedMeshRecordTest, ReferencesOutsideTheMeshAreDropped)
{
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeUInt(0);
		w.writeFloat(5.0f);
		// A buffer record without index or vertex chunks makes no buffer.
		writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
			w.writeBox(core::aabbox3df());
			writeChunk(w, VEXEL_TAG_MATERIAL, [&] { w.writeMaterial(video::SMaterial()); });
		});
		// As the record before it makes no buffer, this one gets index 0 and is the only one.
		// References to buffer 1 are therefore out of range, although two buffer records were
		// written.
		writeTriangleBuffer(w);
		// There is no joint 7, so A becomes a root. Of the attachments 0, 1 and 9 only 0 stays. Of
		// the weights, { 1, 0 } names a missing buffer and { 0, 3 } a vertex one past the last,
		// which leaves those for vertices 1 and 2.
		writeRawJoint(w, { "A", 7, { 0, 1, 9 }, { { 0, 1 }, { 1, 0 }, { 0, 3 }, { 0, 2 } } });
		writeRawJoint(w, { "B", 0, {}, {} });
		writeRawJoint(w, { "C", -1, {}, {} });
		writeRawJoint(w, { "D", 3, {}, {} }); // its own index: not read before it
		writeRawJoint(w, { "E", 1, {}, {} });
		// The chunk tagged 99 adds nothing: the mesh still ends up with one buffer and five
		// joints.
		writeChunk(w, 99, [&] { w.writeUInt(1); });
	});
	CVexelSkinnedMesh* mesh = readMesh(bytes, static_cast<u32>(bytes.size()));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(mesh->getAnimationSpeed(), 5.0f);
	ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
	EXPECT_EQ(test::getIndices(mesh->getMeshBuffer(0)), (std::vector<u16>{ 0, 1, 2 }));

	ASSERT_EQ(mesh->getJointCount(), 5u);
	const core::array<SJoint*>& joints = mesh->getAllJoints();
	SJoint* a = joints[0];
	ASSERT_EQ(a->AttachedMeshes.size(), 1u);
	EXPECT_EQ(a->AttachedMeshes[0], 0u);
	ASSERT_EQ(a->Weights.size(), 2u);
	EXPECT_EQ(a->Weights[0].vertex_id, 1u);
	EXPECT_EQ(a->Weights[1].vertex_id, 2u);
	// Parents: A and C and D are roots, B hangs under A, E under B.
	EXPECT_EQ(a->Children.size(), 1u);
	EXPECT_TRUE(isChildOf(joints[1], a));
	EXPECT_TRUE(isChildOf(joints[4], joints[1]));
	// A joint does not point to its parent, so a root is recognised by being in no joint's child
	// list, its own included.
	for (u32 i = 0; i < joints.size(); ++i)
	{
		EXPECT_FALSE(isChildOf(joints[0], joints[i]));
		EXPECT_FALSE(isChildOf(joints[2], joints[i]));
		EXPECT_FALSE(isChildOf(joints[3], joints[i]));
	}
	// Skinning with what is left touches only real vertices.
	mesh->getMesh(0);
	mesh->drop();
}

TEST_F(SkinnedMeshRecordTest, CountsPastTheChunkReadOnlyWhatIsThere)
{
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeUInt(0);
		w.writeFloat(25.0f);
		writeTriangleBuffer(w);
		writeChunk(w, VEXEL_TAG_JOINT, [&] {
			w.writeString("Keys");
			w.writeMatrix(core::IdentityMatrix);
			w.writeMatrix(core::IdentityMatrix);
			w.writeInt(-1);
			w.writeInt(0);
			// Claims more than two billion keys where the chunk has room for two. The reader has
			// to stop at the end of the chunk, keep the two keys and leave the scale keys, whose
			// count is never reached, empty.
			w.writeInt(0x7fffffff);
			for (f32 frame : { 0.0f, 4.0f })
			{
				w.writeFloat(frame);
				w.writeVector3(core::vector3df(frame, 0, 0));
			}
		});
		writeChunk(w, VEXEL_TAG_JOINT, [&] {
			w.writeString("Weights");
			w.writeMatrix(core::IdentityMatrix);
			w.writeMatrix(core::IdentityMatrix);
			// Parent 0 is the joint above. The link is checked below and shows that the huge count
			// there did not spoil the reading of this next chunk.
			w.writeInt(0);
			w.writeInt(0);
			w.writeInt(0);
			w.writeInt(0);
			w.writeInt(0);
			// A weight takes 2 + 4 + 4 = 10 bytes, so 2^30 of them would need a byte total that
			// does not fit in 32 bits. Just the two weights present are to be read.
			w.writeInt(0x40000000);
			for (u32 vertex : { 0u, 1u })
			{
				w.writeU16(0);
				w.writeUInt(vertex);
				w.writeFloat(0.5f);
			}
		});
		writeChunk(w, VEXEL_TAG_JOINT, [&] {
			w.writeString("Attached");
			w.writeMatrix(core::IdentityMatrix);
			w.writeMatrix(core::IdentityMatrix);
			w.writeInt(-1);
			// The same for attachments: one index follows the count, and one is expected back.
			w.writeInt(0x7fffffff);
			w.writeUInt(0);
		});
	});
	CVexelSkinnedMesh* mesh = readMesh(bytes, static_cast<u32>(bytes.size()));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(mesh->getJointCount(), 3u);
	const core::array<SJoint*>& joints = mesh->getAllJoints();
	EXPECT_EQ(joints[0]->PositionKeys.size(), 2u);
	EXPECT_EQ(joints[0]->ScaleKeys.size(), 0u);
	EXPECT_EQ(joints[1]->Weights.size(), 2u);
	EXPECT_TRUE(isChildOf(joints[1], joints[0]));
	EXPECT_EQ(joints[2]->AttachedMeshes.size(), 1u);
	mesh->drop();
}

TEST_F(SkinnedMeshRecordTest, AnimatingTheReadMeshMovesItsVertices)
{
	CVexelSkinnedMesh* written = createMesh();
	const std::vector<u8> bytes = writeMesh(written);
	written->drop();
	CVexelSkinnedMesh* mesh = readMesh(bytes, static_cast<u32>(bytes.size()));
	ASSERT_TRUE(mesh);
	// The last key of the animation is at frame 10.
	ASSERT_EQ(mesh->getFrameCount(), 10u);

	// Positions are copied: the mesh is skinned in place.
	const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	ASSERT_EQ(mesh->getMesh(0), mesh);
	const core::vector3df startMoved = buffer->getPosition(1);
	const core::vector3df startStill = buffer->getPosition(0);
	ASSERT_EQ(mesh->getMesh(8), mesh);
	const core::vector3df eightMoved = buffer->getPosition(1);
	const core::vector3df eightStill = buffer->getPosition(0);
	// Arm alone carries vertex 1 with full strength and moves one unit per frame, so from frame 0
	// to 8 the vertex shifts by 8 along X and keeps its Y.
	EXPECT_NEAR(eightMoved.X - startMoved.X, 8.0f, 1e-3f);
	EXPECT_NEAR(eightMoved.Y, startMoved.Y, 1e-3f);
	// Vertex 0 has no weight and stays.
	EXPECT_EQ(eightStill, startStill);
	mesh->drop();
}

TEST_F(SkinnedMeshRecordTest, IrrlichtsSceneNodeGetsTheInnerMeshAndTheRangesAreFoundFromIt)
{
	CVexelSkinnedMesh* written = createMesh();
	const std::vector<u8> bytes = writeMesh(written);
	written->drop();
	CVexelSkinnedMesh* mesh = readMesh(bytes, static_cast<u32>(bytes.size()));
	ASSERT_TRUE(mesh);
	scene::ISceneManager* sceneManager = Device->getSceneManager();
	// The cache takes a reference of its own. findOwner below searches this cache, so the mesh has
	// to be in it first.
	sceneManager->getMeshCache()->addMesh("#hero.mesh", mesh);

	// The wrapper also reports the skinned type, and Irrlicht casts a mesh of that type to its own
	// class. The node must therefore get the inner mesh, not the wrapper.
	scene::IAnimatedMesh* forNode = CVexelSkinnedMesh::getIrrlichtMesh(mesh);
	EXPECT_EQ(forNode, mesh->getSkinnedMesh());
	EXPECT_NE(forNode, static_cast<scene::IAnimatedMesh*>(mesh));
	scene::IAnimatedMeshSceneNode* node = sceneManager->addAnimatedMeshSceneNode(forNode);
	ASSERT_TRUE(node);
	// Joint nodes make Irrlicht treat the mesh as its own skinned mesh class.
	scene::IBoneSceneNode* arm = node->getJointNode("Arm");
	ASSERT_TRUE(arm);
	node->setCurrentFrame(5);
	// Moves the joint nodes to the current frame without drawing anything. Frame 5 is halfway
	// between Arm's keys at 0 and 10, hence an X of 5.
	node->animateJoints();
	EXPECT_NEAR(arm->getPosition().X, 5.0f, 1e-3f);

	// The node knows just the inner mesh, which has no named ranges. findOwner goes through the
	// cache to the wrapper that holds it, and the ranges are looked up there.
	CVexelSkinnedMesh* owner = CVexelSkinnedMesh::findOwner(sceneManager->getMeshCache(), node->getMesh());
	EXPECT_EQ(owner, mesh);
	// Both helpers also accept what they would return: the wrapper finds itself, and the inner
	// mesh is passed through unchanged.
	EXPECT_EQ(CVexelSkinnedMesh::findOwner(sceneManager->getMeshCache(), mesh), mesh);
	EXPECT_EQ(CVexelSkinnedMesh::getIrrlichtMesh(forNode), forNode);
	EXPECT_EQ(owner->findAnimationRangeIgnoringCase("run"), 1);
	mesh->drop();
}

TEST_F(SkinnedMeshRecordTest, EmbeddedMeshesJoinTheMeshCacheOncePerName)
{
	// The two speeds tell the meshes apart after loading, since the rest of their content is the
	// same.
	CVexelSkinnedMesh* first = createMesh(12.5f);
	CVexelSkinnedMesh* second = createMesh(99.0f);
	std::vector<SVexelEmbeddedFile> files;
	files.push_back({ VEXEL_EMBEDDED_SKINNED_MESH, "#hero.mesh", writeMesh(first) });
	// This entry repeats a name with different content. The first one must win, so #hero.mesh
	// keeps the speed 12.5, and the cache grows by two meshes, not three.
	files.push_back({ VEXEL_EMBEDDED_SKINNED_MESH, "#hero.mesh", writeMesh(second) });
	files.push_back({ VEXEL_EMBEDDED_SKINNED_MESH, "#villain.mesh", writeMesh(second) });
	first->drop();
	second->drop();

	CVexelDocument* document = new CVexelDocument(Device, 0);
	CMemoryWriteFile* out = new CMemoryWriteFile("game.vxl");
	ASSERT_TRUE(document->save(out, files));
	document->drop();
	io::IReadFile* in = out->createReadFile(Device->getFileSystem(), "game.vxl");
	// The writer is dropped before its bytes are loaded, so the read file has to stay usable
	// without it.
	out->drop();

	scene::IMeshCache* cache = Device->getSceneManager()->getMeshCache();
	const u32 before = cache->getMeshCount();
	CVexelDocument* loaded = new CVexelDocument(Device, 0);
	EXPECT_EQ(loaded->load(in), VEXEL_LOAD_OK);
	in->drop();
	// The document is gone before the checks, which shows that the cache keeps the meshes alive.
	loaded->drop();

	EXPECT_EQ(cache->getMeshCount(), before + 2);
	// getMeshByName does not add a reference, so the meshes found here are not dropped.
	CVexelSkinnedMesh* hero = CVexelSkinnedMesh::fromMesh(cache->getMeshByName("#hero.mesh"));
	ASSERT_TRUE(hero);
	EXPECT_EQ(hero->getMeshType(), scene::EAMT_SKINNED);
	EXPECT_EQ(hero->getAnimationSpeed(), 12.5f);
	EXPECT_EQ(hero->getAnimationRangeCount(), 2u);
	EXPECT_EQ(hero->getJointCount(), 3u);
	CVexelSkinnedMesh* villain = CVexelSkinnedMesh::fromMesh(cache->getMeshByName("#villain.mesh"));
	ASSERT_TRUE(villain);
	EXPECT_EQ(villain->getAnimationSpeed(), 99.0f);
}

//! Every buffer holds whole triangles of its own vertices; every weight and attachment names a real one.
void expectConsistent(CVexelSkinnedMesh* mesh)
{
	const core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
	for (u32 b = 0; b < buffers.size(); ++b)
	{
		// A failed assertion leaves just this function, and the calling test carries on.
		ASSERT_EQ(buffers[b]->getIndexCount() % 3, 0u);
		for (u32 i = 0; i < buffers[b]->getIndexCount(); ++i)
			ASSERT_LT(buffers[b]->getIndices()[i], buffers[b]->getVertexCount());
	}
	const core::array<SJoint*>& joints = mesh->getAllJoints();
	for (u32 j = 0; j < joints.size(); ++j)
	{
		for (u32 i = 0; i < joints[j]->AttachedMeshes.size(); ++i)
			ASSERT_LT(joints[j]->AttachedMeshes[i], buffers.size());
		for (u32 i = 0; i < joints[j]->Weights.size(); ++i)
		{
			const scene::ISkinnedMesh::SWeight& weight = joints[j]->Weights[i];
			// The buffer index is checked first because the next line uses it to reach the vertex
			// count.
			ASSERT_LT(weight.buffer_id, buffers.size());
			ASSERT_LT(weight.vertex_id, buffers[weight.buffer_id]->getVertexCount());
		}
	}
}

TEST_F(SkinnedMeshRecordTest, TruncatedAtEveryByteStaysConsistent)
{
	CVexelSkinnedMesh* written = createMesh();
	const std::vector<u8> whole = writeMesh(written);
	written->drop();
	// The upper bound is included, so the last round reads the complete record and can check its
	// known counts.
	for (size_t cut = 0; cut <= whole.size(); ++cut)
	{
		SCOPED_TRACE(cut);
		const std::vector<u8> bytes(whole.begin(), whole.begin() + cut);
		// The size as the embedded file claims it, and as much as is really there.
		for (u32 size : { static_cast<u32>(whole.size()), static_cast<u32>(cut) })
		{
			CVexelSkinnedMesh* mesh = open(bytes)->readSkinnedMesh(size);
			// Even with no bytes at all the reader returns a mesh, which holds whatever was read
			// before the cut.
			ASSERT_TRUE(mesh);
			expectConsistent(mesh);
			// Skins the remaining vertices, which would touch memory outside a buffer if a weight
			// named a missing vertex.
			mesh->getMesh(5);
			if (cut == whole.size())
			{
				EXPECT_EQ(mesh->getJointCount(), 3u);
				EXPECT_EQ(mesh->getAnimationRangeCount(), 2u);
			}
			mesh->drop();
		}
	}
}

} // namespace
