#include "actions/CPMActionFactory.h"

#include "actions/IPMAction.h"
#include "actions/PMActionTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// One row per action type. A class, once built, puts its create function in its row; rows without one
// are skipped by the reader by chunk length. The last row ends the table (type 0 is a real action).
const CPMActionFactory::SEntry entries[] = {
	{ PM_ACTION_MAKE_SCENE_NODE_INVISIBLE, "CPMActionMakeSceneNodeInvisible", 0 },
	{ PM_ACTION_CHANGE_SCENE_NODE_POSITION, "CPMActionChangeSceneNodePosition", 0 },
	{ PM_ACTION_CHANGE_SCENE_NODE_ROTATION, "CPMActionChangeSceneNodeRotation", 0 },
	{ PM_ACTION_CHANGE_SCENE_NODE_SCALE, "CPMActionChangeSceneNodeScale", 0 },
	{ PM_ACTION_CHANGE_SCENE_NODE_TEXTURE, "CPMActionChangeSceneNodeTexture", 0 },
	{ PM_ACTION_PLAY_SOUND, "CPMActionPlaySound", 0 },
	{ PM_ACTION_STOP_SOUND, "CPMActionStopSound", 0 },
	{ PM_ACTION_EXECUTE_JAVASCRIPT, "CPMActionExecuteJavaScript", 0 },
	{ PM_ACTION_OPEN_WEBPAGE, "CPMActionOpenWebpage", 0 },
	{ PM_ACTION_SET_SCENE_NODE_ANIMATION, "CPMActionSetSceneNodeAnimation", 0 },
	{ PM_ACTION_SWITCH_TO_SCENE, "CPMActionSwitchToScene", 0 },
	{ PM_ACTION_SET_ACTIVE_CAMERA, "CPMActionSetActiveCamera", 0 },
	{ PM_ACTION_SET_CAMERA_TARGET, "CPMActionSetCameraTarget", 0 },
	{ PM_ACTION_SHOOT, "CPMActionShoot", 0 },
	{ PM_ACTION_QUIT_APPLICATION, "CPMActionQuitApplication", 0 },
	{ PM_ACTION_SET_OVERLAY_TEXT, "CPMActionSetOverlayText", 0 },
	{ PM_ACTION_SET_OR_CHANGE_A_VARIABLE, "CPMActionSetOrChangeAVariable", 0 },
	{ PM_ACTION_IF, "CPMActionIf", 0 },
	{ PM_ACTION_RESTART_BEHAVIORS, "CPMActionRestartBehaviors", 0 },
	{ PM_ACTION_STORE_LOAD_VARIABLE, "CPMActionStoreLoadVariable", 0 },
	{ PM_ACTION_RELOAD_SCENE, "CPMActionReloadScene", 0 },
	{ PM_ACTION_DO_IN_THE_FUTURE, "CPMActionDoInTheFuture", 0 },
	{ PM_ACTION_CLONE_SCENE_NODE, "CPMActionCloneSceneNode", 0 },
	{ PM_ACTION_DELETE_SCENE_NODE, "CPMActionDeleteSceneNode", 0 },
	{ -1, 0, 0 },
};
const u32 entryCount = sizeof(entries) / sizeof(entries[0]) - 1;
} // namespace

const CPMActionFactory::SEntry* CPMActionFactory::findEntry(s32 type)
{
	for (u32 i = 0; i < entryCount; ++i)
		if (entries[i].Type == type)
			return &entries[i];
	return 0;
}

IPMAction* CPMActionFactory::createAction(s32 type, ISoundEngine* soundEngine, IrrlichtDevice* device)
{
	const SEntry* entry = findEntry(type);
	return entry && entry->Create ? entry->Create(soundEngine, device) : 0;
}

u32 CPMActionFactory::getEntryCount()
{
	return entryCount;
}

const CPMActionFactory::SEntry& CPMActionFactory::getEntry(u32 index)
{
	return entries[index < entryCount ? index : entryCount];
}

} // namespace prismora
