/*
 * Checks how a target reference, an id plus a use-current flag, is resolved to a scene node,
 * written as an enumeration attribute and read back from text. The fixture builds a small
 * null-device scene for each test, and tables of rows run against it. Writing offers the
 * referenced node by name, while reading accepts a name just for the node referenced already, so
 * those two steps depend on the reference's earlier value.
 */
#include "TestSupport.h"

#include "actions/SPMTargetNodeReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! A scene with "door" (id 12) two levels below the root, "lamp" (id 15) and the current node (id 20);
//! "ghost" (id 30) exists in another scene manager only.
class ActionTargetNodeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		// Door ends up under node 13, which is under node 11, so a lookup that checks just the
		// root's direct children cannot find id 12.
		scene::ISceneNode* group = Manager->addEmptySceneNode(0, 11);
		Door = Manager->addEmptySceneNode(Manager->addEmptySceneNode(group, 13), 12);
		Door->setName("door");
		Lamp = Manager->addEmptySceneNode(0, 15);
		Lamp->setName("lamp");
		Current = Manager->addEmptySceneNode(0, 20);
		Current->setName("me");
		// A separate manager without the first one's content, so id 30 is a real node that a
		// search through Manager must not reach.
		Other = Manager->createNewSceneManager(false);
		Other->addEmptySceneNode(0, 30)->setName("ghost");
		Attributes = Device->getFileSystem()->createEmptyAttributes();
	}
	void TearDown() override
	{
		// Attributes and Other come from create calls and need their own drop. Manager and the
		// nodes belong to the device and the scenes, so they are not dropped here.
		Attributes->drop();
		Other->drop();
		Device->drop();
	}

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
	scene::ISceneManager* Other = 0;
	scene::ISceneNode* Door = 0;
	scene::ISceneNode* Lamp = 0;
	scene::ISceneNode* Current = 0;
	io::IAttributes* Attributes = 0;
};

TEST_F(ActionTargetNodeTest, ResolutionFollowsTheCommonRule)
{
	// The values index the expected array in the loop below, so their order must match it: 0 is
	// null, 1 the row's current node, 2 Door.
	enum EExpected
	{
		NONE,
		CURRENT,
		DOOR
	};
	const struct
	{
		const char* Name;
		s32 Id;
		bool UseCurrent;
		bool HasCurrent;
		bool HasManager;
		// The two lookups differ in two rows: resolve gives null as soon as the current node or
		// the manager is missing, while resolveUnguarded needs just the one it uses. Id 12 with a
		// null current node gives null guarded and Door unguarded.
		EExpected Guarded;   // resolve
		EExpected Unguarded; // resolveUnguarded
	} cases[] = {
		{ "current node", -1, true, true, true, CURRENT, CURRENT },
		{ "current node ignores the id", 12, true, true, true, CURRENT, CURRENT },
		{ "nothing selected", -1, false, true, true, NONE, NONE },
		{ "id found below the root", 12, false, true, true, DOOR, DOOR },
		{ "id of no node", 99, false, true, true, NONE, NONE },
		{ "id of a node of another scene", 30, false, true, true, NONE, NONE },
		{ "id without a current node", 12, false, false, true, NONE, DOOR },
		{ "current node without a scene manager", -1, true, true, false, NONE, CURRENT },
		{ "id without a scene manager", 12, false, true, false, NONE, NONE },
		{ "current node that is null", -1, true, false, true, NONE, NONE },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const SPMTargetNodeReference target(c.Id, c.UseCurrent);
		scene::ISceneNode* current = c.HasCurrent ? Current : 0;
		scene::ISceneManager* manager = c.HasManager ? Manager : 0;
		scene::ISceneNode* expected[] = { 0, current, Door };
		EXPECT_EQ(target.resolve(current, manager), expected[c.Guarded]);
		EXPECT_EQ(target.resolveUnguarded(current, manager), expected[c.Unguarded]);
	}
}

TEST_F(ActionTargetNodeTest, AttributeListsTheChoicesAndSelectsTheTarget)
{
	const struct
	{
		const char* Name;
		SPMTargetNodeReference Target;
		const c8* CurrentLiteral;
		// In order: the empty entry, the select entry, the literal for the current node, then the
		// name of the referenced node if the id finds one. Id 99 finds none, so its list stops at
		// three and the selection is empty.
		std::vector<std::string> Literals;
		std::string Selected;
	} cases[] = {
		{ "nothing selected", SPMTargetNodeReference(-1, false), PM_CURRENT_NODE_LITERAL,
			{ "", "<select>", "[the current scene node]" }, "" },
		{ "current node", SPMTargetNodeReference(-1, true), PM_CURRENT_NODE_LITERAL,
			{ "", "<select>", "[the current scene node]" }, "[the current scene node]" },
		{ "a node", SPMTargetNodeReference(12, false), PM_CURRENT_NODE_LITERAL,
			{ "", "<select>", "[the current scene node]", "door" }, "door" },
		{ "an id of no node", SPMTargetNodeReference(99, false), PM_CURRENT_NODE_LITERAL,
			{ "", "<select>", "[the current scene node]" }, "" },
		{ "the shooter's literal", SPMTargetNodeReference(-1, true), PM_CURRENT_SHOOTER_LITERAL,
			{ "", "<select>", "[the current AI or camera]" }, "[the current AI or camera]" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The container is shared by the rows; without this the previous row's attribute would
		// still be there.
		Attributes->clear();
		c.Target.serializeAttribute(Attributes, "Change which SceneNode", Manager, c.CurrentLiteral);
		EXPECT_EQ(Attributes->getAttributeType("Change which SceneNode"), io::EAT_ENUM);
		EXPECT_EQ(std::string(Attributes->getAttributeAsEnumeration("Change which SceneNode")), c.Selected);
		core::array<core::stringc> literals;
		Attributes->getAttributeEnumerationLiteralsOfEnumeration("Change which SceneNode", literals);
		std::vector<std::string> got;
		for (u32 i = 0; i < literals.size(); ++i)
			got.push_back(literals[i].c_str());
		EXPECT_EQ(got, c.Literals);
	}
}

TEST_F(ActionTargetNodeTest, AttributeTextReadBackChangesTheTargetByTheRules)
{
	const struct
	{
		const char* Name;
		SPMTargetNodeReference Before;
		const c8* Text; // 0: no attribute
		// Leading digits of 10 or more become the id without a check that the node exists. Other
		// text is compared with the current literal and the name of the node referenced before; if
		// neither matches, the reference is cleared to -1 and false. So "door" keeps 12 but turns
		// 15 into -1, although a node named door exists.
		SPMTargetNodeReference After;
		const c8* CurrentLiteral = PM_CURRENT_NODE_LITERAL;
	} cases[] = {
		{ "an id of 10 or more", SPMTargetNodeReference(-1, true), "12", SPMTargetNodeReference(12, false) },
		{ "the smallest id taken", SPMTargetNodeReference(-1, false), "10", SPMTargetNodeReference(10, false) },
		{ "digits first, as atoi reads them", SPMTargetNodeReference(-1, false), "15abc", SPMTargetNodeReference(15, false) },
		{ "an id of no node is still taken", SPMTargetNodeReference(12, false), "99", SPMTargetNodeReference(99, false) },
		{ "a number too large saturates", SPMTargetNodeReference(-1, false), "99999999999",
			SPMTargetNodeReference(INT_MAX, false) },
		{ "a number below 10 is a name", SPMTargetNodeReference(12, false), "9", SPMTargetNodeReference(-1, false) },
		{ "the name of the node referenced now", SPMTargetNodeReference(12, false), "door", SPMTargetNodeReference(12, false) },
		{ "the name of another node", SPMTargetNodeReference(15, false), "door", SPMTargetNodeReference(-1, false) },
		{ "the current node literal", SPMTargetNodeReference(12, false), "[the current scene node]",
			SPMTargetNodeReference(-1, true) },
		{ "<select>", SPMTargetNodeReference(-1, true), "<select>", SPMTargetNodeReference(-1, false) },
		{ "empty", SPMTargetNodeReference(12, false), "", SPMTargetNodeReference(-1, false) },
		{ "no attribute", SPMTargetNodeReference(12, false), 0, SPMTargetNodeReference(12, false) },
		{ "the shooter's literal", SPMTargetNodeReference(12, false), "[the current AI or camera]",
			SPMTargetNodeReference(-1, true), PM_CURRENT_SHOOTER_LITERAL },
		{ "the usual literal where the shooter's is meant", SPMTargetNodeReference(12, false), "[the current scene node]",
			SPMTargetNodeReference(-1, false), PM_CURRENT_SHOOTER_LITERAL },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Attributes->clear();
		if (c.Text)
			Attributes->addString("Target", c.Text);
		SPMTargetNodeReference target = c.Before;
		target.deserializeAttribute(Attributes, "Target", Manager, c.CurrentLiteral);
		EXPECT_EQ(target.NodeId, c.After.NodeId);
		EXPECT_EQ(target.UseCurrentNode, c.After.UseCurrentNode);
	}
}

TEST_F(ActionTargetNodeTest, EnumerationAttributeRoundTrips)
{
	for (const SPMTargetNodeReference& original :
		{ SPMTargetNodeReference(12, false), SPMTargetNodeReference(15, false), SPMTargetNodeReference(-1, true),
			SPMTargetNodeReference(-1, false) })
	{
		SCOPED_TRACE(original.NodeId);
		Attributes->clear();
		original.serializeAttribute(Attributes, "Target", Manager);
		// Starts from the original because names are matched against the node referenced now: a
		// reference of -1 reading "door" would stay at -1 instead of becoming 12.
		SPMTargetNodeReference read = original;
		read.deserializeAttribute(Attributes, "Target", Manager);
		EXPECT_TRUE(read == original);
	}
}

} // namespace
