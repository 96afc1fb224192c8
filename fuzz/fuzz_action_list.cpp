// libFuzzer target: one action list record (chunk 29 and the actions in it), read by the action list
// reader in a whole player over the small document (CFuzzScene), then run by a first-frame trigger on
// the cube and a timer on the moving "rider" for a few frames on the null driver.
#include "support/CFuzzPlayer.h"
#include "support/CFuzzSandbox.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "document/CVexelDeserializer.h"
#include "player/CPlayer.h"

#include <irrlicht.h>

#include <cstdint>

using namespace irr;
using namespace prismora;

namespace
{
// Enough frames for the timer to run the list several times and for moves the list starts to go on.
const u32 FRAMES = 6;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	CFuzzSandbox::addArtifactPrefix(argc, argv);
	CFuzzPlayer::prepareSandbox();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CFuzzPlayer::play(CFuzzPlayer::getOptions(FRAMES), [&](CPlayer& player) {
		scene::ISceneManager* manager = player.getCurrentSceneManager();
		scene::ISceneNode* cube = manager ? manager->getSceneNodeFromName("cube") : 0;
		scene::ISceneNode* rider = manager ? manager->getSceneNodeFromName("rider") : 0;
		if (!cube || !rider)
			return;
		CVexelDeserializer* reader = CFuzzPlayer::createReader(player, data, size, "actions.bin");
		CPMActionHandler* list = new CPMActionHandler(player.getSoundEngine(), player.getDevice());
		list->readData(reader);
		reader->drop();
		CVexelAnimatorOnFirstFrame* first = new CVexelAnimatorOnFirstFrame(manager);
		first->setAction(list);
		cube->addAnimator(first);
		first->drop();
		CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
		timer->setIntervalMS(static_cast<s32>(CFuzzPlayer::FRAME_STEP_MS));
		timer->setAction(list);
		rider->addAnimator(timer);
		timer->drop();
		list->drop();
	});
	return 0;
}
