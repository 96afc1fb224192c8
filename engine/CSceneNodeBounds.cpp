#include "engine/CSceneNodeBounds.h"

using namespace irr;

namespace prismora
{

bool CSceneNodeBounds::isSceneRoot(const scene::ISceneNode* node)
{
	if (!node)
		return false;
	// Every root is a scene manager and reports its type; the pointer test covers a manager that does not.
	if (node->getType() == scene::ESNT_SCENE_MANAGER)
		return true;
	scene::ISceneManager* manager = node->getSceneManager();
	return manager && manager->getRootSceneNode() == node;
}

bool CSceneNodeBounds::hasBoundingBox(const scene::ISceneNode* node)
{
	return node && !isSceneRoot(node);
}

core::aabbox3df CSceneNodeBounds::getTransformedBox(const scene::ISceneNode* node)
{
	if (!node)
		return core::aabbox3df(0, 0, 0, 0, 0, 0);
	if (!hasBoundingBox(node))
		return core::aabbox3df(node->getAbsolutePosition());
	return node->getTransformedBoundingBox();
}

} // namespace prismora
