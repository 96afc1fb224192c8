#ifndef PRISMORA_C_SCENE_FRAMING_H
#define PRISMORA_C_SCENE_FRAMING_H

#include <irrlicht.h>

namespace prismora
{

class CVexel3DScene;

//! Makes a scene of models alone viewable: a camera that frames their bounding box and a light.
/** For what import-mesh writes and for a part of nodes compiled on its own: without them the player
would look from the origin through a mouse-turned camera at a model lit by nothing. */
class CSceneFraming
{
public:
	//! The box around every mesh node of the tree (in world space), or false when there is none.
	static bool getModelBox(irr::scene::ISceneNode* root, irr::core::aabbox3df& box);

	//! Frames the scene's models: the default camera, and a camera node "Camera" (made active) looking at
	//! the box's centre from the front, a little from the left and above (an open model, such as a shell
	//! modelled to be seen from one side, from the side its faces face), far enough to show all of it,
	//! its near and far planes fitted to the box; a directional light "Light" and some ambient light.
	//! Either node is left out when the scene has a node of that type already. False (nothing changed)
	//! when the scene has no mesh node.
	static bool frame(CVexel3DScene* scene);
};

} // namespace prismora

#endif
