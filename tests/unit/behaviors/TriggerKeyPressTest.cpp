// The key trigger records a matching key or mouse-button input and fires in the next frame when the
// input is less than 1000 ms old.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <string>

using namespace irr;
using namespace prismora;

namespace
{

// Posts key and mouse events to the scene extension, draws a frame and counts what the trigger's
// list logged. An event is only recorded when it arrives; the firing happens in a later frame, so
// every check needs a frame after the post. Other tests cover registration with the node, the key
// name table and the attributes, which store keys by name.
class TriggerKeyPressTest : public test::CTriggerFixture
{
protected:
	// The node holds the trigger after the drop, so Trigger stays valid only while the node keeps
	// it. The closing frame lets the trigger take up its node; the registration test relies on
	// that.
	void SetUp() override
	{
		CTriggerFixture::SetUp();
		Node = Manager->addEmptySceneNode();
		Trigger = new CVexelAnimatorOnKeyPress(Manager);
		CPMActionHandler* list = makeList(1);
		Trigger->setAction(list);
		list->drop();
		Node->addAnimator(Trigger);
		Trigger->drop();
		frame(200000);
	}

	scene::ISceneNode* Node = 0;
	CVexelAnimatorOnKeyPress* Trigger = 0;
};

TEST_F(TriggerKeyPressTest, FiresOnTheConfiguredInputOnly)
{
	struct SCase
	{
		const char* Name;
		s32 KeyEvent;
		s32 KeyCode;
		SEvent Event;
		bool Fires;
	};
	const SCase cases[] = {
		{ "A down", 0, KEY_KEY_A, keyEvent(KEY_KEY_A, true), true },
		{ "A up while waiting for down", 0, KEY_KEY_A, keyEvent(KEY_KEY_A, false), false },
		{ "A up", 1, KEY_KEY_A, keyEvent(KEY_KEY_A, false), true },
		{ "A down while waiting for up", 1, KEY_KEY_A, keyEvent(KEY_KEY_A, true), false },
		{ "other key", 0, KEY_KEY_A, keyEvent(KEY_KEY_B, true), false },
		{ "space", 0, KEY_SPACE, keyEvent(KEY_SPACE, true), true },
		{ "left press", 0, 1, mouseEvent(EMIE_LMOUSE_PRESSED_DOWN), true },
		{ "left release while waiting for press", 0, 1, mouseEvent(EMIE_LMOUSE_LEFT_UP), false },
		{ "left release", 1, 1, mouseEvent(EMIE_LMOUSE_LEFT_UP), true },
		{ "left press while waiting for release", 1, 1, mouseEvent(EMIE_LMOUSE_PRESSED_DOWN), false },
		{ "right press", 0, 2, mouseEvent(EMIE_RMOUSE_PRESSED_DOWN), true },
		{ "right release", 1, 2, mouseEvent(EMIE_RMOUSE_LEFT_UP), true },
		{ "left press for the right button", 0, 2, mouseEvent(EMIE_LMOUSE_PRESSED_DOWN), false },
		{ "mouse event for a key", 0, KEY_KEY_A, mouseEvent(EMIE_LMOUSE_PRESSED_DOWN), false },
		// Code 1 is the left button, not the key with Irrlicht's code 1 (also KEY_LBUTTON).
		{ "key event with code 1", 0, 1, keyEvent(KEY_LBUTTON, true), true },
	};
	// One trigger serves all cases, so the event and key code are set anew and the log is cleared
	// each time.
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Log.clear();
		Trigger->setKeyEvent(c.KeyEvent);
		Trigger->setKeyCode(c.KeyCode);
		// The post must return false even for a matching input.
		EXPECT_FALSE(Extension->postEvent(c.Event));
		frame(Timer->Real + 10);
		ASSERT_EQ(Log.size(), c.Fires ? 1u : 0u);
		if (c.Fires)
			EXPECT_EQ(Log[0].Node, Node);
		// A second frame shows that the input was used up by the first one and does not fire
		// again.
		frame(Timer->Real + 10);
		EXPECT_EQ(Log.size(), c.Fires ? 1u : 0u);
	}
}

TEST_F(TriggerKeyPressTest, InputExpiresAfter1000Ms)
{
	Extension->postEvent(keyEvent(KEY_KEY_A, true));
	// Posted at 200000 and seen at 200999, the input is 999 ms old and fires. The next one is
	// posted at 200999 and first seen at 201999, exactly 1000 ms old, so the count stays at 1.
	frame(Timer->Real + 999);
	EXPECT_EQ(Log.size(), 1u);
	Extension->postEvent(keyEvent(KEY_KEY_A, true));
	frame(Timer->Real + 1000);
	frame(Timer->Real + 10);
	EXPECT_EQ(Log.size(), 1u);
	// The expired input does not fire, but it is not cleared either.
	EXPECT_TRUE(Trigger->hasPendingInput());
}

TEST_F(TriggerKeyPressTest, RepeatedDownsFireOncePerFrame)
{
	// Inputs are not queued: three downs before one frame give one run, and a down after that
	// frame gives the second.
	for (int i = 0; i < 3; ++i)
		Extension->postEvent(keyEvent(KEY_KEY_A, true));
	frame(Timer->Real + 30);
	EXPECT_EQ(Log.size(), 1u);
	Extension->postEvent(keyEvent(KEY_KEY_A, true));
	frame(Timer->Real + 30);
	EXPECT_EQ(Log.size(), 2u);
}

TEST_F(TriggerKeyPressTest, EditorModeDoesNotFire)
{
	setEditorMode(true);
	Extension->postEvent(keyEvent(KEY_KEY_A, true));
	frame(Timer->Real + 10);
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerKeyPressTest, RegistersWithItsNodeAndUnregistersWhenTheNodeIsCleared)
{
	EXPECT_TRUE(Trigger->isRegistered());
	EXPECT_EQ(Extension->getReceiverNode(Trigger), Node);
	// The extra reference keeps the trigger alive for the calls that follow the detach, and is
	// given back by the drop below.
	Trigger->grab();
	Trigger->setNode(0);
	EXPECT_FALSE(Extension->isReceiverRegistered(Trigger));
	// Without a node nothing is recorded.
	Trigger->OnEvent(keyEvent(KEY_KEY_A, true));
	EXPECT_FALSE(Trigger->hasPendingInput());
	Trigger->drop();

	// Given a node in the constructor, the trigger registers at once, without being added as an
	// animator and without a frame. Clearing the node undoes that before the drop.
	CVexelAnimatorOnKeyPress* direct = new CVexelAnimatorOnKeyPress(Manager, Node);
	EXPECT_TRUE(Extension->isReceiverRegistered(direct));
	direct->setNode(0);
	direct->drop();
}

TEST_F(TriggerKeyPressTest, KeyNamesFollowTheTable)
{
	EXPECT_EQ(CVexelAnimatorOnKeyPress::getKeyNameCount(), 49u);
	struct SCase
	{
		s32 Code;
		const char* Name;
	};
	// Each pair is looked up in both directions, so a name must lead back to the code it came
	// from.
	const SCase cases[] = { { 1, "Left Mouse Button" }, { 2, "Right Mouse Button" }, { 27, "Escape" }, { 13, "Enter" },
		{ 46, "Delete" }, { 65, "A" }, { 90, "Z" }, { 48, "0" }, { 57, "9" }, { 40, "Down" } };
	for (const SCase& c : cases)
	{
		EXPECT_STREQ(CVexelAnimatorOnKeyPress::findKeyName(c.Code), c.Name);
		EXPECT_EQ(CVexelAnimatorOnKeyPress::findKeyCode(c.Name), c.Code);
	}
	// Code 112 has no entry and gives an empty name. Names are matched with case, so "a" does not
	// find "A"; a name that is not found gives 255.
	EXPECT_STREQ(CVexelAnimatorOnKeyPress::findKeyName(112), "");
	EXPECT_EQ(CVexelAnimatorOnKeyPress::findKeyCode("a"), 255);
	EXPECT_EQ(CVexelAnimatorOnKeyPress::findKeyCode("F1"), 255);
}

TEST_F(TriggerKeyPressTest, AttributesUseKeyNamesAndShowTheCameraFlagOnCamerasOnly)
{
	io::IAttributes* attributes = createAttributes();
	Trigger->setKeyCode(KEY_ESCAPE);
	Trigger->setKeyEvent(1);
	Trigger->serializeAttributes(attributes);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Key"), "Escape");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("KeyEvent"), "Key Left Up");
	EXPECT_FALSE(attributes->existsAttribute("OnlyIfCameraActive"));
	EXPECT_EQ(CPMActionHandler::getAttributeKind(attributes, "Action"), PM_ATTRIBUTE_TYPE_ACTION_LIST);

	// The reader starts with default values, so the key and event it reports must come from the
	// attributes. The camera flag was not written for a plain node, and it stays true.
	CVexelAnimatorOnKeyPress* read = new CVexelAnimatorOnKeyPress(Manager);
	read->deserializeAttributes(attributes);
	EXPECT_EQ(read->getKeyCode(), KEY_ESCAPE);
	EXPECT_EQ(read->getKeyEvent(), 1);
	EXPECT_TRUE(read->getOnlyIfCameraActive());
	EXPECT_TRUE(read->getAction());
	// Reading matches case as well: "escape" replaces the earlier Escape code with 255.
	attributes->setAttribute("Key", "escape");
	read->deserializeAttributes(attributes);
	EXPECT_EQ(read->getKeyCode(), 255);
	read->drop();

	// A code outside the table writes as the empty name.
	Trigger->setKeyCode(112);
	attributes->clear();
	Trigger->serializeAttributes(attributes);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Key"), "");

	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1);
	CVexelAnimatorOnKeyPress* onCamera = new CVexelAnimatorOnKeyPress(Manager, camera);
	// False differs from the default, so reading it back below proves the flag was really stored.
	onCamera->setOnlyIfCameraActive(false);
	attributes->clear();
	onCamera->serializeAttributes(attributes);
	ASSERT_TRUE(attributes->existsAttribute("OnlyIfCameraActive"));
	EXPECT_FALSE(attributes->getAttributeAsBool("OnlyIfCameraActive"));
	// This reader has no node at all and still takes the flag: the camera condition limits
	// writing, not reading.
	CVexelAnimatorOnKeyPress* readFlag = new CVexelAnimatorOnKeyPress(Manager);
	readFlag->deserializeAttributes(attributes);
	EXPECT_FALSE(readFlag->getOnlyIfCameraActive());
	readFlag->drop();
	// The trigger lets go of the camera before either of them is dropped.
	onCamera->setNode(0);
	onCamera->drop();
	camera->drop();
	attributes->drop();
}

} // namespace
