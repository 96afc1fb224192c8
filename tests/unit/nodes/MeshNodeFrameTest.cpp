// What a mesh node spares per frame must not change what a frame shows: its transformations are Irrlicht's
// to the bit, moved or standing, and a buffer that turns unfit leaves the drawing at once, alone.
#include "GeometryNodeFixture.h"

#include "engine/CExactNodeTransform.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace irr;
using namespace prismora;

namespace
{

typedef test::GeometryNodeFixture MeshNodeFrameTest;

//! The same bits; any two NaNs count as equal (which of two NaN operands the processor passes on, and so the
//! sign, follows the order the compiler chose for an addition).
bool sameElement(f32 a, f32 b)
{
	return (std::isnan(a) && std::isnan(b)) || !memcmp(&a, &b, sizeof(f32));
}

::testing::AssertionResult equalToTheBit(const core::matrix4& ours, const core::matrix4& stock)
{
	::testing::AssertionResult failure = ::testing::AssertionFailure();
	bool same = true;
	for (u32 i = 0; i < 16; ++i)
		if (!sameElement(ours[i], stock[i]))
		{
			same = false;
			failure << "element " << i << ": " << ours[i] << " against Irrlicht's " << stock[i] << "; ";
		}
	return same ? ::testing::AssertionSuccess() : failure;
}

const f32 INF = std::numeric_limits<f32>::infinity();
const f32 NOT_A_NUMBER = std::numeric_limits<f32>::quiet_NaN();

struct SPlacement
{
	const char* Name;
	core::vector3df Translation;
	core::vector3df Rotation;
	core::vector3df Scale;
};

const SPlacement PLACEMENTS[] = {
	{ "at rest", { 0, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 } },
	{ "turned about y", { 1, 2, 3 }, { 0, 37.5f, 0 }, { 1, 1, 1 } },
	{ "negative zero angles", { 1, 2, 3 }, { -0.0f, 90, -0.0f }, { 1, 1, 1 } },
	{ "every axis, scaled", { -4, 0.5f, 9 }, { 10, -200, 33.3f }, { 2, 0.5f, -1 } },
	{ "large angles", { 0, 0, 0 }, { 1e6f, -7.5e5f, 3601 }, { 1, 1, 1 } },
	{ "tiny angle", { 0, 0, 0 }, { 1e-30f, 0, 0 }, { 1, 1, 1 } },
	{ "zero scale", { 3, 3, 3 }, { 0, 45, 0 }, { 0, 0, 0 } },
	{ "infinite and undefined", { INF, 0, -INF }, { NOT_A_NUMBER, INF, 0 }, { 1, NOT_A_NUMBER, 1 } },
};

TEST_F(MeshNodeFrameTest, RelativeTransformationIsIrrlichtsToTheBit)
{
	scene::ISceneNode* stock = Manager->addEmptySceneNode();
	for (const SPlacement& p : PLACEMENTS)
	{
		SCOPED_TRACE(p.Name);
		stock->setPosition(p.Translation);
		stock->setRotation(p.Rotation);
		stock->setScale(p.Scale);
		EXPECT_TRUE(equalToTheBit(CExactNodeTransform::relative(p.Translation, p.Rotation, p.Scale),
			stock->getRelativeTransformation()));
	}
}

//! A chain root → parent → child of ours beside the same chain of Irrlicht's own nodes, moved by a table of
//! steps; after every frame each of ours holds the stock node's absolute transformation to the bit.
TEST_F(MeshNodeFrameTest, AbsoluteTransformationFollowsEveryMoveOfTheNodeAndItsParents)
{
	CVexelMeshSceneNode* parent = new CVexelMeshSceneNode(0, getRoot(), Manager, -1);
	CVexelMeshSceneNode* child = new CVexelMeshSceneNode(0, parent, Manager, -1, core::vector3df(1, 0, 0));
	scene::ISceneNode* stockParent = Manager->addEmptySceneNode();
	scene::ISceneNode* stockChild = Manager->addEmptySceneNode(stockParent);
	stockChild->setPosition(core::vector3df(1, 0, 0));
	struct SStep
	{
		const char* Name;
		//! Which of the pair moves: 0 the parent, 1 the child; 2 the child changes parent.
		int Which;
		SPlacement To;
	};
	const SStep steps[] = {
		{ "nothing moves", 0, { "", { 0, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 } } },
		{ "the parent moves", 0, { "", { 5, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 } } },
		{ "the parent turns", 0, { "", { 5, 0, 0 }, { 0, 30, 0 }, { 1, 1, 1 } } },
		{ "the parent scales", 0, { "", { 5, 0, 0 }, { 0, 30, 0 }, { 2, 2, 2 } } },
		{ "the child moves", 1, { "", { 1, 2, 0 }, { 0, 0, 0 }, { 1, 1, 1 } } },
		{ "the child turns by a bit", 1, { "", { 1, 2, 0 }, { 0, 1e-6f, 0 }, { 1, 1, 1 } } },
		{ "the child goes to negative zero", 1, { "", { -0.0f, 2, 0 }, { 0, 1e-6f, 0 }, { 1, 1, 1 } } },
		{ "the child joins the root", 2, { "", { -0.0f, 2, 0 }, { 0, 1e-6f, 0 }, { 1, 1, 1 } } },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.Name);
		scene::ISceneNode* ours = step.Which == 0 ? static_cast<scene::ISceneNode*>(parent) : child;
		scene::ISceneNode* stock = step.Which == 0 ? stockParent : stockChild;
		if (step.Which == 2)
		{
			child->setParent(getRoot());
			stockChild->setParent(getRoot());
		}
		ours->setPosition(step.To.Translation);
		ours->setRotation(step.To.Rotation);
		ours->setScale(step.To.Scale);
		stock->setPosition(step.To.Translation);
		stock->setRotation(step.To.Rotation);
		stock->setScale(step.To.Scale);
		// Several frames each: a node that stood still for one keeps its result in the next.
		for (int frame = 0; frame < 3; ++frame)
		{
			drawFrame();
			EXPECT_TRUE(equalToTheBit(parent->getAbsoluteTransformation(), stockParent->getAbsoluteTransformation()));
			EXPECT_TRUE(equalToTheBit(child->getAbsoluteTransformation(), stockChild->getAbsoluteTransformation()));
		}
	}
	// A node that moves every frame for longer than the rest after misses, then stands.
	for (int frame = 0; frame < 40; ++frame)
	{
		const core::vector3df p(static_cast<f32>(frame < 25 ? frame : 25), 0, 0);
		child->setPosition(p);
		stockChild->setPosition(p);
		drawFrame();
		EXPECT_TRUE(equalToTheBit(child->getAbsoluteTransformation(), stockChild->getAbsoluteTransformation()))
			<< "frame " << frame;
	}
	child->drop();
	parent->drop();
}

TEST(ExactNodeTransformTest, TellsUnchangedOnlyForTheSameInputsAndRestsAfterTwoMisses)
{
	CExactNodeTransform transform;
	const core::matrix4 parent;
	const core::vector3df t(1, 2, 3), r(0, 10, 0), s(1, 1, 1);
	EXPECT_FALSE(transform.isUnchanged(&parent, t, r, s)) << "nothing remembered yet";
	transform.remember(&parent, t, r, s);
	EXPECT_TRUE(transform.isUnchanged(&parent, t, r, s));
	core::matrix4 movedParent;
	movedParent.setTranslation(core::vector3df(0, 0, 1e-7f));
	EXPECT_FALSE(transform.isUnchanged(&movedParent, t, r, s));
	EXPECT_FALSE(transform.isUnchanged(0, t, r, s)) << "without a parent";
	EXPECT_FALSE(transform.isUnchanged(&parent, core::vector3df(1, 2, 3.0000005f), r, s));
	EXPECT_FALSE(transform.isUnchanged(&parent, t, core::vector3df(-0.0f, 10, 0), s)) << "-0 is other bits";
	EXPECT_FALSE(transform.isUnchanged(&parent, t, r, core::vector3df(1, 1, 2)));
	EXPECT_TRUE(transform.isUnchanged(&parent, t, r, s));

	// Two misses in a row: the next calls compare nothing, then it remembers again.
	for (int miss = 0; miss < 2; ++miss)
	{
		ASSERT_FALSE(transform.isUnchanged(&parent, t, core::vector3df(0, static_cast<f32>(miss), 0), s));
		transform.remember(&parent, t, core::vector3df(0, static_cast<f32>(miss), 0), s);
	}
	for (u32 i = 0; i < CExactNodeTransform::REST_AFTER_MISSES; ++i)
	{
		EXPECT_FALSE(transform.isUnchanged(&parent, t, r, s)) << "resting, call " << i;
		transform.remember(&parent, t, r, s);
	}
	EXPECT_FALSE(transform.isUnchanged(&parent, t, r, s)) << "nothing was remembered while resting";
	transform.remember(&parent, t, r, s);
	EXPECT_TRUE(transform.isUnchanged(&parent, t, r, s));
}

//! Two buffers, one turned unfit (an index past its vertices) and back: the other one is drawn all along.
TEST_F(MeshNodeFrameTest, AnUnfitBufferLeavesTheFrameAloneAndComesBackWhenWhole)
{
	scene::SMesh* mesh = createMesh({ video::EMT_SOLID, video::EMT_SOLID });
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, getRoot(), Manager, -1);
	node->setOwnMesh(mesh);
	mesh->drop();
	scene::IMeshBuffer* second = mesh->getMeshBuffer(1);
	const u16 kept = second->getIndices()[2];
	struct SStep
	{
		const char* Name;
		u16 Index;
		bool Dirty;
		u32 Primitives;
	};
	const SStep steps[] = {
		{ "both whole", kept, false, 4 },
		{ "the second points past its vertices", 60000, true, 2 },
		{ "whole again", kept, true, 4 },
		// An edit that tells nobody is not looked for; the buffer counts as it was.
		{ "an untold edit", 60000, false, 4 },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.Name);
		second->getIndices()[2] = step.Index;
		if (step.Dirty)
			second->setDirty(scene::EBT_INDEX);
		for (int frame = 0; frame < 3; ++frame)
			EXPECT_EQ(drawFrame(), step.Primitives);
	}
	second->getIndices()[2] = kept;
	node->drop();
}

} // namespace
