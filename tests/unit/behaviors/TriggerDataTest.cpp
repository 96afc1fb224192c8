// What the six triggers share: factory rows, payloads with action-list fields, and cloning with lists of
// their own.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CFakeCursorControl.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnCollide.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "behaviors/CVexelAnimatorOnMouseMove.h"
#include "behaviors/CVexelAnimatorTimer.h"

#include <functional>

using namespace irr;
using namespace prismora;

namespace
{

//! How a test reaches the lists of one trigger type, in payload order.
struct STriggerType
{
	// Passed to the factory to create the behavior and compared with its getType(). The functions
	// below cast statically, so they are only valid on a behavior of this type.
	s32 Type;
	// Returns one entry per list slot, null where no list is set, so the size of the result is the
	// trigger's slot count even on a fresh behavior. The pointers are borrowed: callers must not
	// drop them.
	std::function<std::vector<CPMActionHandler*>(scene::ISceneNodeAnimator*)> Lists;
	// The index counts in the same order as Lists. Rows with a single list ignore it.
	std::function<void(scene::ISceneNodeAnimator*, u32, CPMActionHandler*)> SetList;
	//! Sets every parameter away from its default.
	std::function<void(scene::ISceneNodeAnimator*)> Customise;
};

// Row order matters: the clone test attaches the triggers in this order, reads them back by the
// same index and picks two rows by number. Insert or move a row and those indexes must follow.
const std::vector<STriggerType>& triggerTypes()
{
	static const std::vector<STriggerType> types = {
		{ VEXEL_BEHAVIOR_ON_CLICK,
			[](scene::ISceneNodeAnimator* a) {
				return std::vector<CPMActionHandler*>{ static_cast<CVexelAnimatorOnClick*>(a)->getAction() };
			},
			[](scene::ISceneNodeAnimator* a, u32, CPMActionHandler* l) { static_cast<CVexelAnimatorOnClick*>(a)->setAction(l); },
			[](scene::ISceneNodeAnimator* a) {
				// Each value here is the opposite of the default that the factory test checks
				// (false and true), so a field lost on the way shows up as a difference.
				CVexelAnimatorOnClick* t = static_cast<CVexelAnimatorOnClick*>(a);
				t->setBoundingBoxTestOnly(true);
				t->setNoClickWhenOccluded(false);
			} },
		{ VEXEL_BEHAVIOR_ON_COLLIDE,
			[](scene::ISceneNodeAnimator* a) {
				return std::vector<CPMActionHandler*>{ static_cast<CVexelAnimatorOnCollide*>(a)->getAction() };
			},
			[](scene::ISceneNodeAnimator* a, u32, CPMActionHandler* l) { static_cast<CVexelAnimatorOnCollide*>(a)->setAction(l); },
			[](scene::ISceneNodeAnimator* a) {
				CVexelAnimatorOnCollide* t = static_cast<CVexelAnimatorOnCollide*>(a);
				t->setTriggeredWhen(1);
				t->setNearToWhat(1);
				t->setDistance(2.5f);
				t->setNodeId(77);
			} },
		{ VEXEL_BEHAVIOR_ON_MOUSE_MOVE,
			[](scene::ISceneNodeAnimator* a) {
				CVexelAnimatorOnMouseMove* t = static_cast<CVexelAnimatorOnMouseMove*>(a);
				// The leave list comes first because the payload stores it first. SetList below
				// has to map index 0 to the same slot.
				return std::vector<CPMActionHandler*>{ t->getActionOnLeaveMouse(), t->getActionOnEnterMouse() };
			},
			[](scene::ISceneNodeAnimator* a, u32 i, CPMActionHandler* l) {
				CVexelAnimatorOnMouseMove* t = static_cast<CVexelAnimatorOnMouseMove*>(a);
				if (i == 0)
					t->setActionOnLeaveMouse(l);
				else
					t->setActionOnEnterMouse(l);
			},
			[](scene::ISceneNodeAnimator* a) {
				CVexelAnimatorOnMouseMove* t = static_cast<CVexelAnimatorOnMouseMove*>(a);
				t->setBoundingBoxTestOnly(true);
				t->setNoActionWhenOccluded(false);
			} },
		{ VEXEL_BEHAVIOR_TIMER,
			[](scene::ISceneNodeAnimator* a) {
				return std::vector<CPMActionHandler*>{ static_cast<CVexelAnimatorTimer*>(a)->getAction() };
			},
			[](scene::ISceneNodeAnimator* a, u32, CPMActionHandler* l) { static_cast<CVexelAnimatorTimer*>(a)->setAction(l); },
			[](scene::ISceneNodeAnimator* a) { static_cast<CVexelAnimatorTimer*>(a)->setIntervalMS(1234); } },
		{ VEXEL_BEHAVIOR_ON_KEY_PRESS,
			[](scene::ISceneNodeAnimator* a) {
				return std::vector<CPMActionHandler*>{ static_cast<CVexelAnimatorOnKeyPress*>(a)->getAction() };
			},
			[](scene::ISceneNodeAnimator* a, u32, CPMActionHandler* l) { static_cast<CVexelAnimatorOnKeyPress*>(a)->setAction(l); },
			[](scene::ISceneNodeAnimator* a) {
				CVexelAnimatorOnKeyPress* t = static_cast<CVexelAnimatorOnKeyPress*>(a);
				t->setKeyEvent(1);
				t->setKeyCode(KEY_SPACE);
				t->setOnlyIfCameraActive(false);
			} },
		{ VEXEL_BEHAVIOR_ON_FIRST_FRAME,
			[](scene::ISceneNodeAnimator* a) {
				return std::vector<CPMActionHandler*>{ static_cast<CVexelAnimatorOnFirstFrame*>(a)->getAction() };
			},
			[](scene::ISceneNodeAnimator* a, u32, CPMActionHandler* l) { static_cast<CVexelAnimatorOnFirstFrame*>(a)->setAction(l); },
			[](scene::ISceneNodeAnimator* a) { static_cast<CVexelAnimatorOnFirstFrame*>(a)->setAlsoOnReload(true); } },
	};
	return types;
}

class TriggerDataTest : public test::CTriggerFixture
{
protected:
	void SetUp() override
	{
		// The base fixture goes first here and last in TearDown, so the cursor exists only while
		// the scene of the base fixture does.
		CTriggerFixture::SetUp();
		Cursor = new test::CFakeCursorControl();
	}
	void TearDown() override
	{
		// Gives up the fixture's own reference only. A behavior that grabbed the cursor would
		// still keep it alive.
		Cursor->drop();
		CTriggerFixture::TearDown();
	}

	// The caller owns one reference to Behavior and has to drop it. Payload needs no drop of its
	// own, being the same object seen through another interface.
	SVexelCreatedBehavior create(s32 type) { return CVexelBehaviorFactory::createBehavior(type, Manager, Cursor); }

	test::CFakeCursorControl* Cursor = 0;
};

TEST_F(TriggerDataTest, FactoryRowsMakeTheTriggersWithTheirDefaults)
{
	for (const STriggerType& t : triggerTypes())
	{
		SCOPED_TRACE(t.Type);
		SVexelCreatedBehavior created = create(t.Type);
		ASSERT_TRUE(created.Behavior);
		EXPECT_EQ(static_cast<s32>(created.Behavior->getType()), t.Type);
		// The cross cast from the animator must give the very pointer the factory returned, which
		// shows that both members refer to one object.
		EXPECT_EQ(created.Payload, dynamic_cast<IVexelSerializationSupport*>(created.Behavior));
		EXPECT_FALSE(created.Behavior->isEventReceiverEnabled());
		for (CPMActionHandler* list : t.Lists(created.Behavior))
			EXPECT_EQ(list, static_cast<CPMActionHandler*>(0));
		created.Behavior->drop();
	}
	// From here on, defaults that differ between the types are checked one by one, since the table
	// has no getters for them.
	SVexelCreatedBehavior click = create(VEXEL_BEHAVIOR_ON_CLICK);
	EXPECT_FALSE(static_cast<CVexelAnimatorOnClick*>(click.Behavior)->getBoundingBoxTestOnly());
	EXPECT_TRUE(static_cast<CVexelAnimatorOnClick*>(click.Behavior)->getNoClickWhenOccluded());
	EXPECT_TRUE(dynamic_cast<IVexelWorldUser*>(click.Behavior));
	click.Behavior->drop();
	SVexelCreatedBehavior key = create(VEXEL_BEHAVIOR_ON_KEY_PRESS);
	EXPECT_EQ(static_cast<CVexelAnimatorOnKeyPress*>(key.Behavior)->getKeyCode(), 65);
	EXPECT_EQ(static_cast<CVexelAnimatorOnKeyPress*>(key.Behavior)->getKeyEvent(), 0);
	EXPECT_TRUE(static_cast<CVexelAnimatorOnKeyPress*>(key.Behavior)->getOnlyIfCameraActive());
	key.Behavior->drop();
	SVexelCreatedBehavior near = create(VEXEL_BEHAVIOR_ON_COLLIDE);
	EXPECT_EQ(static_cast<CVexelAnimatorOnCollide*>(near.Behavior)->getDistance(), 10.0f);
	EXPECT_EQ(static_cast<CVexelAnimatorOnCollide*>(near.Behavior)->getNodeId(), -1);
	near.Behavior->drop();
	SVexelCreatedBehavior timer = create(VEXEL_BEHAVIOR_TIMER);
	EXPECT_EQ(static_cast<CVexelAnimatorTimer*>(timer.Behavior)->getIntervalMS(), 5000);
	timer.Behavior->drop();
	SVexelCreatedBehavior over = create(VEXEL_BEHAVIOR_ON_MOUSE_MOVE);
	// Shows that the factory hands its cursor argument on to the trigger that needs it.
	EXPECT_EQ(static_cast<CVexelAnimatorOnMouseMove*>(over.Behavior)->getCursorControl(), Cursor);
	over.Behavior->drop();
}

TEST_F(TriggerDataTest, PayloadsRoundTrip)
{
	for (const STriggerType& t : triggerTypes())
	{
		SCOPED_TRACE(t.Type);
		SVexelCreatedBehavior written = create(t.Type);
		// The reading behavior below starts from defaults, so only values that differ from them
		// can prove that a field was really read.
		t.Customise(written.Behavior);
		// Lists of built-in actions only survive a document; an empty list still travels as a list.
		const size_t listCount = t.Lists(written.Behavior).size();
		for (u32 i = 0; i < listCount; ++i)
		{
			CPMActionHandler* list = new CPMActionHandler(0, 0);
			t.SetList(written.Behavior, i, list);
			// The behavior must hold its own reference by now, because the list is written through
			// it after this drop.
			list->drop();
		}
		const std::vector<u8> bytes = payloadOf(*written.Payload);
		SVexelCreatedBehavior read = create(t.Type);
		EXPECT_TRUE(readPayload(bytes, *read.Payload));
		// Writing the second behavior again and comparing bytes covers every stored field without
		// a getter for each.
		EXPECT_EQ(payloadOf(*read.Payload), bytes);
		for (CPMActionHandler* list : t.Lists(read.Behavior))
			EXPECT_TRUE(list);

		// A payload cut inside its fixed fields keeps what the behavior had.
		SVexelCreatedBehavior cut = create(t.Type);
		t.Customise(cut.Behavior);
		// Taken after customising, so a failed read that reset the fields to their defaults would
		// be noticed too.
		const std::vector<u8> before = payloadOf(*cut.Payload);
		// Three bytes are fewer than one 4-byte integer. The result of the read is ignored, as
		// only the untouched state matters here.
		readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + 3), *cut.Payload);
		EXPECT_EQ(payloadOf(*cut.Payload), before);
		written.Behavior->drop();
		read.Behavior->drop();
		cut.Behavior->drop();
	}
}

TEST_F(TriggerDataTest, ListFlagZeroReadsNoListAndTwoReadsLikeOne)
{
	CPMActionHandler* source = makeList(5);
	// Only the serialized bytes are needed from here on, so the list itself can go at once. The
	// same record serves each slot of each trigger.
	const std::vector<u8> record = test::listRecordBytes(source);
	source->drop();
	for (const STriggerType& t : triggerTypes())
	{
		SCOPED_TRACE(t.Type);
		SVexelCreatedBehavior behavior = create(t.Type);
		// Must be taken before anything is read into the behavior: with no list set, each slot
		// adds just its 4-byte flag. For the mouse-move trigger, with two slots, the last 8 bytes
		// are cut off to get the head.
		const std::vector<u8> fixed = payloadOf(*behavior.Payload);
		const size_t listCount = t.Lists(behavior.Behavior).size();
		// The default payload holds the fixed fields and one 0 flag per list.
		const std::vector<u8> head(fixed.begin(), fixed.end() - 4 * listCount);
		// One behavior takes all three payloads in turn, so flag 2 is read while the list from
		// flag 1 is still set.
		for (s32 flag : { 0, 1, 2 })
		{
			SCOPED_TRACE(flag);
			std::vector<u8> bytes = head;
			for (size_t i = 0; i < listCount; ++i)
			{
				// A record follows only a flag other than 0. With two slots, flag 0 gives head, 0,
				// 0 and flag 1 gives head, 1, record, 1, record; a record after a 0 would be taken
				// for the next slot's flag.
				const std::vector<u8> field = test::writeBytes([&](CVexelSerializer& w) { w.writeInt(flag); });
				bytes.insert(bytes.end(), field.begin(), field.end());
				if (flag != 0)
					bytes.insert(bytes.end(), record.begin(), record.end());
			}
			EXPECT_TRUE(readPayload(bytes, *behavior.Payload));
			for (CPMActionHandler* list : t.Lists(behavior.Behavior))
				EXPECT_EQ(list != 0, flag != 0);
		}
		behavior.Behavior->drop();
	}

	// Firing without a list does nothing.
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	CVexelAnimatorOnFirstFrame* first = new CVexelAnimatorOnFirstFrame(Manager);
	node->addAnimator(first);
	first->drop();
	frame(Timer->Real + 10);
	// Being done proves that the trigger ran, so the empty log is not just a trigger that was
	// never reached.
	EXPECT_TRUE(first->isDone());
	EXPECT_TRUE(Log.empty());
}

TEST_F(TriggerDataTest, ANodeClonedTwiceCarriesThreeIndependentListsPerTrigger)
{
	CVexelMeshSceneNode* node = addCube(core::vector3df(1, 1, 1), core::vector3df(0, 0, 0));
	for (const STriggerType& t : triggerTypes())
	{
		SVexelCreatedBehavior behavior = create(t.Type);
		t.Customise(behavior.Behavior);
		const size_t listCount = t.Lists(behavior.Behavior).size();
		for (u32 i = 0; i < listCount; ++i)
		{
			// Type times 10 plus slot gives each list its own value, so a clone that swapped the
			// two mouse-move lists or took another trigger's list would fail the comparison below.
			CPMActionHandler* list = makeList(static_cast<s32>(t.Type * 10 + i));
			t.SetList(behavior.Behavior, i, list);
			list->drop();
		}
		node->addAnimator(behavior.Behavior);
		behavior.Behavior->drop();
	}
	// Both copies are made from the same untouched original. They are not dropped here, as the
	// parent node holds them.
	scene::ISceneNode* first = node->clone();
	scene::ISceneNode* second = node->clone();
	ASSERT_TRUE(first && second);

	std::vector<std::vector<scene::ISceneNodeAnimator*>> animators;
	for (scene::ISceneNode* n : { static_cast<scene::ISceneNode*>(node), first, second })
	{
		// Index 0 is the original, 1 and 2 are the copies.
		animators.emplace_back();
		for (scene::ISceneNodeAnimator* a : n->getAnimators())
			animators.back().push_back(a);
	}
	// The loop below indexes the copies by row, so a missing animator has to stop the test here.
	ASSERT_EQ(animators[1].size(), triggerTypes().size());
	ASSERT_EQ(animators[2].size(), triggerTypes().size());
	for (size_t k = 0; k < triggerTypes().size(); ++k)
	{
		const STriggerType& t = triggerTypes()[k];
		SCOPED_TRACE(t.Type);
		// An assertion rather than an expectation, since the row's functions cast statically and a
		// wrong type would make the calls below undefined.
		ASSERT_EQ(static_cast<s32>(animators[1][k]->getType()), t.Type);
		// Parameters travel (the proximity trigger's clone keeps only its list).
		if (t.Type != VEXEL_BEHAVIOR_ON_COLLIDE)
			EXPECT_EQ(payloadOf(*dynamic_cast<IVexelSerializationSupport*>(animators[1][k])),
				payloadOf(*dynamic_cast<IVexelSerializationSupport*>(animators[0][k])));
		const std::vector<CPMActionHandler*> original = t.Lists(animators[0][k]);
		const std::vector<CPMActionHandler*> one = t.Lists(animators[1][k]);
		const std::vector<CPMActionHandler*> two = t.Lists(animators[2][k]);
		for (size_t i = 0; i < original.size(); ++i)
		{
			ASSERT_TRUE(one[i] && two[i]);
			EXPECT_NE(one[i], original[i]);
			EXPECT_NE(two[i], original[i]);
			EXPECT_NE(two[i], one[i]);
			// Equal content behind different pointers means a deep copy. This has to be compared
			// before the lists are changed below.
			EXPECT_EQ(test::describe(one[i]), test::describe(original[i]));
			// Each list starts with one action. Adding to the first copy and emptying the second
			// must leave counts of 1, 2 and 0; any sharing between the three would shift at least
			// one of them.
			IPMAction* extra = new test::CTestValueAction(-1);
			one[i]->addAction(extra);
			extra->drop();
			two[i]->removeActionByIndex(0);
			EXPECT_EQ(original[i]->getActionCount(), 1);
			EXPECT_EQ(one[i]->getActionCount(), 2);
			EXPECT_EQ(two[i]->getActionCount(), 0);
		}
	}
	// The click and key triggers of the copies listen for their own nodes.
	for (size_t k : { 0u, 4u })
	{
		// Rows 0 and 4 of the table are the click and key triggers. No frame has run since
		// cloning, so the copies must have registered while being cloned.
		EXPECT_EQ(Extension->getReceiverNode(animators[1][k]), first);
		EXPECT_EQ(Extension->getReceiverNode(animators[2][k]), second);
	}
}

TEST_F(TriggerDataTest, ScalarAttributesRoundTrip)
{
	for (const STriggerType& t : triggerTypes())
	{
		SCOPED_TRACE(t.Type);
		SVexelCreatedBehavior written = create(t.Type);
		t.Customise(written.Behavior);
		// Only cameras publish the flag (tested with the key trigger).
		if (t.Type == VEXEL_BEHAVIOR_ON_KEY_PRESS)
			static_cast<CVexelAnimatorOnKeyPress*>(written.Behavior)->setOnlyIfCameraActive(true);
		io::IAttributes* attributes = createAttributes();
		written.Behavior->serializeAttributes(attributes);
		SVexelCreatedBehavior read = create(t.Type);
		read.Behavior->deserializeAttributes(attributes);
		std::vector<u8> expected = payloadOf(*written.Payload);
		std::vector<u8> actual = payloadOf(*read.Payload);
		// Lists travel too: an absent list reads back as an empty one. Compare the fixed fields only.
		const size_t fixedSize = expected.size() - 4 * t.Lists(written.Behavior).size();
		// The payload read back is longer, because its empty lists add a record after each flag.
		// Only the leading fixed bytes line up.
		EXPECT_EQ(std::vector<u8>(actual.begin(), actual.begin() + fixedSize),
			std::vector<u8>(expected.begin(), expected.begin() + fixedSize));
		for (CPMActionHandler* list : t.Lists(read.Behavior))
			EXPECT_TRUE(list);
		attributes->drop();
		written.Behavior->drop();
		read.Behavior->drop();
	}
}

} // namespace
