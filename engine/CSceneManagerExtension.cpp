#include "engine/CSceneManagerExtension.h"

using namespace irr;

namespace prismora
{

CSceneManagerExtension* CSceneManagerExtension::find(const scene::ISceneManager* sceneManager)
{
	if (!sceneManager)
		return 0;
	scene::ISceneNode* root = const_cast<scene::ISceneManager*>(sceneManager)->getRootSceneNode();
	if (!root)
		return 0;
	const core::list<scene::ISceneNodeAnimator*>& animators = root->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if ((*it)->getType() == PRISMORA_SCENE_EXTENSION_TYPE)
			return static_cast<CSceneManagerExtension*>(*it);
	return 0;
}

CSceneManagerExtension* CSceneManagerExtension::get(scene::ISceneManager* sceneManager)
{
	if (CSceneManagerExtension* existing = find(sceneManager))
		return existing;
	if (!sceneManager || !sceneManager->getRootSceneNode())
		return 0;
	CSceneManagerExtension* extension = new CSceneManagerExtension();
	sceneManager->getRootSceneNode()->addAnimator(extension);
	extension->drop();
	return extension;
}

scene::ISceneNodeAnimator* CSceneManagerExtension::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	CSceneManagerExtension* copy = new CSceneManagerExtension();
	copy->BackgroundColor = BackgroundColor;
	return copy;
}

video::SColor getBackgroundColor(const scene::ISceneManager* sceneManager)
{
	const CSceneManagerExtension* extension = CSceneManagerExtension::find(sceneManager);
	return extension ? extension->getBackgroundColor() : video::SColor(0xFF000000);
}

void setBackgroundColor(scene::ISceneManager* sceneManager, video::SColor color)
{
	if (CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager))
		extension->setBackgroundColor(color);
}

} // namespace prismora
