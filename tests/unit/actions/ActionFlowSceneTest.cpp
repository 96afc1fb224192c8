/*
 * Exercises the actions that talk to the player, the device or whole scene nodes rather than to
 * variables or sounds. Requests to the player go through the shared services object, so they are
 * read back from the fake control interface's log, and detaching that interface stands for having
 * no player. Effects on nodes are checked on the fixture's nodes 10 and 11 directly. Payloads and
 * editor attributes pass through the fixture's helpers, whose results the caller has to drop. One
 * test replays truncated payloads for a list of action types; another attaches a real document so
 * that scene names become a choice list.
 */
#include "ActionFlowTestSupport.h"

#include "actions/CPMActionDoInTheFuture.h"
#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionOpenWebpage.h"
#include "actions/CPMActionQuitApplication.h"
#include "actions/CPMActionReloadScene.h"
#include "actions/CPMActionRestartBehaviors.h"
#include "actions/CPMActionSwitchToScene.h"
#include "behaviors/IVexelBehavior.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

// The alias gives these tests a suite name of their own while reusing the common fixture.
// GoogleTest builds a fresh fixture object for each test, so logs, variables and nodes changed by
// one test do not reach the next.
typedef ActionFlowFixture ActionFlowSceneTest;

//! A behavior that appends its tag to a shared log when restarted.
class CRestartLogBehavior : public scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	// The log is held by reference because several behaviors append to one list and their relative
	// order is what gets checked. The list must exist for as long as restart() can still be
	// called; scene nodes may keep the behavior itself alive longer than that.
	CRestartLogBehavior(std::string tag, std::vector<std::string>& log) : Tag(tag), Log(log) {}
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }
	void writeData(CVexelSerializer*) const override {}
	void readData(CVexelDeserializer*) override {}
	void restart() override { Log.push_back(Tag); }

	std::string Tag;
	std::vector<std::string>& Log;
};

TEST_F(ActionFlowSceneTest, SwitchAndReloadReachThePlayer)
{
	CPMActionSwitchToScene switchTo;
	switchTo.Text = "Level 2";
	switchTo.execute(NodeA, Manager);
	// An empty name is passed on: the player reports the missing scene.
	CPMActionSwitchToScene switchEmpty;
	switchEmpty.execute(NodeA, Manager);
	// Without a current node or scene manager it does nothing.
	switchTo.execute(0, Manager);
	switchTo.execute(NodeA, 0);

	CPMActionReloadScene reload;
	reload.Text = "Level 1";
	// Reload ignores both arguments.
	reload.execute(0, 0);
	// An empty name is handled differently here than by the switch action: reload makes no request
	// at all, so the expected log has a bare "switch:" but no bare "reload:".
	CPMActionReloadScene reloadEmpty;
	reloadEmpty.execute(NodeA, Manager);
	EXPECT_EQ(Control.Log, (std::vector<std::string>{ "switch:Level 2", "switch:", "reload:Level 1" }));

	Control.Log.clear();
	// Both actions look the player up through the services object when they are executed, not when
	// they are created, so detaching it here is enough to make their requests vanish.
	Services->setControlInterface(0);
	switchTo.execute(NodeA, Manager);
	reload.execute(NodeA, Manager);
	Services->setControlInterface(&Control);
	EXPECT_TRUE(Control.Log.empty());
}

TEST_F(ActionFlowSceneTest, QuitClosesTheDevice)
{
	CPMActionQuitApplication noDevice(0);
	// Without a device there is nothing to close; run() still returning true shows that the
	// fixture's device was not reached some other way.
	noDevice.execute(NodeA, Manager);
	EXPECT_TRUE(Device->run());

	IPMAction* quit = CPMActionFactory::createAction(14, 0, Device);
	ASSERT_TRUE(quit);
	// The clone must carry the device pointer itself: the original is dropped before the clone is
	// executed, so the clone cannot lean on it.
	IPMAction* copy = quit->clone();
	EXPECT_EQ(static_cast<CPMActionQuitApplication*>(copy)->getDevice(), Device);
	quit->drop();
	// The argument-free rule: it quits even without a node or scene manager.
	copy->execute(0, 0);
	EXPECT_FALSE(Device->run());
	copy->drop();
}

TEST_F(ActionFlowSceneTest, ScriptWebpageWithoutEngineDoNothing)
{
	CPMActionExecuteJavaScript script;
	script.Text = "pmbSetPrismoraVariable('x', 1);";
	// The fake player returns a null script engine, so this run finds a player but no engine. The
	// run after the detach finds no player either.
	script.execute(NodeA, Manager);
	Services->setControlInterface(0);
	script.execute(NodeA, Manager);
	Services->setControlInterface(&Control);
	CPMActionOpenWebpage web;
	web.execute(NodeA, Manager);
	EXPECT_TRUE(Control.Log.empty());
	EXPECT_EQ(Control.Variables.getVariableCount(), 0u);
	EXPECT_TRUE(Device->run());
}

TEST_F(ActionFlowSceneTest, RestartBehaviorsOfTheTarget)
{
	std::vector<std::string> log;
	CRestartLogBehavior* first = new CRestartLogBehavior("a1", log);
	CRestartLogBehavior* second = new CRestartLogBehavior("a2", log);
	// A rotation animator is no IVexelBehavior. It sits between a1 and a2, so the walk over the
	// node's animators has to skip it and still go on to a2.
	scene::ISceneNodeAnimator* plain = Manager->createRotationAnimator(core::vector3df(0, 1, 0));
	CRestartLogBehavior* other = new CRestartLogBehavior("b1", log);
	NodeA->addAnimator(first);
	NodeA->addAnimator(plain);
	NodeA->addAnimator(second);
	NodeB->addAnimator(other);
	// addAnimator takes its own reference, so the creating references are given up here and the
	// nodes keep the animators alive.
	first->drop();
	second->drop();
	plain->drop();
	other->drop();

	struct SCase
	{
		s32 Id;
		bool Current;
		bool WithNodeAndManager;
		std::vector<std::string> Expected;
	};
	// All rows but the last run with NodeB as the current node. Id 10 resolves to NodeA and
	// restarts a1, then a2, in the order they were added; the current flag selects NodeB and so
	// b1. Id -1 without the flag and the unused id 99 resolve to nothing. The last row passes a
	// null node but a valid manager: even a target given by id is then left alone.
	const SCase cases[] = {
		{ 10, false, true, { "a1", "a2" } },
		{ -1, true, true, { "b1" } },
		{ 11, true, true, { "b1" } },
		{ -1, false, true, {} },
		{ 99, false, true, {} },
		{ 10, false, false, {} },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Id) + (c.Current ? " current" : ""));
		log.clear();
		CPMActionRestartBehaviors action;
		action.Target = SPMTargetNodeReference(c.Id, c.Current);
		if (c.WithNodeAndManager)
			action.execute(NodeB, Manager);
		else
			action.execute(0, Manager);
		EXPECT_EQ(log, c.Expected);
	}
}

TEST_F(ActionFlowSceneTest, DoInTheFutureChangesVisibilityLikeMakeInvisible)
{
	CPMActionDoInTheFuture action;
	EXPECT_EQ(action.getType(), 21);
	// Mode 2 is the default and toggles: NodeA starts visible, is hidden by the first execute and
	// shown again by the second. Mode 0, set further down, hides the target.
	EXPECT_EQ(action.Mode, 2);
	action.Target = SPMTargetNodeReference(10, false);
	action.execute(NodeB, Manager);
	EXPECT_FALSE(NodeA->isVisible());
	action.execute(NodeB, Manager);
	EXPECT_TRUE(NodeA->isVisible());
	action.Mode = 0;
	action.Target = SPMTargetNodeReference(-1, true);
	action.execute(NodeB, Manager);
	EXPECT_FALSE(NodeB->isVisible());

	IPMAction* copy = action.clone();
	// The clone has to report the same number, since the type number selects the class when an
	// action is created from the table.
	EXPECT_EQ(copy->getType(), 21);
	copy->drop();
}

TEST_F(ActionFlowSceneTest, PayloadsRoundTrip)
{
	// Index of the one attribute these three actions publish. The loop asserts the count of 1
	// first, so comparing this attribute compares all they publish.
	const s32 firstAttribute = 1 - 1;
	CPMActionSwitchToScene switchTo;
	switchTo.Text = "Menu";
	CPMActionReloadScene reload;
	reload.Text = "Level 1";
	CPMActionExecuteJavaScript script;
	script.Text = "print('hi');";
	for (IPMAction* action : { static_cast<IPMAction*>(&switchTo), static_cast<IPMAction*>(&reload),
			 static_cast<IPMAction*>(&script) })
	{
		SCOPED_TRACE(action->getType());
		IPMAction* read = roundTrip(*action);
		ASSERT_TRUE(read);
		io::IAttributes* before = attributesOf(*action);
		io::IAttributes* after = attributesOf(*read);
		ASSERT_EQ(before->getAttributeCount(), 1u);
		EXPECT_STREQ(after->getAttributeAsString(firstAttribute).c_str(), before->getAttributeAsString(firstAttribute).c_str());
		// Two blank strings would also compare equal, so this shows that the text really travelled
		// through the payload.
		EXPECT_NE(after->getAttributeAsString(firstAttribute), "");
		before->drop();
		after->drop();
		read->drop();
	}

	CPMActionOpenWebpage web;
	web.Url = "https://example.org/";
	web.Target = "_self";
	IPMAction* read = roundTrip(web);
	ASSERT_TRUE(read);
	EXPECT_EQ(static_cast<CPMActionOpenWebpage*>(read)->Url, "https://example.org/");
	EXPECT_EQ(static_cast<CPMActionOpenWebpage*>(read)->Target, "_self");
	read->drop();

	CPMActionRestartBehaviors restart;
	restart.Target = SPMTargetNodeReference(42, true);
	read = roundTrip(restart);
	ASSERT_TRUE(read);
	EXPECT_TRUE(static_cast<CPMActionRestartBehaviors*>(read)->Target == restart.Target);
	read->drop();

	CPMActionDoInTheFuture future;
	// Mode 1 differs from the default 2, so a reader that left the field untouched would be
	// noticed.
	future.Mode = 1;
	future.Target = SPMTargetNodeReference(11, false);
	read = roundTrip(future);
	ASSERT_TRUE(read);
	EXPECT_EQ(read->getType(), 21);
	EXPECT_EQ(static_cast<CPMActionDoInTheFuture*>(read)->Mode, 1);
	EXPECT_TRUE(static_cast<CPMActionDoInTheFuture*>(read)->Target == future.Target);
	read->drop();

	CPMActionQuitApplication quit(Device);
	// No field is compared for this action. The check lies in roundTrip, which writes a marker
	// after the payload and expects to read it next, so a length mismatch between writing and
	// reading shows up there.
	read = roundTrip(quit);
	ASSERT_TRUE(read);
	read->drop();
}

TEST_F(ActionFlowSceneTest, Attributes)
{
	CPMActionSwitchToScene switchTo;
	switchTo.Text = "Menu";
	io::IAttributes* attributes = attributesOf(switchTo);
	// Without a document the scene is a plain string.
	EXPECT_EQ(attributes->getAttributeType("Scene"), io::EAT_STRING);
	attributes->setAttribute("Scene", "Level 3");
	switchTo.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(switchTo.Text, "Level 3");
	attributes->drop();

	CPMActionReloadScene reload;
	attributes = attributesOf(reload);
	EXPECT_TRUE(attributes->existsAttribute("Scene"));
	attributes->drop();

	CPMActionExecuteJavaScript script;
	script.Text = "a();";
	attributes = attributesOf(script);
	EXPECT_STREQ(attributes->getAttributeAsString("JavaScript").c_str(), "a();");
	attributes->drop();

	CPMActionOpenWebpage web;
	attributes = attributesOf(web);
	EXPECT_STREQ(attributes->getAttributeAsString("URL").c_str(), "http://");
	EXPECT_STREQ(attributes->getAttributeAsString("Target").c_str(), "_blank");
	attributes->setAttribute("URL", "http://a.b/");
	web.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(web.Url, "http://a.b/");
	attributes->drop();

	CPMActionRestartBehaviors restart;
	restart.Target = SPMTargetNodeReference(10, false);
	attributes = attributesOf(restart);
	// The leading bar means that the first literal is an empty string. Of the two fixture nodes,
	// the targeted one, a, is offered by name, while b is absent.
	EXPECT_EQ(literalsOf(attributes, "Change which SceneNode"), "|<select>|[the current scene node]|a");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Change which SceneNode"), "a");
	attributes->setAttribute("Change which SceneNode", "[the current scene node]");
	restart.deserializeAttributes(attributes, Manager);
	EXPECT_TRUE(restart.Target == SPMTargetNodeReference(-1, true));
	attributes->drop();

	CPMActionDoInTheFuture future;
	attributes = attributesOf(future);
	EXPECT_TRUE(attributes->existsAttribute("Visibility change type"));
	EXPECT_TRUE(attributes->existsAttribute("Change which SceneNode"));
	attributes->drop();

	CPMActionQuitApplication quit(Device);
	attributes = attributesOf(quit);
	EXPECT_EQ(attributes->getAttributeCount(), 0u);
	attributes->drop();
}

TEST_F(ActionFlowSceneTest, CutPayloadsReadWithoutHarm)
{
	const s32 types[] = { 5, 6, 7, 8, 10, 14, 16, 17, 18, 19, 20, 21 };
	for (s32 type : types)
	{
		// The device is null here and in the loop below, so the quit action, type 14, cannot close
		// the fixture's device when it is executed.
		IPMAction* original = CPMActionFactory::createAction(type, &Sound, 0);
		ASSERT_TRUE(original) << type;
		const std::vector<u8> bytes = writeBytes([&](CVexelSerializer& w) { original->writeData(&w); });
		original->drop();
		// The cut stays below the full length: a payload of 4 bytes would be replayed with 0, 1, 2
		// and 3 bytes. An empty payload skips the loop.
		for (size_t cut = 0; cut < bytes.size(); ++cut)
		{
			SCOPED_TRACE(std::to_string(type) + " cut at " + std::to_string(cut));
			io::IReadFile* file =
				createReadFile(Device, std::vector<u8>(bytes.begin(), bytes.begin() + cut), "scene.pm");
			CVexelDeserializer* reader = new CVexelDeserializer(file, Device, &Sound);
			// A new action per cut keeps settings read from one prefix out of the next.
			IPMAction* action = CPMActionFactory::createAction(type, &Sound, 0);
			action->readData(reader);
			// The file is dropped after this check because its position is needed once reading has
			// ended.
			EXPECT_LE(file->getPos(), static_cast<long>(cut));
			// Whatever was read must still be safe to run.
			action->execute(NodeA, Manager);
			action->drop();
			reader->drop();
			file->drop();
		}
	}
}

TEST_F(ActionFlowSceneTest, SceneAttributeListsTheDocumentsScenes)
{
	CVexelDocument* document = new CVexelDocument(Device, 0);
	for (const c8* name : { "Menu", "Level 1" })
	{
		CVexelScene* scene = new CVexelScene(0);
		scene->setName(name);
		document->addScene(scene);
		scene->drop();
	}
	// With a document attached, the "Scene" attribute turns from a plain string into an
	// enumeration of the scene names, in the order the scenes were added.
	Services->setDocument(document);

	CPMActionReloadScene reload;
	reload.Text = "Level 1";
	CPMActionSwitchToScene switchTo;
	switchTo.Text = "Menu";
	for (IPMAction* action : { static_cast<IPMAction*>(&reload), static_cast<IPMAction*>(&switchTo) })
	{
		io::IAttributes* attributes = attributesOf(*action);
		EXPECT_EQ(attributes->getAttributeType("Scene"), io::EAT_ENUM);
		EXPECT_EQ(literalsOf(attributes, "Scene"), "Menu|Level 1");
		// The reload action already had this value; the switch action starts at "Menu", so it is
		// the one that shows a new choice being taken over.
		attributes->setAttribute("Scene", "Level 1");
		action->deserializeAttributes(attributes, Manager);
		attributes->drop();
	}
	EXPECT_EQ(reload.Text, "Level 1");
	EXPECT_EQ(switchTo.Text, "Level 1");

	// Detach first, then drop: the services object lives on until TearDown and should not point to
	// a document whose creating reference is gone.
	Services->setDocument(0);
	document->drop();
}

} // namespace
