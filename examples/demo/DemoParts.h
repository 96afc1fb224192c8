#ifndef PRISMORA_DEMO_PARTS_H
#define PRISMORA_DEMO_PARTS_H

#include "actions/CPMActionHandler.h"
#include "actions/IPMAction.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <irrlicht.h>

#include <initializer_list>

namespace prismora
{
namespace demo
{

//! A box of the given size around its origin: 24 vertices, faces shaded once by a fixed light (the
//! materials are unlit) and texture coordinates of one texture repeat per tile units, so walls of any
//! size keep the same brick size. The caller drops the mesh.
irr::scene::IMesh* createBoxMesh(const irr::core::vector3df& size, irr::video::ITexture* texture, irr::f32 tile,
	irr::video::SColor tint);

//! A box mesh node under parent (the root when 0) centred at centre; collidable nodes are part of the
//! world the walking camera and the actors collide with. The scene owns the node.
CVexelMeshSceneNode* addBox(irr::scene::ISceneManager* manager, const char* name, const irr::core::vector3df& size,
	const irr::core::vector3df& centre, irr::video::ITexture* texture, irr::f32 tile, irr::video::SColor tint,
	bool collidable, irr::s32 id = -1, irr::scene::ISceneNode* parent = 0);

//! A box from its two corners, the way the level plan is written down.
CVexelMeshSceneNode* addBlock(irr::scene::ISceneManager* manager, const char* name, const irr::core::vector3df& from,
	const irr::core::vector3df& to, irr::video::ITexture* texture, irr::f32 tile, irr::video::SColor tint);

//! A list of the actions, which it takes over (each dropped once here). The caller drops the list.
CPMActionHandler* listOf(std::initializer_list<IPMAction*> actions);

// Actions, each new with one reference for listOf to take.
IPMAction* setVariable(const char* name, irr::s32 operation, const char* value);
IPMAction* storeVariable(const char* name);
IPMAction* loadVariable(const char* name);
IPMAction* showText(irr::s32 overlayId, const char* text);
//! Hides a node by id; -1 hides the list's current node.
IPMAction* hideNode(irr::s32 id);
IPMAction* playSound(const char* file);
IPMAction* switchToScene(const char* scene);
IPMAction* reloadScene(const char* scene);
IPMAction* moveNodeTo(irr::s32 id, const irr::core::vector3df& position, irr::s32 milliseconds);
IPMAction* runScript(const char* code);

// Triggers on a node; each takes the list (the caller still drops it).
void onClick(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node, CPMActionHandler* list);
void onKey(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node, irr::EKEY_CODE key,
	CPMActionHandler* list);
void onFirstFrame(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node, CPMActionHandler* list,
	bool alsoOnReload);
void onTimer(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node, irr::s32 intervalMs,
	CPMActionHandler* list);
//! Runs the list when the active camera comes closer than distance to the node.
void onCameraNear(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node, irr::f32 distance,
	CPMActionHandler* list);

//! Adds a behavior to a node and drops the caller's reference.
void attach(irr::scene::ISceneNode* node, irr::scene::ISceneNodeAnimator* behavior);

} // namespace demo
} // namespace prismora

#endif
