#ifndef PRISMORA_C_SCENE_MANAGER_EXTENSION_H
#define PRISMORA_C_SCENE_MANAGER_EXTENSION_H

#include <irrlicht.h>

namespace prismora
{

//! Animator type id of the extension record; outside Irrlicht's own ids and the system's behaviors.
const irr::scene::ESCENE_NODE_ANIMATOR_TYPE PRISMORA_SCENE_EXTENSION_TYPE =
	static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(0x70727378);

//! What a scene manager carries beyond Irrlicht's interface: the scene's background colour and more.
/** It rides on the scene manager's root node as an animator, so it lives exactly as long as the scene
manager and is reachable from any ISceneManager* without a table of our own. */
class CSceneManagerExtension : public irr::scene::ISceneNodeAnimator
{
public:
	//! The extension of a scene manager, created on first use. 0 only for a null scene manager.
	static CSceneManagerExtension* get(irr::scene::ISceneManager* sceneManager);
	//! The extension if it exists, never creating one.
	static CSceneManagerExtension* find(const irr::scene::ISceneManager* sceneManager);

	//! Clear colour of every frame of this scene.
	irr::video::SColor getBackgroundColor() const { return BackgroundColor; }
	void setBackgroundColor(irr::video::SColor color) { BackgroundColor = color; }

	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override {}
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override { return PRISMORA_SCENE_EXTENSION_TYPE; }

private:
	CSceneManagerExtension() : BackgroundColor(0xFF000000) {}

	irr::video::SColor BackgroundColor;
};

//! Background colour of a scene manager's scene; opaque black for none.
irr::video::SColor getBackgroundColor(const irr::scene::ISceneManager* sceneManager);
//! Sets the background colour of a scene manager's scene.
void setBackgroundColor(irr::scene::ISceneManager* sceneManager, irr::video::SColor color);

} // namespace prismora

#endif
