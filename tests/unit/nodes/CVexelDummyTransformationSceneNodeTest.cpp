/*
 * Checks a grouping node that places its children by a matrix of its own and leaves its position
 * and scale out of it. The tests change that matrix through a reference or load it from a record,
 * then compare it after drawing, a round trip through a record, property access and cloning.
 * makeMatrix supplies the common transformation, a quarter turn with a shift, which is neither
 * symmetric nor the identity, so a lost or transposed matrix shows.
 */
#include "GeometryNodeFixture.h"

#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;
using namespace prismora;

namespace
{

typedef test::GeometryNodeFixture DummyTransformationTest;

// Turns z onto x and then moves by 5, so a child at (0, 0, 1) ends up at (1 + 5, 0, 0).
core::matrix4 makeMatrix()
{
	core::matrix4 m;
	m.setRotationDegrees(core::vector3df(0, 90, 0));
	m.setTranslation(core::vector3df(5, 0, 0));
	return m;
}

TEST_F(DummyTransformationTest, ChildrenArePlacedByTheMatrixAlone)
{
	CVexelDummyTransformationSceneNode* dummy = new CVexelDummyTransformationSceneNode(getRoot(), Manager, 1);
	dummy->drop();
	EXPECT_EQ(dummy->getAutomaticCulling(), static_cast<u32>(scene::EAC_OFF));
	EXPECT_EQ(dummy->getPosition(), core::vector3df(0, 0, 0));
	scene::ISceneNode* child = Manager->addEmptySceneNode(dummy);
	child->setPosition(core::vector3df(0, 0, 1));

	dummy->getRelativeTransformationMatrix() = makeMatrix();
	// Position and scale are set to values that would move the child far away if the node used
	// them.
	dummy->setPosition(core::vector3df(100, 100, 100));
	dummy->setScale(core::vector3df(3, 3, 3));
	// Parent before child, because the child builds its absolute matrix from the parent's current
	// one.
	dummy->updateAbsolutePosition();
	child->updateAbsolutePosition();
	EXPECT_TRUE(child->getAbsolutePosition().equals(core::vector3df(6, 0, 0), 0.0001f));
	EXPECT_EQ(drawFrame(), 0u);
}

TEST_F(DummyTransformationTest, PayloadRoundTripKeepsMatrixAndBox)
{
	const core::aabbox3df box(-1, -2, -3, 1, 2, 3);
	// The box has no setter of its own: it comes from a record.
	CVexelDummyTransformationSceneNode* boxed = dynamic_cast<CVexelDummyTransformationSceneNode*>(
		readRecord(VEXEL_NODE_DUMMY_TRANSFORMATION, [&](CVexelSerializer& w) {
			// The box comes before the matrix, the order in which the node reads its payload.
			w.writeBox(box);
			w.writeMatrix(makeMatrix());
		}));
	ASSERT_TRUE(boxed);
	EXPECT_EQ(boxed->getBoundingBox(), box);
	EXPECT_EQ(boxed->getRelativeTransformation(), makeMatrix());

	CVexelDummyTransformationSceneNode* read = dynamic_cast<CVexelDummyTransformationSceneNode*>(roundTrip(boxed));
	ASSERT_TRUE(read);
	EXPECT_EQ(read->getRelativeTransformation(), makeMatrix());
	EXPECT_EQ(read->getBoundingBox(), box);
	EXPECT_EQ(read->getPosition(), core::vector3df(0, 0, 0));
}

TEST_F(DummyTransformationTest, PropertiesAreNameAndVisibilityInBothModes)
{
	CVexelDummyTransformationSceneNode* dummy = new CVexelDummyTransformationSceneNode(getRoot(), Manager, 1);
	dummy->drop();
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	io::SAttributeReadWriteOptions full;
	full.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	// Null options select the player's mode; both modes must give the same two properties.
	for (io::SAttributeReadWriteOptions* options : { static_cast<io::SAttributeReadWriteOptions*>(0), &full })
	{
		attributes->clear();
		dummy->serializeAttributes(attributes, options);
		ASSERT_EQ(attributes->getAttributeCount(), 2u);
		EXPECT_STREQ(attributes->getAttributeName(0), "Name");
		EXPECT_STREQ(attributes->getAttributeName(1), "Visible");
		attributes->setAttribute("Name", "group");
		attributes->setAttribute("Visible", false);
		dummy->deserializeAttributes(attributes, options);
		EXPECT_STREQ(dummy->getName(), "group");
		EXPECT_FALSE(dummy->isVisible());
		// Undoes the edit, so the second round cannot pass on values left by the first.
		dummy->setVisible(true);
		dummy->setName("");
	}
	attributes->drop();
}

TEST_F(DummyTransformationTest, CloneCopiesTheMatrixAndIsIndependent)
{
	CVexelDummyTransformationSceneNode* dummy = new CVexelDummyTransformationSceneNode(getRoot(), Manager, 4);
	dummy->drop();
	dummy->getRelativeTransformationMatrix() = makeMatrix();
	Manager->addEmptySceneNode(dummy, 41);
	CVexelDummyTransformationSceneNode* copy = dynamic_cast<CVexelDummyTransformationSceneNode*>(dummy->clone());
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->getID(), 4);
	EXPECT_EQ(copy->getRelativeTransformation(), makeMatrix());
	EXPECT_EQ(copy->getChildren().getSize(), 1u);
	// Changed through the copy's reference; a matrix shared with the source would change there
	// too.
	copy->getRelativeTransformationMatrix().setTranslation(core::vector3df(0, 0, 0));
	EXPECT_EQ(dummy->getRelativeTransformation(), makeMatrix());
}

} // namespace
