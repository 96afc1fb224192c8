#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"

using namespace irr;

namespace prismora
{

namespace
{
// One row per behavior class; ids without a row are skipped by the reader. The last row ends the table.
const CVexelBehaviorFactory::SEntry entries[] = {
	{ VEXEL_BEHAVIOR_CAMERA_FPS, "CVexelAnimatorCameraFPS", &CVexelAnimatorCameraFPS::createBehavior },
	{ 0, 0, 0 },
};
const u32 entryCount = sizeof(entries) / sizeof(entries[0]) - 1;
} // namespace

SVexelCreatedBehavior CVexelBehaviorFactory::createBehavior(s32 type, scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	SVexelCreatedBehavior created = { 0, 0 };
	if (type < VEXEL_BEHAVIOR_ROTATION || type > VEXEL_BEHAVIOR_ON_FIRST_FRAME)
		return created;
	for (u32 i = 0; i < entryCount; ++i)
		if (entries[i].Type == type)
			return entries[i].Create(manager, cursorControl);
	return created;
}

u32 CVexelBehaviorFactory::getEntryCount()
{
	return entryCount;
}

const CVexelBehaviorFactory::SEntry& CVexelBehaviorFactory::getEntry(u32 index)
{
	return entries[index < entryCount ? index : entryCount];
}

} // namespace prismora
