#ifndef PRISMORA_C_VEXEL_BEHAVIOR_FACTORY_H
#define PRISMORA_C_VEXEL_BEHAVIOR_FACTORY_H

#include <irrlicht.h>

namespace prismora
{

class IVexelSerializationSupport;

//! Behavior type ids stored in documents.
enum E_VEXEL_BEHAVIOR_TYPE
{
	VEXEL_BEHAVIOR_ROTATION = 100,
	VEXEL_BEHAVIOR_FLY_STRAIGHT = 101,
	VEXEL_BEHAVIOR_FLY_CIRCLE = 102,
	VEXEL_BEHAVIOR_COLLISION_RESPONSE = 103,
	VEXEL_BEHAVIOR_CAMERA_FPS = 104,
	VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER = 105,
	VEXEL_BEHAVIOR_FOLLOW_PATH = 106,
	VEXEL_BEHAVIOR_ON_CLICK = 107,
	VEXEL_BEHAVIOR_ON_COLLIDE = 108,
	VEXEL_BEHAVIOR_ANIMATE_TEXTURES = 109,
	VEXEL_BEHAVIOR_ON_MOUSE_MOVE = 110,
	VEXEL_BEHAVIOR_TIMER = 111,
	VEXEL_BEHAVIOR_ON_KEY_PRESS = 112,
	VEXEL_BEHAVIOR_GAME_AI = 113,
	VEXEL_BEHAVIOR_3RD_PERSON_CAMERA = 114,
	VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED = 115,
	VEXEL_BEHAVIOR_ON_FIRST_FRAME = 116
};

//! A behavior made by the factory, with the interface that reads its payload.
struct SVexelCreatedBehavior
{
	irr::scene::ISceneNodeAnimator* Behavior;
	IVexelSerializationSupport* Payload;
};

//! The behavior creation table: type id → constructor.
class CVexelBehaviorFactory
{
public:
	typedef SVexelCreatedBehavior (*CreateFunction)(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	struct SEntry
	{
		irr::s32 Type;
		const irr::c8* ClassName;
		CreateFunction Create;
	};

	//! A new behavior of a type with default settings (one reference for the caller); Behavior is 0 for
	//! ids outside 100 to 116 and for behaviors this build does not have.
	static SVexelCreatedBehavior createBehavior(irr::s32 type, irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);
	static irr::u32 getEntryCount();
	static const SEntry& getEntry(irr::u32 index);
};

} // namespace prismora

#endif
