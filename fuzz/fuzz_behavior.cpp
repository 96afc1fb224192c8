// libFuzzer target: one behavior record read onto a node of the small document (CFuzzScene) in a whole
// player, given the scene's collision world as the player gives it, and animated for a few frames on the
// null driver. Input: a byte choosing the node, a byte of keys and buttons held from the start, then the
// body of a behavior chunk (the type id and the behavior's payload).
#include "support/CFuzzPlayer.h"
#include "support/CFuzzSandbox.h"
#include "support/CFuzzScene.h"

#include "document/CVexelDeserializer.h"
#include "player/CPlayer.h"

#include <irrlicht.h>

#include <cstdint>

using namespace irr;
using namespace prismora;

namespace
{
const u32 FRAMES = 8;

// What the second byte holds down, bit by bit: the keys movement and camera behaviors listen to, and the
// left mouse button.
const EKEY_CODE HELD_KEYS[] = { KEY_KEY_W, KEY_KEY_A, KEY_UP, KEY_LEFT, KEY_SPACE, KEY_RETURN, KEY_SHIFT };
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	CFuzzSandbox::addArtifactPrefix(argc, argv);
	CFuzzPlayer::prepareSandbox();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const std::vector<std::string> names = CFuzzScene::getNodeNames();
	if (size < 2)
		return 0;
	CFuzzPlayer::play(CFuzzPlayer::getOptions(FRAMES), [&](CPlayer& player) {
		scene::ISceneManager* manager = player.getCurrentSceneManager();
		if (!manager)
			return;
		// One past the names: the scene's root.
		scene::ISceneNode* node = data[0] % (names.size() + 1) < names.size()
			? manager->getSceneNodeFromName(names[data[0] % (names.size() + 1)].c_str())
			: manager->getRootSceneNode();
		if (!node)
			return;
		CVexelDeserializer* reader = CFuzzPlayer::createReader(player, data + 2, size - 2, "behavior.bin");
		reader->readBehavior(node, manager);
		reader->drop();
		CPlayer::applyWorldSelector(node, player.getCurrentWorldSelector());
		for (u32 bit = 0; bit < sizeof(HELD_KEYS) / sizeof(HELD_KEYS[0]); ++bit)
			if (data[1] & (1u << bit))
			{
				SEvent event = CFuzzPlayer::makeInputEvent(true, true, HELD_KEYS[bit]);
				player.OnEvent(event);
			}
		if (data[1] & 0x80)
		{
			SEvent event = CFuzzPlayer::makeInputEvent(false, true, 0);
			player.OnEvent(event);
		}
	});
	return 0;
}
