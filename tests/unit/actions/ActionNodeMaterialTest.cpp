/*
 * Checks the two actions that change how a node looks: one sets a texture, the other starts a
 * named animation range. Each finds its target by id or takes the current node, and then has to
 * act by the kind of node: material slots on a mesh, the image of a 2D node, the ranges of a
 * skinned mesh. Nodes that do not fit must stay as they are. The meshes and textures are built in
 * code by the fixture, and both actions are also taken through payload and attributes.
 */
#include "ActionNodeTestSupport.h"

#include "actions/CPMActionChangeSceneNodeTexture.h"
#include "actions/CPMActionSetSceneNodeAnimation.h"
#include "document/CVexelSkinnedMesh.h"
#include "nodes/CVexel2DMobileInputNode.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

class ActionNodeMaterialTest : public ActionNodeFixture
{
protected:
	void SetUp() override
	{
		ActionNodeFixture::SetUp();
		video::IVideoDriver* driver = Device->getVideoDriver();
		// The video driver owns textures added this way, so the fixture does not drop them.
		Old = driver->addTexture(core::dimension2du(4, 4), "old.png");
		New = driver->addTexture(core::dimension2du(4, 4), "new.png");
	}

	//! A mesh node (id 20) with two buffers, both showing the old texture.
	scene::IMeshSceneNode* addTwoMaterialNode()
	{
		scene::SMesh* mesh = new scene::SMesh();
		for (int i = 0; i < 2; ++i)
		{
			// One material belongs to each buffer, so two buffers give the node the material
			// indices 0 and 1.
			scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
			buffer->Material.setTexture(0, Old);
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
		scene::IMeshSceneNode* node = Manager->addMeshSceneNode(mesh, 0, 20);
		// The node holds the mesh from here on.
		mesh->drop();
		return node;
	}

	//! A skinned mesh whose joint moves over frames 0 to 100, with the ranges "Walk" (10–30, no speed of
	//! its own) and "run" (40–60 at 12 frames per second), mesh speed 25.
	CVexelSkinnedMesh* createSkinnedMesh(bool withRanges = true)
	{
		scene::ISkinnedMesh* inner = Manager->createSkinnedMesh();
		CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(inner);
		// The wrapper keeps the inner mesh alive, so the creation reference can go.
		inner->drop();
		// Buffers, joints, keys and weights must all be in place before finalize(), which prepares
		// the mesh for animation from them.
		scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
		const video::SColor white(255, 255, 255, 255);
		buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, white, 0, 0));
		buffer->Vertices_Standard.push_back(video::S3DVertex(1, 0, 0, 0, 1, 0, white, 1, 0));
		buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 1, 0, 1, 0, white, 0, 1));
		buffer->Indices.push_back(0);
		buffer->Indices.push_back(2);
		buffer->Indices.push_back(1);
		buffer->recalculateBoundingBox();
		scene::ISkinnedMesh::SJoint* root = mesh->addJoint(0);
		root->Name = "root";
		// The last key sets the length of the animation, which is why "All" covers the frames 0 to
		// 100.
		for (f32 frame : { 0.f, 100.f })
		{
			scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(root);
			key->frame = frame;
			key->position = core::vector3df(frame, 0, 0);
		}
		// All three vertices follow the one joint with full weight, so the whole triangle moves
		// with it.
		for (u32 v = 0; v < 3; ++v)
		{
			scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(root);
			weight->buffer_id = 0;
			weight->vertex_id = v;
			weight->strength = 1.0f;
		}
		mesh->finalize();
		mesh->setAnimationSpeed(25.f);
		if (withRanges)
		{
			// The range gets fractional frames on purpose: a start of 10.7 has to arrive at the
			// node as 10, cut off and not rounded to 11.
			mesh->addAnimationRange("Walk", 10.7f, 30.2f);
			const u32 run = mesh->addAnimationRange("run", 40, 60);
			// Only this range gets a speed. "Walk" stays without one and so leaves the node's
			// speed alone.
			mesh->getAnimationRange(run)->Speed = 12.f;
		}
		return mesh;
	}

	video::ITexture* Old = 0;
	video::ITexture* New = 0;
};

TEST_F(ActionNodeMaterialTest, TextureModes)
{
	struct SCase
	{
		const char* What;
		s32 Mode;
		s32 Index;
		bool NewOnFirst;
		bool NewOnSecond;
	};
	// With two materials the valid indices are 0 and 1. Index 2 is the first one past the end, and
	// it has to be ignored just like a negative index or an unknown mode.
	const SCase cases[] = {
		{ "all materials", 0, 0, true, true },
		{ "material 1", 1, 1, false, true },
		{ "material index = count", 1, 2, false, false },
		{ "negative index", 1, -1, false, false },
		{ "unknown mode", 3, 0, false, false },
	};
	for (const SCase& c : cases)
	{
		// Each case gets a new node, so both slots show the old texture again before the action
		// runs.
		Manager->clear();
		scene::IMeshSceneNode* node = addTwoMaterialNode();
		CPMActionChangeSceneNodeTexture action;
		action.TextureMode = c.Mode;
		action.MaterialIndex = c.Index;
		action.Target = SPMTargetNodeReference(20, false);
		action.setTexture(New);
		action.execute(node, Manager);
		EXPECT_EQ(node->getMaterial(0).getTexture(0), c.NewOnFirst ? New : Old) << c.What;
		EXPECT_EQ(node->getMaterial(1).getTexture(0), c.NewOnSecond ? New : Old) << c.What;
	}
}

TEST_F(ActionNodeMaterialTest, TextureNullClearsAndMissingTargetDoesNothing)
{
	scene::IMeshSceneNode* node = addTwoMaterialNode();
	CPMActionChangeSceneNodeTexture action;
	action.setTexture(New);
	action.Target = SPMTargetNodeReference(99, false);
	// The node is passed as the current one, but the target asks for id 99. The action must not
	// fall back to the current node.
	action.execute(node, Manager);
	EXPECT_EQ(node->getMaterial(0).getTexture(0), Old);
	// A null texture is a valid setting that empties the slots, not a reason to skip the action.
	// The default mode covers both materials.
	action.setTexture(0);
	action.Target = SPMTargetNodeReference(-1, true);
	action.execute(node, Manager);
	EXPECT_EQ(node->getMaterial(0).getTexture(0), nullptr);
	EXPECT_EQ(node->getMaterial(1).getTexture(0), nullptr);
}

TEST_F(ActionNodeMaterialTest, TextureOnOverlaySetsItsImage)
{
	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(Manager->getRootSceneNode(), Manager, 30,
		core::vector3df(), Device->getGUIEnvironment(), Device->getCursorControl());
	overlay->drop();
	CPMActionChangeSceneNodeTexture action;
	// On a mesh node, mode 1 with index 5 would miss every material. An overlay has a single
	// image, so mode and index play no part.
	action.TextureMode = 1;
	action.MaterialIndex = 5;
	action.Target = SPMTargetNodeReference(30, false);
	action.setTexture(New);
	action.execute(overlay, Manager);
	EXPECT_EQ(overlay->getImage(), New);
}

TEST_F(ActionNodeMaterialTest, TextureOnMobileInputSetsItsImage)
{
	CVexel2DMobileInputNode* pad = new CVexel2DMobileInputNode(Manager->getRootSceneNode(), Manager, 31,
		Device->getGUIEnvironment(), Device->getCursorControl(), Device, core::vector3df());
	pad->drop();
	CPMActionChangeSceneNodeTexture action;
	action.Target = SPMTargetNodeReference(31, false);
	action.setTexture(New);
	action.execute(pad, Manager);
	EXPECT_EQ(pad->getImage(), New);
	// Only the pad's image is set; its cursor image is a separate texture and stays empty.
	EXPECT_EQ(pad->getCursorImage(), nullptr);
}

TEST_F(ActionNodeMaterialTest, TextureIsSharedWithClonesAndSurvivesPayloadAndAttributes)
{
	// The driver has references of its own, so the test compares with this starting value and not
	// with a fixed number.
	const s32 before = New->getReferenceCount();
	CPMActionChangeSceneNodeTexture* action = new CPMActionChangeSceneNodeTexture();
	action->TextureMode = 1;
	action->MaterialIndex = 3;
	action->Target = SPMTargetNodeReference(12, true);
	action->setTexture(New);
	IPMAction* copy = action->clone();
	EXPECT_EQ(static_cast<CPMActionChangeSceneNodeTexture*>(copy)->getTexture(), New);
	// The action and its clone point to the same texture and hold one reference each.
	EXPECT_EQ(New->getReferenceCount(), before + 2);
	action->drop();
	copy->drop();
	EXPECT_EQ(New->getReferenceCount(), before);

	for (s32 mode : { 0, 1 })
	{
		CPMActionChangeSceneNodeTexture written;
		written.TextureMode = mode;
		written.MaterialIndex = 3;
		written.Target = SPMTargetNodeReference(12, true);
		written.setTexture(New);
		CPMActionChangeSceneNodeTexture read;
		roundTrip(written, read);
		EXPECT_EQ(read.TextureMode, mode);
		// The index is stored only for mode 1. With mode 0 the reader keeps its default of 0 and
		// the 3 is lost.
		EXPECT_EQ(read.MaterialIndex, mode == 1 ? 3 : 0);
		EXPECT_EQ(read.Target, written.Target);
		EXPECT_EQ(read.getTexture(), New);
	}

	io::IAttributes* attributes = createAttributes();
	CPMActionChangeSceneNodeTexture written;
	written.TextureMode = 1;
	written.MaterialIndex = 2;
	written.setTexture(New);
	written.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Change which texture").c_str(), "Change material with index");
	EXPECT_EQ(attributes->getAttributeAsTexture("Texture"), New);
	EXPECT_EQ(attributes->getAttributeAsInt("Material Index"), 2);
	CPMActionChangeSceneNodeTexture read;
	read.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(read.TextureMode, 1);
	EXPECT_EQ(read.MaterialIndex, 2);
	EXPECT_EQ(read.getTexture(), New);
	// Without this the "Material Index" of the first write would still be there, and the check for
	// its absence would fail.
	attributes->clear();
	written.TextureMode = 0;
	written.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Change which texture").c_str(), "Change all textures");
	EXPECT_FALSE(attributes->existsAttribute("Material Index"));
	attributes->drop();
}

TEST_F(ActionNodeMaterialTest, AnimationNames)
{
	struct SCase
	{
		const char* Name;
		s32 Start;
		s32 End;
		f32 Speed;
		// False only for a name that is not found: such an action leaves frames, speed and loop
		// mode alone.
		bool LoopChanged;
	};
	// The node starts on frames 5–6 at speed 3, looping; a range without a speed keeps the node's.
	const SCase cases[] = {
		{ "walk", 10, 30, 3.f, true },
		{ "RUN", 40, 60, 12.f, true },
		{ "all", 0, 100, 25.f, true },
		{ "none", 0, 0, 3.f, true },
		{ "jump", 5, 6, 3.f, false },
	};
	// Names match without regard to case: "walk" finds "Walk" and "RUN" finds "run". "all" plays
	// the whole mesh at the mesh's own speed of 25, while "none" holds frame 0 and keeps the
	// node's speed of 3.
	for (const SCase& c : cases)
	{
		Manager->clear();
		CVexelSkinnedMesh* mesh = createSkinnedMesh();
		CVexelAnimatedMeshSceneNode* node =
			new CVexelAnimatedMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, 20);
		node->drop();
		mesh->drop();
		// These starting values differ from what every known name sets, so a node left untouched
		// can be told apart.
		node->setFrameLoop(5, 6);
		node->setAnimationSpeed(3.f);
		node->setLoopMode(true);
		CPMActionSetSceneNodeAnimation action;
		action.Target = SPMTargetNodeReference(20, false);
		action.AnimationName = c.Name;
		action.Loop = false;
		action.execute(node, Manager);
		EXPECT_EQ(node->getStartFrame(), c.Start) << c.Name;
		EXPECT_LE(node->getEndFrame(), c.End) << c.Name;
		EXPECT_GE(node->getEndFrame(), c.End - 1) << c.Name << " (the node may stop at the last frame)";
		EXPECT_FLOAT_EQ(node->getAnimationSpeed(), c.Speed) << c.Name;
		// The node starts out looping and the action asks for no loop, so the mode must be false
		// wherever the name was found.
		EXPECT_EQ(node->getLoopMode(), !c.LoopChanged) << c.Name;
	}
}

TEST_F(ActionNodeMaterialTest, AnimationOnIrrlichtNodeFindsRangesThroughTheMeshCache)
{
	CVexelSkinnedMesh* mesh = createSkinnedMesh();
	// The Irrlicht node below gets only the inner mesh, which does not carry the named ranges. The
	// action can reach them only by finding the wrapper in the mesh cache, so the wrapper has to
	// be registered there.
	Manager->getMeshCache()->addMesh("walker.b3d", mesh);
	scene::IAnimatedMeshSceneNode* node = Manager->addAnimatedMeshSceneNode(mesh->getSkinnedMesh(), 0, 20);
	// The cache holds the wrapper now.
	mesh->drop();
	ASSERT_TRUE(node);
	CPMActionSetSceneNodeAnimation action;
	action.Target = SPMTargetNodeReference(-1, true);
	action.AnimationName = "Run";
	action.Loop = true;
	// Looping is switched off first, so that finding it on afterwards can only come from the
	// action.
	node->setLoopMode(false);
	action.execute(node, Manager);
	EXPECT_EQ(node->getStartFrame(), 40);
	EXPECT_EQ(node->getEndFrame(), 60);
	EXPECT_TRUE(node->getLoopMode());
}

TEST_F(ActionNodeMaterialTest, AnimationLeavesOtherNodesAlone)
{
	// A morph-target mesh is not skinned: nothing happens, not even "None".
	scene::SAnimatedMesh* morph = new scene::SAnimatedMesh();
	// Ten frames make the loop from 2 to 5 below a valid one.
	for (int i = 0; i < 10; ++i)
	{
		scene::SMesh* frame = new scene::SMesh();
		morph->addMesh(frame);
		frame->drop();
	}
	scene::IAnimatedMeshSceneNode* node = Manager->addAnimatedMeshSceneNode(morph, 0, 20);
	morph->drop();
	node->setFrameLoop(2, 5);
	CPMActionSetSceneNodeAnimation action;
	action.Target = SPMTargetNodeReference(20, false);
	// On a skinned mesh this name would set the frames to 0 and 0, so the unchanged loop shows
	// that the action did not act.
	action.AnimationName = "None";
	action.execute(node, Manager);
	EXPECT_EQ(node->getStartFrame(), 2);
	EXPECT_EQ(node->getEndFrame(), 5);
	// A node that is no animated mesh node at all must not be treated as one.
	scene::ISceneNode* plain = addNode(21);
	plain->setPosition(core::vector3df(1, 2, 3));
	action.Target = SPMTargetNodeReference(21, false);
	action.execute(plain, Manager);
	EXPECT_EQ(plain->getPosition(), core::vector3df(1, 2, 3));
}

TEST_F(ActionNodeMaterialTest, AnimationPayloadAndAttributes)
{
	CPMActionSetSceneNodeAnimation written;
	written.Target = SPMTargetNodeReference(20, false);
	written.Loop = true;
	written.AnimationName = "Walk";
	CPMActionSetSceneNodeAnimation read;
	roundTrip(written, read);
	EXPECT_EQ(read.Target, written.Target);
	EXPECT_TRUE(read.Loop);
	EXPECT_STREQ(read.AnimationName.c_str(), "Walk");
	// A new action plays the whole animation until it is given another name.
	EXPECT_STREQ(CPMActionSetSceneNodeAnimation().AnimationName.c_str(), "All");

	io::IAttributes* attributes = createAttributes();
	// Without a skinned node the name is a plain string.
	written.serializeAttributes(attributes, Manager);
	EXPECT_EQ(attributes->getAttributeType("Animation Name"), io::EAT_STRING);
	EXPECT_TRUE(attributes->getAttributeAsBool("Loop"));

	CVexelSkinnedMesh* mesh = createSkinnedMesh();
	CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, 20);
	node->drop();
	mesh->drop();
	node->setName("walker");
	// The string attribute from the first write has to go, because the same name now returns as an
	// enumeration.
	attributes->clear();
	written.serializeAttributes(attributes, Manager);
	// Node 20 now exists and is skinned, so the name is offered as a choice among the ranges of
	// its mesh.
	ASSERT_EQ(attributes->getAttributeType("Animation Name"), io::EAT_ENUM);
	EXPECT_STREQ(attributes->getAttributeAsString("Animation Name").c_str(), "Walk");
	core::array<core::stringc> literals;
	attributes->getAttributeEnumerationLiteralsOfEnumeration("Animation Name", literals);
	// Only the mesh's own ranges are listed; "All" and "None" are not among them.
	ASSERT_EQ(literals.size(), 2u);
	EXPECT_STREQ(literals[1].c_str(), "run");
	EXPECT_STREQ(attributes->getAttributeAsString("Change which SceneNode").c_str(), "walker");

	attributes->setAttribute("Animation Name", "run");
	attributes->setAttribute("Loop", false);
	// This new action refers to no node yet, so the text "walker" in the attributes does not lead
	// it back to id 20.
	CPMActionSetSceneNodeAnimation fromAttributes;
	fromAttributes.deserializeAttributes(attributes, Manager);
	EXPECT_STREQ(fromAttributes.AnimationName.c_str(), "run");
	EXPECT_FALSE(fromAttributes.Loop);
	EXPECT_EQ(fromAttributes.Target, SPMTargetNodeReference(-1, false)) << "the name of no referenced node clears";
	attributes->drop();
}

} // namespace
