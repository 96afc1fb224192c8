/*
 * Maps the behavior type ids stored in documents to the functions that construct the behaviors.
 * createBehavior finds the row for an id and passes the scene manager and cursor control on to
 * that row's function, which picks the default settings. The table is constant and ends with an
 * empty row, which also serves as the answer to an index out of range. Adding a behavior takes an
 * id, an include and a row, and a wider range check if the id falls outside the present limits.
 */
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorCameraModelViewer.h"
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelAnimatorFlyStraight.h"
#include "behaviors/CVexelAnimatorFlyCircle.h"
#include "behaviors/CVexelAnimatorFollowPath.h"
#include "behaviors/CVexelAnimatorGameAI.h"
#include "behaviors/CVexelAnimatorAnimateTextures.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnCollide.h"
#include "behaviors/CVexelAnimatorOnMouseMove.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"

using namespace irr;

namespace prismora
{

namespace
{
// One row per behavior class; ids without a row are skipped by the reader. The last row ends the table.
const CVexelBehaviorFactory::SEntry entries[] = {
	{ VEXEL_BEHAVIOR_CAMERA_FPS, "CVexelAnimatorCameraFPS", &CVexelAnimatorCameraFPS::createBehavior },
	{ VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER, "CVexelAnimatorCameraModelViewer", &CVexelAnimatorCameraModelViewer::createBehavior },
	{ VEXEL_BEHAVIOR_ROTATION, "CVexelAnimatorRotation", &CVexelAnimatorRotation::createBehavior },
	{ VEXEL_BEHAVIOR_FLY_STRAIGHT, "CVexelAnimatorFlyStraight", &CVexelAnimatorFlyStraight::createBehavior },
	{ VEXEL_BEHAVIOR_FLY_CIRCLE, "CVexelAnimatorFlyCircle", &CVexelAnimatorFlyCircle::createBehavior },
	{ VEXEL_BEHAVIOR_FOLLOW_PATH, "CVexelAnimatorFollowPath", &CVexelAnimatorFollowPath::createBehavior },
	{ VEXEL_BEHAVIOR_ANIMATE_TEXTURES, "CVexelAnimatorAnimateTextures", &CVexelAnimatorAnimateTextures::createBehavior },
	{ VEXEL_BEHAVIOR_COLLISION_RESPONSE, "CVexelAnimatorCollisionResponse", &CVexelAnimatorCollisionResponse::createBehavior },
	{ VEXEL_BEHAVIOR_ON_CLICK, "CVexelAnimatorOnClick", &CVexelAnimatorOnClick::createBehavior },
	{ VEXEL_BEHAVIOR_ON_COLLIDE, "CVexelAnimatorOnCollide", &CVexelAnimatorOnCollide::createBehavior },
	{ VEXEL_BEHAVIOR_ON_MOUSE_MOVE, "CVexelAnimatorOnMouseMove", &CVexelAnimatorOnMouseMove::createBehavior },
	{ VEXEL_BEHAVIOR_TIMER, "CVexelAnimatorTimer", &CVexelAnimatorTimer::createBehavior },
	{ VEXEL_BEHAVIOR_ON_KEY_PRESS, "CVexelAnimatorOnKeyPress", &CVexelAnimatorOnKeyPress::createBehavior },
	{ VEXEL_BEHAVIOR_ON_FIRST_FRAME, "CVexelAnimatorOnFirstFrame", &CVexelAnimatorOnFirstFrame::createBehavior },
	{ VEXEL_BEHAVIOR_GAME_AI, "CVexelAnimatorGameAI", &CVexelAnimatorGameAI::createBehavior },
	{ VEXEL_BEHAVIOR_3RD_PERSON_CAMERA, "CVexelAnimator3rdPersonCamera", &CVexelAnimator3rdPersonCamera::createBehavior },
	{ VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED, "CVexelAnimatorKeyboardControlled", &CVexelAnimatorKeyboardControlled::createBehavior },
	{ 0, 0, 0 },
};
// Leaves out the empty last row, so entryCount is also the index of that row.
const u32 entryCount = sizeof(entries) / sizeof(entries[0]) - 1;
} // namespace

SVexelCreatedBehavior CVexelBehaviorFactory::createBehavior(s32 type, scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	// Both pointers null is the failure result; callers have to test Behavior before using it.
	SVexelCreatedBehavior created = { 0, 0 };
	// These two constants are the lowest and highest ids, 100 and 116. An id beyond them is turned
	// away here even if it has a row.
	if (type < VEXEL_BEHAVIOR_ROTATION || type > VEXEL_BEHAVIOR_ON_FIRST_FRAME)
		return created;
	// Searched by id, so the order of the rows does not matter; if two rows shared an id, the
	// first would win.
	for (u32 i = 0; i < entryCount; ++i)
		if (entries[i].Type == type)
			return entries[i].Create(manager, cursorControl);
	// Reached when an id lies within the range but has no row.
	return created;
}

u32 CVexelBehaviorFactory::getEntryCount()
{
	return entryCount;
}

const CVexelBehaviorFactory::SEntry& CVexelBehaviorFactory::getEntry(u32 index)
{
	// The reference returned is valid for every index. With 17 behaviors, index 16 gives the last
	// real row, while 17 and 1000 both give the empty one, whose Create is null and must not be
	// called.
	return entries[index < entryCount ? index : entryCount];
}

} // namespace prismora
