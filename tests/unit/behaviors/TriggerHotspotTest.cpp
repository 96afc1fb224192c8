// The click trigger on a hotspot: hit by the stored pixel size from the projected point, edges included,
// never when the hotspot is off screen.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorOnClick.h"
#include "nodes/CVexelHotspotNode.h"

using namespace irr;
using namespace prismora;

namespace
{

// Gives hotspot nodes a click trigger and probes points around the spot where the node projects on
// screen. A hit shows only as an entry in the fixture's log, which the trigger's list fills when
// it runs.
class TriggerHotspotTest : public test::CTriggerFixture
{
protected:
	CVexelHotspotNode* addHotspot(const core::vector3df& position)
	{
		CVexelHotspotNode* node = new CVexelHotspotNode(Manager->getRootSceneNode(), Manager, -1, position,
			Manager->getSceneCollisionManager());
		// The parent holds the node from here on, so the returned pointer is not the caller's to
		// drop.
		node->drop();
		node->updateAbsolutePosition();
		return node;
	}

	void addClickTrigger(scene::ISceneNode* node, s32 value)
	{
		CVexelAnimatorOnClick* trigger = new CVexelAnimatorOnClick(Manager);
		CPMActionHandler* list = makeList(value);
		trigger->setAction(list);
		list->drop();
		node->addAnimator(trigger);
		trigger->drop();
	}

	bool clickFires(s32 x, s32 y)
	{
		// An empty log first ties any entry to this click. The release is posted between two
		// frames, so the trigger has a frame after it in which to run its list.
		Log.clear();
		frame(Timer->Real + 10);
		Extension->postEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y));
		frame(Timer->Real + 10);
		return !Log.empty();
	}
};

TEST_F(TriggerHotspotTest, HitRectangleStartsAtTheProjectedPoint)
{
	CVexelHotspotNode* node = addHotspot(core::vector3df(0, 0, 0));
	node->setSize(20, 10);
	addClickTrigger(node, 1);
	frame(Timer->Real + 10);
	const core::position2di p = node->projectToScreen(node->getAbsolutePosition());
	ASSERT_NE(p, core::position2di(-10000, -10000));

	struct SCase
	{
		const char* Name;
		s32 Dx, Dy;
		bool Fires;
	};
	// With size 20 by 10 the hit area runs right and down from the projected point, both edges
	// included: offset 20 hits and 21 misses.
	const SCase cases[] = {
		{ "upper-left corner", 0, 0, true },
		{ "lower-right corner", 20, 10, true },
		{ "inside", 10, 5, true },
		{ "left of it (inside the centred drawn image)", -5, 2, false },
		{ "above it", 2, -1, false },
		{ "just past the width", 21, 5, false },
		{ "just past the height", 5, 11, false },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(clickFires(p.X + c.Dx, p.Y + c.Dy), c.Fires) << c.Name;
}

TEST_F(TriggerHotspotTest, HotspotBehindTheCameraIsNeverHit)
{
	CVexelHotspotNode* node = addHotspot(core::vector3df(0, 0, -100));
	addClickTrigger(node, 2);
	frame(Timer->Real + 10);
	EXPECT_EQ(node->projectToScreen(node->getAbsolutePosition()), core::position2di(-10000, -10000));
	// Even a click exactly on the off-screen marker position must miss.
	EXPECT_FALSE(clickFires(-10000, -10000));
	EXPECT_FALSE(clickFires(-9990, -9990));
	EXPECT_FALSE(clickFires(400, 300));
}

} // namespace
