#ifndef PRISMORA_C_GAMEPAD_SCENE_KEY_READER_H
#define PRISMORA_C_GAMEPAD_SCENE_KEY_READER_H

#include "player/CGamepadMapper.h"

#include <irrlicht.h>

namespace prismora
{

//! Finds the keys a scene's behaviors use, for controllers to press: the walking keys of the active
//! first-person camera and of every keyboard-controlled node, and the key of a key trigger that shoots.
class CGamepadSceneKeyReader
{
public:
	//! A scene without walking behaviors keeps the arrow keys.
	static SGamepadSceneKeys read(irr::scene::ISceneManager* sceneManager, bool escapeQuits);

private:
	static void visit(irr::scene::ISceneNode* node, const irr::scene::ISceneNode* activeCamera,
		SGamepadSceneKeys& keys, bool& foundWalker);
};

} // namespace prismora

#endif
