/*
 * Walks the scene graph depth first and gathers the keys that controllers should press for its
 * behaviors. The result starts with the arrow keys; the first walking behavior found clears them,
 * and each further one adds keys for directions not yet covered. foundWalker is passed by
 * reference through the whole recursion, so this clearing happens once per scene. The shooting key
 * comes from the first suitable key trigger met on the way.
 */
#include "player/CGamepadSceneKeyReader.h"

#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "behaviors/CVexelBehaviorFactory.h"

using namespace irr;

namespace prismora
{

namespace
{
const EKEY_CODE NO_KEY = KEY_KEY_CODES_COUNT;

// The directions of SGamepadSceneKeys::Move, as the walking behaviors name them.
const EKEY_ACTION DIRECTIONS[4] = { EKA_MOVE_FORWARD, EKA_MOVE_BACKWARD, EKA_STRAFE_LEFT, EKA_STRAFE_RIGHT };

// Adds a behavior's key for each direction unless a key already listed does that for it.
void addBindings(const core::array<SVexelKeyBinding>& bindings, SGamepadSceneKeys& keys, bool& foundWalker)
{
	if (!foundWalker)
	{
		// The arrows stood in for a scene without walkers: the scene's own keys replace them.
		for (u32 d = 0; d < 4; ++d)
			for (u32 i = 0; i < SGamepadSceneKeys::KEYS_PER_DIRECTION; ++i)
				keys.Move[d][i] = NO_KEY;
		foundWalker = true;
	}
	for (u32 d = 0; d < 4; ++d)
		for (u32 b = 0; b < bindings.size(); ++b)
		{
			if (bindings[b].Action != DIRECTIONS[d] || bindings[b].KeyCode == 0)
				continue;
			u32 slot = 0;
			bool covered = false;
			// Stops at the first free slot, or at KEYS_PER_DIRECTION when the list is full, in
			// which case a further key is dropped. If one walker goes forward with W and another
			// with the up arrow, slots 0 and 1 hold both; a third walker using W is already
			// covered.
			for (; slot < SGamepadSceneKeys::KEYS_PER_DIRECTION && keys.Move[d][slot] != NO_KEY; ++slot)
				covered = covered || bindings[b].matches(keys.Move[d][slot]);
			if (!covered && slot < SGamepadSceneKeys::KEYS_PER_DIRECTION)
				keys.Move[d][slot] = bindings[b].KeyCode;
		}
}
} // namespace

SGamepadSceneKeys CGamepadSceneKeyReader::read(scene::ISceneManager* sceneManager, bool escapeQuits)
{
	SGamepadSceneKeys keys;
	keys.EscapeQuits = escapeQuits;
	// Without a scene the arrow defaults are returned.
	if (!sceneManager)
		return keys;
	bool foundWalker = false;
	visit(sceneManager->getRootSceneNode(), sceneManager->getActiveCamera(), keys, foundWalker);
	return keys;
}

void CGamepadSceneKeyReader::visit(scene::ISceneNode* node, const scene::ISceneNode* activeCamera,
	SGamepadSceneKeys& keys, bool& foundWalker)
{
	if (!node)
		return;
	for (scene::ISceneNodeAnimator* animator : node->getAnimators())
	{
		const s32 type = static_cast<s32>(animator->getType());
		// Cameras other than the active one add no keys.
		if (type == VEXEL_BEHAVIOR_CAMERA_FPS && node == activeCamera)
		{
			if (const auto* camera = dynamic_cast<const CVexelAnimatorCameraFPS*>(animator))
				addBindings(camera->getKeyBindings(), keys, foundWalker);
		}
		else if (type == VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED)
		{
			if (const auto* walker = dynamic_cast<const CVexelAnimatorKeyboardControlled*>(animator))
				addBindings(walker->getKeyBindings(), keys, foundWalker);
		}
		else if (type == VEXEL_BEHAVIOR_ON_KEY_PRESS && keys.Shoot == NO_KEY)
		{
			const auto* trigger = dynamic_cast<const CVexelAnimatorOnKeyPress*>(animator);
			// Codes 1 and 2 are Irrlicht's left and right mouse buttons, so triggers on them are
			// passed over. The upper bound keeps the code a valid index for the mapper's count
			// table.
			if (trigger && trigger->getKeyEvent() == CVexelAnimatorOnKeyPress::EKE_PRESSED_DOWN &&
				trigger->getKeyCode() > 2 && trigger->getKeyCode() < NO_KEY &&
				trigger->findActionByType(PM_ACTION_SHOOT))
				keys.Shoot = static_cast<EKEY_CODE>(trigger->getKeyCode());
		}
	}
	// A node is read before its children, which decides the order of the slots and which shooting
	// trigger wins.
	for (scene::ISceneNode* child : node->getChildren())
		visit(child, activeCamera, keys, foundWalker);
}

} // namespace prismora
