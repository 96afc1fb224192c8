/*
 * Checks the action that puts text on an overlay node and replaces names between dollar signs with
 * variable values. Each test starts with a fresh overlay, id 30, showing "old". Most tests fill in
 * the action's public fields, execute it and read the text back from the overlay; the last one
 * sends the settings through the binary payload and the attribute set instead.
 */
#include "ActionNodeTestSupport.h"

#include "actions/CPMActionSetOverlayText.h"
#include "nodes/CVexel2DOverlayNode.h"

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

class ActionNodeOverlayTextTest : public ActionNodeFixture
{
protected:
	void SetUp() override
	{
		// Must come first: it creates the device and the scene manager that the overlay is built
		// from.
		ActionNodeFixture::SetUp();
		Overlay = new CVexel2DOverlayNode(Manager->getRootSceneNode(), Manager, 30, core::vector3df(),
			Device->getGUIEnvironment(), Device->getCursorControl());
		// The root node holds the overlay from here on, so the pointer stays valid while the node
		// is in the scene.
		Overlay->drop();
		Overlay->setName("hud");
		Overlay->setText("old");
	}

	CVexel2DOverlayNode* Overlay = 0;
};

TEST_F(ActionNodeOverlayTextTest, VariablesAreSubstituted)
{
	Control.addVariable("score", "7");
	Control.addVariable("a", "1");
	Control.addVariable("b", "2");
	Control.addVariable("dollar", "$b$");
	struct SCase
	{
		const char* Text;
		const char* Shown;
	};
	// A missing name keeps its dollar signs, and its closing sign can open the next name: in
	// "$x$a$b$" the sign after x starts $a$, which gives "$x1b$". Inserted values are not scanned
	// again, so $dollar$ shows "$b$" and not 2.
	const SCase cases[] = {
		{ "Score: $score$", "Score: 7" },
		{ "Score: $missing$", "Score: $missing$" },
		{ "$a$$b$", "1$b$" },
		// Only the one character after an inserted value is skipped.
		{ "$a$ $b$", "1 2" },
		{ "$x$a$b$", "$x1b$" },
		{ "cost $$", "cost $$" },
		{ "open $a", "open $a" },
		{ "$dollar$!", "$b$!" },
		{ "plain", "plain" },
		{ "", "" },
	};
	for (const SCase& c : cases)
	{
		CPMActionSetOverlayText action;
		action.Target = SPMTargetNodeReference(30, false);
		action.Text = c.Text;
		action.execute(Overlay, Manager);
		EXPECT_STREQ(Overlay->getText().c_str(), c.Shown) << c.Text;
	}
}

TEST_F(ActionNodeOverlayTextTest, WithoutThePlayerTheTextIsSetUnchanged)
{
	Control.addVariable("score", "7");
	Services->setControlInterface(0);
	CPMActionSetOverlayText action;
	action.Target = SPMTargetNodeReference(-1, true);
	action.Text = "Score: $score$";
	action.execute(Overlay, Manager);
	EXPECT_STREQ(Overlay->getText().c_str(), "Score: $score$");
}

TEST_F(ActionNodeOverlayTextTest, OnlyOverlaysAreChanged)
{
	scene::ISceneNode* plain = addNode(31, "plain");
	CPMActionSetOverlayText action;
	action.Text = "new";
	action.Target = SPMTargetNodeReference(31, false);
	action.execute(plain, Manager);
	action.Target = SPMTargetNodeReference(99, false);
	action.execute(plain, Manager);
	action.Target = SPMTargetNodeReference(30, false);
	// Id 30 does exist, but nothing changes without a current node. The last call differs only in
	// passing one.
	action.execute(0, Manager);
	EXPECT_STREQ(Overlay->getText().c_str(), "old");
	action.execute(plain, Manager);
	EXPECT_STREQ(Overlay->getText().c_str(), "new");
}

TEST_F(ActionNodeOverlayTextTest, PayloadAndAttributes)
{
	CPMActionSetOverlayText written;
	written.Target = SPMTargetNodeReference(30, false);
	written.Text = "Lives: $lives$";
	CPMActionSetOverlayText read;
	roundTrip(written, read);
	EXPECT_EQ(read.Target, written.Target);
	EXPECT_STREQ(read.Text.c_str(), "Lives: $lives$");
	// Reserved word first, then the reference, then the text.
	const std::vector<u8> bytes = payload(written);
	// Four bytes of reserved word, four of id and one of flag make nine; the id's low byte comes
	// first, at offset 4.
	ASSERT_GE(bytes.size(), 9u);
	EXPECT_EQ(bytes[0], 0);
	EXPECT_EQ(bytes[4], 30);

	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("Change which Overlay").c_str(), "hud");
	EXPECT_STREQ(attributes->getAttributeAsString("Text").c_str(), "Lives: $lives$");
	attributes->setAttribute("Text", "changed");
	attributes->setAttribute("Change which Overlay", PM_CURRENT_NODE_LITERAL);
	read.deserializeAttributes(attributes, Manager);
	EXPECT_STREQ(read.Text.c_str(), "changed");
	EXPECT_TRUE(read.Target.UseCurrentNode);
	attributes->drop();
}

} // namespace
