/*
 * Writes scene documents that exercise saved variables. writeStoreFixture checks the kind and
 * argument count, then passes a fill function to writeScene. That function builds two action
 * lists, and addFirstAndTick hangs them on a camera as a first-frame trigger and a timer.
 */
#include "StoreFixtures.h"
#include "FixtureSupport.h"

#include "actions/CPMActionSetOrChangeAVariable.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorTimer.h"

using namespace irr;

namespace prismora
{
namespace fixture
{

namespace
{

// Quotes, slashes and "..'" in a name stay part of the name.
const char* const STORE_LONG_NAME = "long'../\"value";

//! Runs first once, at the first frame, and tick every 20 ms, both from the camera.
void addFirstAndTick(scene::ISceneManager* manager, CPMActionHandler* first, CPMActionHandler* tick)
{
	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	CVexelAnimatorOnFirstFrame* onFirstFrame = new CVexelAnimatorOnFirstFrame(manager);
	onFirstFrame->setAction(first);
	camera->addAnimator(onFirstFrame);
	// The camera took its own reference in addAnimator, so dropping ours leaves the camera as
	// owner.
	onFirstFrame->drop();
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	timer->setIntervalMS(20);
	timer->setAction(tick);
	camera->addAnimator(timer);
	timer->drop();
}

void fillStore(scene::ISceneManager* manager, const std::string& prefix)
{
	CPMActionHandler* first = new CPMActionHandler(0, 0);
	addStoreLoad(first, prefix + "runs", true);
	// The load must come before the add, or it would overwrite the sum: a stored 4 is loaded,
	// becomes 5 and is stored as 5.
	addChange(first, prefix + "runs", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL,
		"1");
	addStoreLoad(first, prefix + "runs", false);
	addStoreLoad(first, STORE_LONG_NAME, true);
	// VALUE_VARIABLE makes the last argument the name of a variable to read, so the copy gets its
	// content, not the name.
	addChange(first, prefix + "copy", CPMActionSetOrChangeAVariable::OP_SET,
		CPMActionSetOrChangeAVariable::VALUE_VARIABLE, STORE_LONG_NAME);
	addStoreLoad(first, prefix + "copy", false);

	CPMActionHandler* tick = new CPMActionHandler(0, 0);
	addChange(tick, prefix + "ticks", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL,
		"1");
	addStoreLoad(tick, prefix + "ticks", false);
	addFirstAndTick(manager, first, tick);
	// addFirstAndTick does not drop the lists, so their creator does, after both triggers have
	// them.
	first->drop();
	tick->drop();
}

void fillLateLoad(scene::ISceneManager* manager)
{
	CPMActionHandler* first = new CPMActionHandler(0, 0);
	addStoreLoad(first, "late", true);
	addChange(first, "late", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL, "5");
	addStoreLoad(first, "late", false);

	CPMActionHandler* tick = new CPMActionHandler(0, 0);
	addChange(tick, "late_seen", CPMActionSetOrChangeAVariable::OP_SET, CPMActionSetOrChangeAVariable::VALUE_VARIABLE,
		"late");
	// This list only reads "late": if 3 was loaded, the first list leaves 8, and a later tick
	// stores 8 under both names.
	addStoreLoad(tick, "late_seen", false);
	addStoreLoad(tick, "late", false);
	addFirstAndTick(manager, first, tick);
	first->drop();
	tick->drop();
}

} // namespace

// Keep these names in step with the branches of writeStoreFixture.
bool isStoreFixture(const std::string& kind)
{
	return kind == "store" || kind == "late-load";
}

bool writeStoreFixture(IrrlichtDevice* device, const std::string& kind, const std::vector<std::string>& arguments)
{
	if (kind == "store" && arguments.size() == 2)
	{
		const std::string& prefix = arguments[1];
		// The lambda holds a reference into the caller's arguments, so it must run before this
		// function returns.
		return writeScene(device, arguments[0], "Store Fixture", 0xFF336699,
			[&](scene::ISceneManager* manager) { fillStore(manager, prefix); });
	}
	if (kind == "late-load" && arguments.size() == 1)
		return writeScene(device, arguments[0], "Late Load Fixture", 0xFF336699, fillLateLoad);
	return false;
}

} // namespace fixture
} // namespace prismora
