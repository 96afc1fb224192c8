/*
 * Checks the animated mesh node with small hand-built meshes: how time becomes a frame, how loops,
 * named ranges and mesh changes steer playback, what properties and records carry, and how
 * skinning, joint nodes, transitions and clones behave. The fixture builds the meshes, and
 * createNode hangs a node under the root and animates it once at T0. A test then sets up playback
 * and calls OnAnimate with a later time, so the expected frame is plain arithmetic from the last
 * restart. Nodes belong to the root and meshes are reference counted, so a test may drop its mesh
 * once the node holds it.
 */
#include "GeometryNodeFixture.h"

#include "document/CVexelSkinnedMesh.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;
using namespace prismora;

namespace
{

// Base time in milliseconds. The tests pass times to OnAnimate as offsets from it, and the offset
// times the speed gives the frames played since a restart at T0.
const u32 T0 = 1000;

// Counts end callbacks and keeps the frame seen during the last one. It is reference counted: the
// creating test drops its own reference and the node it is set on keeps it alive.
class CEndRecorder : public scene::IAnimationEndCallBack
{
public:
	void OnAnimationEnd(scene::IAnimatedMeshSceneNode* node) override
	{
		++Calls;
		// Reading the frame inside the callback proves that the node has already settled on its
		// final frame when it reports the end, not just afterwards.
		Frame = node->getFrameNr();
	}
	int Calls = 0;
	// No expected frame is negative, so -1 still shows that no callback has arrived.
	f32 Frame = -1;
};

//! An MD2 mesh as far as the node asks: 100 frames and one named loop per animation type.
class CFakeMD2Mesh : public scene::IAnimatedMeshMD2
{
public:
	// The mesh starts with one reference, which this object holds until its destructor drops it.
	// getMesh hands the pointer out without adding one.
	CFakeMD2Mesh() : Frame(new scene::SMesh()) {}
	~CFakeMD2Mesh() override { Frame->drop(); }
	void getFrameLoop(scene::EMD2_ANIMATION_TYPE l, s32& outBegin, s32& outEnd, s32& outFPS) const override
	{
		// Shifting the start by the type gives each animation type a loop of its own, so a test
		// can tell which type was asked for. EMAT_RUN is 1 and gets 41 to 46.
		outBegin = 40 + static_cast<s32>(l);
		outEnd = outBegin + 5;
		outFPS = 10;
	}
	bool getFrameLoop(const c8* name, s32& outBegin, s32& outEnd, s32& outFPS) const override
	{
		// The comparison is exact, and an unknown name returns before the out parameters are
		// written, so callers must check the result first.
		if (core::stringc(name) != "jump")
			return false;
		outBegin = 60;
		outEnd = 70;
		outFPS = 20;
		return true;
	}
	s32 getAnimationCount() const override { return 1; }
	const c8* getAnimationName(s32) const override { return "jump"; }
	// The loops above end well below frame 99, so clamping to the mesh's frames does not change
	// them.
	u32 getFrameCount() const override { return 100; }
	f32 getAnimationSpeed() const override { return 25; }
	void setAnimationSpeed(f32) override {}
	scene::IMesh* getMesh(s32, s32, s32, s32) override { return Frame; }
	scene::E_ANIMATED_MESH_TYPE getMeshType() const override { return scene::EAMT_MD2; }
	u32 getMeshBufferCount() const override { return 0; }
	scene::IMeshBuffer* getMeshBuffer(u32) const override { return 0; }
	scene::IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return 0; }
	const core::aabbox3d<f32>& getBoundingBox() const override { return Frame->getBoundingBox(); }
	void setBoundingBox(const core::aabbox3df&) override {}
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING, scene::E_BUFFER_TYPE) override {}
	void setDirty(scene::E_BUFFER_TYPE) override {}

private:
	scene::SMesh* Frame;
};

class AnimatedMeshFixture : public test::GeometryNodeFixture
{
protected:
	//! frames frames of one static quad mesh.
	static scene::SAnimatedMesh* createMorphMesh(u32 frames)
	{
		// One mesh stands in for all frames, because these tests look at frame numbers and not at
		// the shape drawn.
		scene::SMesh* frame = createMesh({ video::EMT_SOLID });
		scene::SAnimatedMesh* mesh = new scene::SAnimatedMesh();
		for (u32 i = 0; i < frames; ++i)
			mesh->addMesh(frame);
		// addMesh takes a reference per call, so giving back the creation reference leaves the
		// animated mesh as the owner. The caller in turn owns the returned mesh and must drop it.
		frame->drop();
		return mesh;
	}

	//! A triangle skinned to joint "root", which moves from x = 0 at frame 0 to x = 100 at frame 100
	//! (frames 0 to 99 play), with a child joint "tip" one unit above it.
	static void buildSkinned(scene::ISkinnedMesh* mesh)
	{
		// Everything goes through the ISkinnedMesh interface, so the same triangle can be built
		// into Irrlicht's own mesh and into the document's.
		scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
		const video::SColor white(255, 255, 255, 255);
		buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, white, 0, 0));
		buffer->Vertices_Standard.push_back(video::S3DVertex(1, 0, 0, 0, 1, 0, white, 1, 0));
		buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 1, 0, 1, 0, white, 0, 1));
		// Seen from above, 0, 2, 1 runs clockwise, which Irrlicht takes as the front, so the face
		// agrees with the upward normals.
		buffer->Indices.push_back(0);
		buffer->Indices.push_back(2);
		buffer->Indices.push_back(1);
		buffer->recalculateBoundingBox();

		scene::ISkinnedMesh::SJoint* root = mesh->addJoint(0);
		root->Name = "root";
		// Two keys 100 frames and 100 units apart make the joint's x equal to the frame number.
		// The movement checks rely on that: at frame 30 the joint stands at x = 30.
		scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(root);
		key->frame = 0;
		key->position = core::vector3df(0, 0, 0);
		key = mesh->addPositionKey(root);
		key->frame = 100;
		key->position = core::vector3df(100, 0, 0);
		for (u32 v = 0; v < 3; ++v)
		{
			// With full strength on a single joint a vertex moves rigidly with it, so vertex 1,
			// built at x = 1, is found at 1 plus the frame number.
			scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(root);
			weight->buffer_id = 0;
			weight->vertex_id = v;
			weight->strength = 1.0f;
		}
		scene::ISkinnedMesh::SJoint* tip = mesh->addJoint(root);
		tip->Name = "tip";
		// The joint has no keys, so this matrix alone places it relative to its parent, and it
		// follows the parent's movement one unit higher.
		tip->LocalMatrix.setTranslation(core::vector3df(0, 1, 0));
		// Must come last: it prepares the mesh for animation from the joints, keys and weights
		// added so far.
		mesh->finalize();
	}

	//! A document skinned mesh with named ranges; speed in frames per millisecond.
	CVexelSkinnedMesh* createDocumentMesh(f32 speed = 0.1f)
	{
		scene::ISkinnedMesh* inner = Manager->createSkinnedMesh();
		CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(inner);
		// From here the wrapper alone keeps the inner mesh alive. The caller owns the wrapper and
		// has to drop it.
		inner->drop();
		buildSkinned(mesh);
		mesh->setAnimationSpeed(speed);
		// The three ranges cover different rules: "walk" gets no speed of its own, "run" gets one
		// that differs from the mesh's, and "far" ends beyond the last playable frame, 99.
		mesh->addAnimationRange("walk", 10, 30);
		const u32 run = mesh->addAnimationRange("run", 40, 60);
		mesh->getAnimationRange(run)->Speed = 0.05f;
		mesh->addAnimationRange("far", 90, 200);
		return mesh;
	}

	// Takes a null mesh too, for tests of a node without one. The returned pointer is borrowed: it
	// stays valid until the node is removed or the root lets go of its children, and tests must
	// not drop it.
	CVexelAnimatedMeshSceneNode* createNode(scene::IAnimatedMesh* mesh)
	{
		CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(mesh, getRoot(), Manager, 9);
		// The constructor attached the node to the root, which now holds the one remaining
		// reference.
		node->drop();
		// Messages go to the fixture's recorder, where the joint lookup test reads them back.
		node->setLogger(&Logger);
		// Establishes the playback clock at T0.
		node->OnAnimate(T0);
		return node;
	}

	// The caller owns the result and must drop it.
	io::IAttributes* createAttributes()
	{
		return Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	}

	//! Writes the node's player properties, lets edit change them, and reads them back.
	void editProperties(scene::ISceneNode* node, const std::function<void(io::IAttributes*)>& edit)
	{
		// Null options select the player's properties rather than the full set. Whatever edit
		// leaves alone is read back exactly as written, so a test also covers how unchanged values
		// are treated next to the changed one.
		io::IAttributes* attributes = createAttributes();
		node->serializeAttributes(attributes, 0);
		edit(attributes);
		node->deserializeAttributes(attributes, 0);
		attributes->drop();
	}

	test::CRecordingLogger Logger;
};

// Four names for one fixture class. googletest groups tests by the name given to TEST_F, so the
// results are sorted by topic without any extra code.
typedef AnimatedMeshFixture AnimatedMeshFrameTest;
typedef AnimatedMeshFixture AnimatedMeshNodeTest;
typedef AnimatedMeshFixture AnimatedMeshAnimationTest;
typedef AnimatedMeshFixture AnimatedMeshSkinningTest;

// Each case plays on a new node. A looping frame comes from the elapsed time modulo the loop's
// length: 2500 ms in a 2000 ms loop leaves 500 ms, or 5 frames, which gives 15 forwards from 10
// and 25 backwards from 30. Without looping, playback stops at the end it runs towards.
TEST_F(AnimatedMeshFrameTest, FrameFollowsTimeByLoopModeAndSpeedSign)
{
	struct SCase
	{
		const char* Name;
		s32 Start;
		s32 End;
		f32 FramesPerMs;
		bool Looping;
		// Milliseconds since T0. At 100 frames per ms the 20 frames last 0.2 ms, which truncates
		// to 0; the node then has to show the start frame instead of dividing by that length.
		u32 Elapsed;
		f32 Frame;
		// The end is reported once time has passed it, not on reaching it: 2000 ms gives frame 30
		// with no call, 5000 ms the same frame with one. A loop whose start equals its end reports
		// nothing.
		int EndCalls;
	};
	// Loop 10 to 30 at 0.01 frames/ms lasts 2000 ms.
	const SCase cases[] = {
		{ "looping, inside the first round", 10, 30, 0.01f, true, 500, 15, 0 },
		{ "looping, wraps", 10, 30, 0.01f, true, 2500, 15, 0 },
		{ "looping backwards", 10, 30, -0.01f, true, 500, 25, 0 },
		{ "looping backwards, wraps", 10, 30, -0.01f, true, 2500, 25, 0 },
		{ "not looping, running", 10, 30, 0.01f, false, 1000, 20, 0 },
		{ "not looping, exactly at the end", 10, 30, 0.01f, false, 2000, 30, 0 },
		{ "not looping, past the end", 10, 30, 0.01f, false, 5000, 30, 1 },
		{ "not looping backwards, running", 10, 30, -0.01f, false, 1000, 20, 0 },
		{ "not looping backwards, past the start", 10, 30, -0.01f, false, 5000, 10, 1 },
		{ "loop length truncates to 0 ms", 10, 30, 100.0f, true, 7, 10, 0 },
		{ "speed 0", 10, 30, 0.0f, true, 500, 10, 0 },
		{ "start equals end", 5, 5, 0.01f, false, 5000, 5, 0 },
	};
	scene::SAnimatedMesh* mesh = createMorphMesh(100);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CVexelAnimatedMeshSceneNode* node = createNode(mesh);
		CEndRecorder* recorder = new CEndRecorder();
		node->setAnimationEndCallback(recorder);
		node->setLoopMode(c.Looping);
		node->setAnimationSpeed(c.FramesPerMs);
		// Set last, so that the change from the mesh's full range restarts playback at T0 with the
		// loop mode and the speed's sign already in place.
		ASSERT_TRUE(node->setFrameLoop(c.Start, c.End));
		node->OnAnimate(T0 + c.Elapsed);
		EXPECT_NEAR(node->getFrameNr(), c.Frame, 0.001f);
		EXPECT_EQ(recorder->Calls, c.EndCalls);
		if (c.EndCalls)
		{
			EXPECT_NEAR(recorder->Frame, c.Frame, 0.001f);
			// Once per playback.
			node->OnAnimate(T0 + c.Elapsed + 100);
			EXPECT_EQ(recorder->Calls, 1);
		}
		// Given back after the checks, since they read the recorder through this pointer.
		recorder->drop();
		node->remove();
	}
	mesh->drop();
}

TEST_F(AnimatedMeshFrameTest, SetCurrentFrameClampsAndContinuesFromThere)
{
	// The loop 10 to 30 is narrower than the mesh's 0 to 99, which shows that setCurrentFrame
	// clamps to the loop and not to the mesh.
	scene::SAnimatedMesh* mesh = createMorphMesh(100);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	node->setAnimationSpeed(0.01f);
	node->setFrameLoop(10, 30);
	node->setCurrentFrame(25.5f);
	EXPECT_FLOAT_EQ(node->getFrameNr(), 25.5f);
	// 100 ms at 0.01 frames per ms is one frame, counted from 25.5 and not from the loop's start,
	// so the fraction survives as well.
	node->OnAnimate(T0 + 100);
	EXPECT_NEAR(node->getFrameNr(), 26.5f, 0.001f);
	node->setCurrentFrame(500);
	EXPECT_FLOAT_EQ(node->getFrameNr(), 30.0f);
	node->setCurrentFrame(-3);
	EXPECT_FLOAT_EQ(node->getFrameNr(), 10.0f);
}

TEST_F(AnimatedMeshFrameTest, SetFrameLoopOrdersAndClampsAndRestartsOnlyOnAChange)
{
	struct SCase
	{
		s32 Begin;
		s32 End;
		s32 Start;
		s32 Finish;
	};
	// Ends given in reverse are swapped, then both are clamped to 0 to 99. A loop wholly outside
	// collapses to the nearest frame: 150 to 200 becomes 99 to 99, and -10 to -5 becomes 0 to 0.
	const SCase cases[] = {
		{ 10, 30, 10, 30 }, { 30, 10, 10, 30 }, { -5, 200, 0, 99 }, { 150, 200, 99, 99 }, { -10, -5, 0, 0 },
	};
	scene::SAnimatedMesh* mesh = createMorphMesh(100);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Begin << ".." << c.End);
		// Clamping does not count as failure; the call is refused for a node without a mesh, as
		// checked at the end.
		EXPECT_TRUE(node->setFrameLoop(c.Begin, c.End));
		EXPECT_EQ(node->getStartFrame(), c.Start);
		EXPECT_EQ(node->getEndFrame(), c.Finish);
	}

	node->setAnimationSpeed(0.01f);
	node->setFrameLoop(10, 30); // a change: restarts at T0
	node->OnAnimate(T0 + 500);
	EXPECT_NEAR(node->getFrameNr(), 15, 0.001f);
	node->setFrameLoop(30, 10); // the same loop: the playback goes on
	node->OnAnimate(T0 + 1000);
	// 1000 ms from T0 is 10 frames past 10. Had the swapped call restarted playback at T0 + 500,
	// the frame would be 15.
	EXPECT_NEAR(node->getFrameNr(), 20, 0.001f);

	CVexelAnimatedMeshSceneNode* empty = createNode(0);
	EXPECT_FALSE(empty->setFrameLoop(10, 30));
	EXPECT_EQ(empty->getEndFrame(), 0);
}

TEST_F(AnimatedMeshNodeTest, SetMeshTakesMaterialsRangeAndADocumentMeshsSpeed)
{
	// 0.125 differs from the node's initial 0.25, so it is visible whether the speed came from the
	// mesh.
	CVexelSkinnedMesh* skinned = createDocumentMesh(0.125f);
	scene::SAnimatedMesh* morph = createMorphMesh(40);
	CVexelAnimatedMeshSceneNode* node = createNode(0);
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.25f); // 250 frames per second
	EXPECT_TRUE(node->getLoopMode());

	node->setMesh(morph);
	EXPECT_EQ(node->getEndFrame(), 39);
	EXPECT_EQ(node->getMaterialCount(), 1u);
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.25f); // not skinned: the node's speed stays

	node->setMesh(skinned);
	EXPECT_EQ(node->getMesh(), skinned);
	EXPECT_EQ(node->getEndFrame(), 99);
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.125f);

	// A null mesh is ignored, and the node keeps the one it has.
	node->setMesh(0);
	EXPECT_EQ(node->getMesh(), skinned);

	// Past the end: a scratch material, never Irrlicht's shared default.
	video::SMaterial& past = node->getMaterial(1);
	EXPECT_NE(&past, &video::IdentityMaterial);
	past.Wireframe = true;
	EXPECT_FALSE(video::IdentityMaterial.Wireframe);
	// The scratch material is reset on each request, so the change made through the earlier
	// reference is gone.
	EXPECT_FALSE(node->getMaterial(1).Wireframe);

	// Irrlicht's loaders give frames per second.
	scene::ISkinnedMesh* plain = Manager->createSkinnedMesh();
	buildSkinned(plain);
	plain->setAnimationSpeed(30);
	node->setMesh(plain);
	// 30 frames per second divided by 1000. The document mesh above already stores frames per
	// millisecond, so its 0.125 was taken over unscaled; the two kinds must not be mixed up.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.03f);
	plain->drop();
	skinned->drop();
	morph->drop();
}

TEST_F(AnimatedMeshAnimationTest, MD2AnimationsSetTheLoopAndTheirSpeedInFramesPerMillisecond)
{
	CFakeMD2Mesh* md2 = new CFakeMD2Mesh();
	CVexelAnimatedMeshSceneNode* node = createNode(md2);
	md2->drop();
	EXPECT_TRUE(node->setMD2Animation(scene::EMAT_RUN));
	EXPECT_EQ(node->getStartFrame(), 40 + scene::EMAT_RUN);
	EXPECT_EQ(node->getEndFrame(), 45 + scene::EMAT_RUN);
	// The mesh's 10 frames per second become 10 / 1000 = 0.01 frames per millisecond, the unit the
	// node keeps.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.01f);
	EXPECT_TRUE(node->setMD2Animation("jump"));
	EXPECT_EQ(node->getStartFrame(), 60);
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.02f);
	EXPECT_FALSE(node->setMD2Animation("swim"));
	// A failed lookup leaves the loop set by "jump" in place.
	EXPECT_EQ(node->getStartFrame(), 60);

	scene::SAnimatedMesh* morph = createMorphMesh(100);
	CVexelAnimatedMeshSceneNode* other = createNode(morph);
	morph->drop();
	// A mesh of another kind has no MD2 loops to offer, so the request is refused.
	EXPECT_FALSE(other->setMD2Animation(scene::EMAT_RUN));
}

TEST_F(AnimatedMeshAnimationTest, NamedRangesSetTheLoopAndASpeedOfZeroKeepsTheNodes)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	// Differs from the mesh's 0.1, so the check after "walk" can tell the node's own speed from
	// the mesh's.
	node->setAnimationSpeed(0.02f);

	EXPECT_TRUE(node->setAnimationRange("walk"));
	EXPECT_EQ(node->getStartFrame(), 10);
	EXPECT_EQ(node->getEndFrame(), 30);
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.02f);
	EXPECT_EQ(node->getAnimationName(), "walk");

	EXPECT_TRUE(node->setAnimationRange("run"));
	EXPECT_EQ(node->getStartFrame(), 40);
	// "run" carries a speed, which replaces the 0.02 set on the node.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.05f);

	// A range past the mesh's frames is clamped, and still recognised as the current one.
	EXPECT_TRUE(node->setAnimationRange("far"));
	EXPECT_EQ(node->getEndFrame(), 99);
	EXPECT_EQ(node->getAnimationName(), "far");

	// Names are case sensitive, and a name that is not found leaves the node on "far", which
	// starts at 90.
	EXPECT_FALSE(node->setAnimationRange("Walk"));
	EXPECT_EQ(node->getStartFrame(), 90);
}

TEST_F(AnimatedMeshAnimationTest, AnimationPropertyListsRangesAndAppliesTheReadingRules)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();

	io::IAttributes* attributes = createAttributes();
	node->serializeAttributes(attributes, 0);
	core::array<core::stringc> literals;
	attributes->getAttributeEnumerationLiteralsOfEnumeration("Animation", literals);
	// The mesh's ranges come first in the order they were added, followed by three fixed entries.
	const char* expected[] = { "walk", "run", "far", "<edit>", "All", "None" };
	ASSERT_EQ(literals.size(), 6u);
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(literals[i], expected[i]);
	// The node plays 0 to 99, the mesh's whole range, which is reported as "All".
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Animation"), "All");
	// The property is in frames per second: 0.1 frames per millisecond times 1000.
	EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("FramesPerSecond"), 100.0f);
	attributes->drop();

	// FramesPerSecond is read back as 100 in the same pass, yet the newly chosen range's own 0.05
	// has to win.
	editProperties(node, [](io::IAttributes* a) { a->setAttribute("Animation", "run"); });
	EXPECT_EQ(node->getStartFrame(), 40);
	EXPECT_EQ(node->getEndFrame(), 60);
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.05f);

	// The current range again: nothing changes, not even the speed set since.
	node->setAnimationSpeed(0.07f);
	editProperties(node, [](io::IAttributes* a) { a->setAttribute("Animation", "run"); });
	// Applying "run" a second time would have put the speed back to 0.05.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.07f);

	editProperties(node, [](io::IAttributes* a) { a->setAttribute("Animation", "<edit>"); });
	EXPECT_EQ(node->getStartFrame(), 40);

	// "All" from a part: the whole range at the mesh's speed.
	editProperties(node, [](io::IAttributes* a) { a->setAttribute("Animation", "All"); });
	EXPECT_EQ(node->getStartFrame(), 0);
	EXPECT_EQ(node->getEndFrame(), 99);
	// The mesh's 0.1 replaces the 0.07 set on the node, since the choice really changes the loop
	// here.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.1f);

	editProperties(node, [](io::IAttributes* a) { a->setAttribute("Animation", "None"); });
	EXPECT_EQ(node->getEndFrame(), 0);

	editProperties(node, [](io::IAttributes* a) { a->setAttribute("FramesPerSecond", 25.0f); });
	// 25 / 1000. The Animation value comes back unchanged in the same pass and must not override
	// the new speed.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.025f);
}

TEST_F(AnimatedMeshAnimationTest, AllOnTheWholeRangeKeepsThePlaybackGoing)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	// Leaves the whole range first, so that setting 0 to 99 below counts as a change and restarts
	// playback.
	node->setFrameLoop(0, 0);
	node->setAnimationSpeed(0.02f);
	node->setFrameLoop(0, 99); // restarts at T0
	node->OnAnimate(T0 + 500);
	editProperties(node, [](io::IAttributes* a) { a->setAttribute("Animation", "All"); });
	// The loop already covers the whole range, so "All" changes nothing and the mesh's 0.1 is not
	// applied.
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.02f);
	node->OnAnimate(T0 + 1000);
	// 1000 ms at 0.02 from T0; a restart at T0 + 500 would show frame 10.
	EXPECT_NEAR(node->getFrameNr(), 20, 0.001f);

	// On a mesh that is not skinned "All" does nothing.
	scene::SAnimatedMesh* morph = createMorphMesh(50);
	CVexelAnimatedMeshSceneNode* other = createNode(morph);
	morph->drop();
	other->setFrameLoop(5, 6);
	editProperties(other, [](io::IAttributes* a) { a->setAttribute("Animation", "All"); });
	EXPECT_EQ(other->getStartFrame(), 5);
	EXPECT_EQ(other->getEndFrame(), 6);
}

TEST_F(AnimatedMeshNodeTest, PlayerPropertiesReadIrrlichtsSetButKeepTheIdAndFullModeReadsOnlyThatSet)
{
	scene::SAnimatedMesh* mesh = createMorphMesh(10);
	// The cache entry's name is what the full property set writes as "Mesh"; the node itself is
	// given just a pointer.
	Manager->getMeshCache()->addMesh("walker.md2", mesh);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	node->setName("walker");
	node->setDebugDataVisible(scene::EDS_BBOX);

	io::IAttributes* attributes = createAttributes();
	node->serializeAttributes(attributes, 0);
	// The list is compared by position as well as by name, so adding or reordering a player
	// property means changing it here.
	const char* names[] = { "Name", "Position", "Rotation", "Scale", "Visible", "Looping", "FramesPerSecond",
		"Animation" };
	ASSERT_EQ(attributes->getAttributeCount(), 8u);
	for (u32 i = 0; i < 8; ++i)
		EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(i)), names[i]);
	attributes->setAttribute("Looping", false);
	node->deserializeAttributes(attributes, 0);
	EXPECT_FALSE(node->getLoopMode());
	// The player's set has no Id, and its absence must not reset the 9 given by createNode.
	EXPECT_EQ(node->getID(), 9);
	// Irrlicht's reader takes the absent debug state as 0.
	EXPECT_EQ(node->isDebugDataVisible(), 0);

	io::SAttributeReadWriteOptions full;
	full.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	// Removes the player's entries, so that the existence checks below see what full mode wrote.
	attributes->clear();
	node->serializeAttributes(attributes, &full);
	EXPECT_TRUE(attributes->existsAttribute("Id"));
	EXPECT_STREQ(attributes->getAttributeAsString("Mesh").c_str(), "walker.md2");
	// Full mode writes the node's raw 0.25 frames per millisecond under this name, where the
	// player's mode would write 250.
	EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("FramesPerSecond"), 0.25f);
	EXPECT_TRUE(attributes->existsAttribute("ReadOnlyMaterials"));
	EXPECT_FALSE(attributes->existsAttribute("Animation"));
	attributes->setAttribute("Looping", true);
	attributes->setAttribute("FramesPerSecond", 3.0f);
	node->deserializeAttributes(attributes, &full);
	// The edited Looping and FramesPerSecond are ignored: full mode writes them but does not read
	// them.
	EXPECT_FALSE(node->getLoopMode());
	EXPECT_FLOAT_EQ(node->getAnimationSpeed(), 0.25f);
	attributes->drop();
}

TEST_F(AnimatedMeshNodeTest, PayloadRoundTripFindsTheMeshByNameAndTheFileSpeedWins)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	// The record carries the mesh's name, not its data, so the reader needs this entry to find the
	// same object again.
	Manager->getMeshCache()->addMesh("walker.b3d", mesh);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	node->setFrameLoop(20, 40);
	// Negative and unlike the mesh's 0.1. Assigning the mesh takes over the mesh's speed, so the
	// recorded value must prevail over that for the check to hold.
	node->setAnimationSpeed(-0.03f);
	node->setLoopMode(false);
	node->setReadOnlyMaterials(true);
	node->setJointMode(scene::EJUOR_CONTROL);
	node->setPosition(core::vector3df(4, 5, 6));

	CVexelAnimatedMeshSceneNode* read = dynamic_cast<CVexelAnimatedMeshSceneNode*>(roundTrip(node));
	ASSERT_TRUE(read);
	EXPECT_EQ(read->getMesh(), mesh);
	EXPECT_EQ(read->getStartFrame(), 20);
	EXPECT_EQ(read->getEndFrame(), 40);
	EXPECT_FLOAT_EQ(read->getAnimationSpeed(), -0.03f);
	EXPECT_FALSE(read->getLoopMode());
	EXPECT_TRUE(read->isReadOnlyMaterials());
	EXPECT_EQ(read->getJointMode(), scene::EJUOR_CONTROL);
	EXPECT_EQ(read->getPosition(), core::vector3df(4, 5, 6));

	// A name the mesh cache does not know leaves the node without a mesh.
	CVexelAnimatedMeshSceneNode* missing =
		dynamic_cast<CVexelAnimatedMeshSceneNode*>(readRecord(VEXEL_NODE_ANIMATED_MESH, [](CVexelSerializer& w) {
			// With no mesh to supply a box, the node has to keep this one, also after being
			// animated.
			w.writeBox(core::aabbox3df(-3, -3, -3, 3, 3, 3));
			w.writeBool(false);
			w.writeInt(0);
			w.writeInt(5);
			w.writeInt(8);
			w.writeFloat(0.5f);
			w.writeByte(7); // not a joint mode
			w.writeBool(true);
			w.writeInt(0);
			w.writeString("nowhere.b3d");
		}));
	ASSERT_TRUE(missing);
	EXPECT_FALSE(missing->getMesh());
	EXPECT_EQ(missing->getEndFrame(), 0);
	EXPECT_FLOAT_EQ(missing->getAnimationSpeed(), 0.5f);
	// An out of range joint mode falls back to none instead of being stored.
	EXPECT_EQ(missing->getJointMode(), scene::EJUOR_NONE);
	EXPECT_EQ(missing->getBoundingBox(), core::aabbox3df(-3, -3, -3, 3, 3, 3));
	missing->OnAnimate(T0 + 100);
	EXPECT_EQ(missing->getBoundingBox(), core::aabbox3df(-3, -3, -3, 3, 3, 3));
}

TEST_F(AnimatedMeshSkinningTest, SkinnedMeshesReallyMove)
{
	scene::ISkinnedMesh* plain = Manager->createSkinnedMesh();
	buildSkinned(plain);
	CVexelSkinnedMesh* document = createDocumentMesh(0.1f);
	scene::ISkinnedMesh* meshes[] = { plain, document };
	for (scene::ISkinnedMesh* mesh : meshes)
	{
		SCOPED_TRACE(mesh == plain ? "Irrlicht's skinned mesh" : "document skinned mesh");
		CVexelAnimatedMeshSceneNode* node = createNode(mesh);
		node->setAnimationSpeed(0.1f);
		// Frame 0 at T0, so the times below translate directly: 100 ms at 0.1 is frame 10, 500 ms
		// is frame 50.
		node->setCurrentFrame(0);
		node->OnAnimate(T0 + 100);
		// Has to be a copy. Skinning writes into the mesh's own buffer, so a reference would show
		// the later position after the next OnAnimate.
		const core::vector3df early = mesh->getMeshBuffer(0)->getPosition(1);
		node->OnAnimate(T0 + 500);
		const core::vector3df late = mesh->getMeshBuffer(0)->getPosition(1);
		EXPECT_NEAR(early.X, 1 + 10, 0.01f);
		EXPECT_NEAR(late.X, 1 + 50, 0.01f);
		// The box follows the drawn frame.
		EXPECT_NEAR(node->getBoundingBox().MaxEdge.X, 51, 0.01f);
		node->remove();
	}
	plain->drop();
	document->drop();
}

TEST_F(AnimatedMeshSkinningTest, JointNodesFollowTheAnimationAndLeadItInControlMode)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	Manager->getMeshCache()->addMesh("walker.b3d", mesh);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	EXPECT_EQ(node->getJointCount(), 2u);
	node->setCurrentFrame(0);

	// The first request for a joint creates the joint nodes and turns the joint mode from none to
	// read.
	scene::IBoneSceneNode* root = node->getJointNode("root");
	scene::IBoneSceneNode* tip = node->getJointNode(1u);
	ASSERT_TRUE(root);
	ASSERT_TRUE(tip);
	EXPECT_EQ(node->getJointMode(), scene::EJUOR_READ);
	EXPECT_STREQ(tip->getName(), "tip");
	EXPECT_EQ(tip->getParent(), root);
	EXPECT_EQ(root->getParent(), node);

	// The large offset separates the joints' relative positions from the absolute ones checked
	// below.
	node->setPosition(core::vector3df(0, 0, 1000));
	node->OnAnimate(T0 + 300);
	EXPECT_NEAR(root->getPosition().X, 30, 0.01f);
	// Node (0, 0, 1000), root joint (30, 0, 0) and tip (0, 1, 0) add up to (30, 1, 1000).
	EXPECT_NEAR(tip->getAbsolutePosition().X, 30, 0.01f);
	EXPECT_NEAR(tip->getAbsolutePosition().Y, 1, 0.01f);
	EXPECT_NEAR(tip->getAbsolutePosition().Z, 1000, 0.01f);

	// Control mode: the mesh takes the joints' places.
	node->setJointMode(scene::EJUOR_CONTROL);
	root->setPosition(core::vector3df(0, 7, 0));
	// In control mode this skins the mesh from the joint nodes, so vertex 0, built at the origin,
	// lands on the moved joint at y = 7 and not at the animation's x = 30.
	node->getMeshForCurrentFrame();
	EXPECT_NEAR(mesh->getMeshBuffer(0)->getPosition(0).X, 0, 0.01f);
	EXPECT_NEAR(mesh->getMeshBuffer(0)->getPosition(0).Y, 7, 0.01f);
	// animateJoints puts the joints back on the animation.
	node->animateJoints();
	EXPECT_NEAR(root->getPosition().X, 30, 0.01f);
	EXPECT_NEAR(root->getPosition().Y, 0, 0.01f);

	// Joint nodes are not document nodes: the record carries none of them, and the node read back
	// (control mode) makes its own.
	CVexelAnimatedMeshSceneNode* read = dynamic_cast<CVexelAnimatedMeshSceneNode*>(roundTrip(node));
	ASSERT_TRUE(read);
	// One child, the root joint with the tip below it. Had the record carried the joints as well,
	// there would be more.
	ASSERT_EQ(read->getChildren().getSize(), 1u);
	EXPECT_EQ(*read->getChildren().begin(), read->getJointNode("root"));
	EXPECT_NE(read->getJointNode("root"), root);
}

TEST_F(AnimatedMeshSkinningTest, ATransitionBlendsTheJointsFromTheOldPoseOverItsTime)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	node->setAnimationSpeed(0); // the frame stays at the loop start once animated
	node->setCurrentFrame(50);
	// Puts the joints into the pose of frame 50, which the transition later starts from.
	node->animateJoints();
	scene::IBoneSceneNode* root = node->getJointNode("root");
	ASSERT_TRUE(root);
	EXPECT_NEAR(root->getPosition().X, 50, 0.01f);

	// Takes seconds and stores milliseconds. A transition needs the mesh to follow the blended
	// joints, hence the switch to control mode.
	node->setTransitionTime(1.0f);
	EXPECT_EQ(node->getTransitionTime(), 1000u);
	EXPECT_EQ(node->getJointMode(), scene::EJUOR_CONTROL);
	node->setCurrentFrame(0); // starts the transition from the pose at frame 50
	node->OnAnimate(T0 + 500);
	node->animateJoints();
	// Half of the 1000 ms has passed, so the joint stands halfway between x = 50 and x = 0.
	EXPECT_NEAR(root->getPosition().X, 25, 0.01f);
	node->getMeshForCurrentFrame();
	EXPECT_NEAR(mesh->getMeshBuffer(0)->getPosition(1).X, 1 + 25, 0.01f);

	node->OnAnimate(T0 + 1500); // past its time the transition is over
	node->animateJoints();
	EXPECT_NEAR(root->getPosition().X, 0, 0.01f);

	node->setTransitionTime(0);
	// Turning transitions off takes the node out of control mode again.
	EXPECT_EQ(node->getJointMode(), scene::EJUOR_NONE);
}

TEST_F(AnimatedMeshSkinningTest, JointLookupsThatFailSayWhy)
{
	CVexelSkinnedMesh* skinned = createDocumentMesh();
	scene::SAnimatedMesh* morph = createMorphMesh(5);
	CVexelAnimatedMeshSceneNode* withJoints = createNode(skinned);
	CVexelAnimatedMeshSceneNode* withoutJoints = createNode(morph);
	skinned->drop();
	morph->drop();
	struct SCase
	{
		const char* Name;
		// getJointNode takes a name or an index. The u suffix in the index cases picks the index
		// overload, where a plain 0 would fit both equally.
		std::function<scene::IBoneSceneNode*()> Lookup;
		const char* Message;
	};
	const SCase cases[] = {
		{ "not skinned, by name", [&] { return withoutJoints->getJointNode("root"); },
			"No mesh, or mesh not of skinned mesh type: " },
		{ "not skinned, by index", [&] { return withoutJoints->getJointNode(0u); },
			"No mesh, or mesh not of skinned mesh type: " },
		// The name asked for is the message's hint.
		{ "unknown name", [&] { return withJoints->getJointNode("elbow"); },
			"Joint with specified name not found in skinned mesh.: elbow" },
		{ "index past the joints", [&] { return withJoints->getJointNode(2u); }, "Joint not loaded into node: " },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Each lookup has to log exactly one line, so lines from earlier cases must go first.
		Logger.Lines.clear();
		EXPECT_FALSE(c.Lookup());
		ASSERT_EQ(Logger.Lines.size(), 1u);
		// A recorded line is the message, a colon with a space, and the hint; without a hint the
		// text ends after the space.
		EXPECT_EQ(Logger.Lines[0], c.Message);
	}
	EXPECT_EQ(withoutJoints->getJointCount(), 0u);
	// The null driver has no stencil buffer, so no shadow; asking is harmless.
	EXPECT_FALSE(withJoints->addShadowVolumeSceneNode());
}

TEST_F(AnimatedMeshNodeTest, CloneSharesTheMeshCopiesPlaybackAndHasItsOwnJoints)
{
	CVexelSkinnedMesh* mesh = createDocumentMesh(0.1f);
	CVexelAnimatedMeshSceneNode* node = createNode(mesh);
	mesh->drop();
	CEndRecorder* recorder = new CEndRecorder();
	node->setAnimationEndCallback(recorder);
	// The node now keeps the recorder alive, so it can still be read at the end of the test.
	recorder->drop();
	node->setFrameLoop(10, 30);
	node->setAnimationSpeed(0.01f);
	node->setLoopMode(false);
	node->setRenderFromIdentity(true);
	node->getMaterial(0).Wireframe = true;
	// Creates the joint nodes before cloning, so that the source has both kinds of children:
	// joints, which the copy must make for itself, and an ordinary node, which it must duplicate.
	scene::IBoneSceneNode* joint = node->getJointNode("root");
	ASSERT_TRUE(joint);
	Manager->addEmptySceneNode(node, 55);
	const u32 sourceChildren = node->getChildren().getSize();

	CVexelAnimatedMeshSceneNode* copy = dynamic_cast<CVexelAnimatedMeshSceneNode*>(node->clone());
	ASSERT_TRUE(copy);
	// The one reference belongs to the parent, so the test must not drop the copy.
	EXPECT_EQ(copy->getReferenceCount(), 1);
	EXPECT_EQ(copy->getMesh(), mesh);
	EXPECT_EQ(copy->getStartFrame(), 10);
	EXPECT_EQ(copy->getEndFrame(), 30);
	EXPECT_FLOAT_EQ(copy->getAnimationSpeed(), 0.01f);
	EXPECT_FALSE(copy->getLoopMode());
	EXPECT_TRUE(copy->isRenderFromIdentity());
	EXPECT_TRUE(copy->getMaterial(0).Wireframe);
	EXPECT_EQ(copy->getJointMode(), scene::EJUOR_READ);
	scene::IBoneSceneNode* copiedJoint = copy->getJointNode("root");
	ASSERT_TRUE(copiedJoint);
	EXPECT_NE(copiedJoint, joint);
	EXPECT_EQ(copiedJoint->getParent(), copy);
	// The search starts at the copy, so the source's own child 55 cannot satisfy it.
	EXPECT_TRUE(copy->getSceneManager()->getSceneNodeFromId(55, copy));
	// Cloning must not move children or joints away from the source.
	EXPECT_EQ(node->getChildren().getSize(), sourceChildren);

	// Independent playback; the end callback is shared.
	copy->setFrameLoop(0, 5);
	EXPECT_EQ(node->getStartFrame(), 10);
	copy->OnAnimate(T0 + 5000);
	// 5 frames at 0.01 last 500 ms, so the copy is past its end. The source is not animated here,
	// so the one call came from the copy.
	EXPECT_EQ(recorder->Calls, 1);
	copy->getMaterial(0).Wireframe = false;
	EXPECT_TRUE(node->getMaterial(0).Wireframe);
}

} // namespace
