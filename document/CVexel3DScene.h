#ifndef PRISMORA_C_VEXEL_3D_SCENE_H
#define PRISMORA_C_VEXEL_3D_SCENE_H

#include "document/CVexelScene.h"

namespace prismora
{

//! A 3D scene: base record, node tree, scene settings and the default camera placement.
class CVexel3DScene : public CVexelScene
{
public:
	explicit CVexel3DScene(irr::scene::ISceneManager* sceneManager);

	irr::s32 getSceneType() const override { return 0; }
	void writeScene(CVexelSerializer* writer) const override;
	void readScene(CVexelDeserializer* reader, bool reloadOnly) override;

	//! Where the default camera stands when the scene has no camera marked active.
	irr::core::vector3df DefaultCameraPosition;
	irr::core::vector3df DefaultCameraTarget;
	//! Scene settings kept for the editor.
	irr::s32 SettingsValues[3];
	irr::f32 SettingsFloat;
	irr::s32 SettingsLast;
	bool SettingsFlags[2];
};

} // namespace prismora

#endif
