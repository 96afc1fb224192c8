/*
 * Maps an action's numeric type id to a class name and a create function through one constant
 * table, and answers lookups in it. createAction and getTypeName both go through findEntry, a
 * linear search over the rows before the terminator, so an id without a row comes out as a null
 * action or as "unknown". The methods keep no state, so they can be called in any order.
 * CPMActionHandler falls back to createAction when a list has no create function of its own.
 */
#include "actions/CPMActionFactory.h"

#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionChangeSceneNodeRotation.h"
#include "actions/CPMActionChangeSceneNodeScale.h"
#include "actions/CPMActionChangeSceneNodeTexture.h"
#include "actions/CPMActionSetSceneNodeAnimation.h"
#include "actions/CPMActionSetActiveCamera.h"
#include "actions/CPMActionSetCameraTarget.h"
#include "actions/CPMActionSetOverlayText.h"
#include "actions/CPMActionCloneSceneNode.h"
#include "actions/CPMActionDeleteSceneNode.h"
#include "actions/CPMActionDoInTheFuture.h"
#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionIf.h"
#include "actions/CPMActionOpenWebpage.h"
#include "actions/CPMActionPlaySound.h"
#include "actions/CPMActionQuitApplication.h"
#include "actions/CPMActionReloadScene.h"
#include "actions/CPMActionRestartBehaviors.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionShoot.h"
#include "actions/CPMActionStopSound.h"
#include "actions/CPMActionStoreLoadVariable.h"
#include "actions/CPMActionSwitchToScene.h"

#include "actions/IPMAction.h"
#include "actions/PMActionTypes.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
// One row per action type. A class, once built, puts its create function in its row; rows without one
// are skipped by the reader by chunk length. The last row ends the table (type 0 is a real action).
const CPMActionFactory::SEntry entries[] = {
	{ PM_ACTION_MAKE_SCENE_NODE_INVISIBLE, "CPMActionMakeSceneNodeInvisible", &CPMActionMakeSceneNodeInvisible::create },
	{ PM_ACTION_CHANGE_SCENE_NODE_POSITION, "CPMActionChangeSceneNodePosition", &CPMActionChangeSceneNodePosition::create },
	{ PM_ACTION_CHANGE_SCENE_NODE_ROTATION, "CPMActionChangeSceneNodeRotation", &CPMActionChangeSceneNodeRotation::create },
	{ PM_ACTION_CHANGE_SCENE_NODE_SCALE, "CPMActionChangeSceneNodeScale", &CPMActionChangeSceneNodeScale::create },
	{ PM_ACTION_CHANGE_SCENE_NODE_TEXTURE, "CPMActionChangeSceneNodeTexture", &CPMActionChangeSceneNodeTexture::create },
	{ PM_ACTION_PLAY_SOUND, "CPMActionPlaySound", &CPMActionPlaySound::create },
	{ PM_ACTION_STOP_SOUND, "CPMActionStopSound", &CPMActionStopSound::create },
	{ PM_ACTION_EXECUTE_JAVASCRIPT, "CPMActionExecuteJavaScript", &CPMActionExecuteJavaScript::create },
	{ PM_ACTION_OPEN_WEBPAGE, "CPMActionOpenWebpage", &CPMActionOpenWebpage::create },
	{ PM_ACTION_SET_SCENE_NODE_ANIMATION, "CPMActionSetSceneNodeAnimation", &CPMActionSetSceneNodeAnimation::create },
	{ PM_ACTION_SWITCH_TO_SCENE, "CPMActionSwitchToScene", &CPMActionSwitchToScene::create },
	{ PM_ACTION_SET_ACTIVE_CAMERA, "CPMActionSetActiveCamera", &CPMActionSetActiveCamera::create },
	{ PM_ACTION_SET_CAMERA_TARGET, "CPMActionSetCameraTarget", &CPMActionSetCameraTarget::create },
	{ PM_ACTION_SHOOT, "CPMActionShoot", &CPMActionShoot::create },
	{ PM_ACTION_QUIT_APPLICATION, "CPMActionQuitApplication", &CPMActionQuitApplication::create },
	{ PM_ACTION_SET_OVERLAY_TEXT, "CPMActionSetOverlayText", &CPMActionSetOverlayText::create },
	{ PM_ACTION_SET_OR_CHANGE_A_VARIABLE, "CPMActionSetOrChangeAVariable", &CPMActionSetOrChangeAVariable::create },
	{ PM_ACTION_IF, "CPMActionIf", &CPMActionIf::create },
	{ PM_ACTION_RESTART_BEHAVIORS, "CPMActionRestartBehaviors", &CPMActionRestartBehaviors::create },
	{ PM_ACTION_STORE_LOAD_VARIABLE, "CPMActionStoreLoadVariable", &CPMActionStoreLoadVariable::create },
	{ PM_ACTION_RELOAD_SCENE, "CPMActionReloadScene", &CPMActionReloadScene::create },
	{ PM_ACTION_DO_IN_THE_FUTURE, "CPMActionDoInTheFuture", &CPMActionDoInTheFuture::create },
	{ PM_ACTION_CLONE_SCENE_NODE, "CPMActionCloneSceneNode", &CPMActionCloneSceneNode::create },
	{ PM_ACTION_DELETE_SCENE_NODE, "CPMActionDeleteSceneNode", &CPMActionDeleteSceneNode::create },
	{ -1, 0, 0 },
};
// Leaves the terminator out: 25 rows in the array give 24, and entries[24] is the terminator
// itself, which getEntry relies on.
const u32 entryCount = sizeof(entries) / sizeof(entries[0]) - 1;
} // namespace

// The result points into the table's own string literal, so it stays valid for the whole run and
// the caller must not free it.
const c8* CPMActionFactory::getTypeName(s32 type)
{
	const SEntry* entry = findEntry(type);
	const c8* prefix = "CPMAction";
	if (!entry || !entry->ClassName)
		return "unknown";
	// Steps over the prefix instead of copying: "CPMActionIf" moved on by 9 characters reads "If".
	// A name without the prefix is returned whole.
	return strncmp(entry->ClassName, prefix, strlen(prefix)) == 0 ? entry->ClassName + strlen(prefix) : entry->ClassName;
}

const CPMActionFactory::SEntry* CPMActionFactory::findEntry(s32 type)
{
	// The bound is the count, not a test for -1, so asking for type -1 gives 0 and not the
	// terminator row. With a duplicated type the first row would win.
	for (u32 i = 0; i < entryCount; ++i)
		if (entries[i].Type == type)
			return &entries[i];
	return 0;
}

IPMAction* CPMActionFactory::createAction(s32 type, ISoundEngine* soundEngine, IrrlichtDevice* device)
{
	const SEntry* entry = findEntry(type);
	// Both a missing row and a row without a create function end as 0, which
	// CPMActionHandler::readData takes as the sign to go on to the next chunk.
	return entry && entry->Create ? entry->Create(soundEngine, device) : 0;
}

u32 CPMActionFactory::getEntryCount()
{
	return entryCount;
}

const CPMActionFactory::SEntry& CPMActionFactory::getEntry(u32 index)
{
	// Clamps the index instead of failing: 23 gives the last real row, 24 and anything above give
	// the terminator, so the array is not read past its end.
	return entries[index < entryCount ? index : entryCount];
}

} // namespace prismora
