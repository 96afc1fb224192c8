#ifndef PRISMORA_C_VEXEL_PANORAMA_SCENE_H
#define PRISMORA_C_VEXEL_PANORAMA_SCENE_H

#include "document/CVexelScene.h"

namespace prismora
{

//! A panorama scene: the viewer stands inside a textured enclosure with clickable hotspots.
class CVexelPanoramaScene : public CVexelScene
{
public:
	explicit CVexelPanoramaScene(irr::scene::ISceneManager* sceneManager);
	~CVexelPanoramaScene() override;

	irr::s32 getSceneType() const override { return 1; }
	void writeScene(CVexelSerializer* writer) const override;
	void readScene(CVexelDeserializer* reader, bool reloadOnly) override;

	//! First mesh node of the tree, or 0.
	irr::scene::ISceneNode* getPanoramaMeshNode() const { return PanoramaMeshNode; }
	const irr::core::array<irr::scene::ISceneNode*>& getHotspots() const { return Hotspots; }
	irr::video::ITexture* getPanoramaTexture() const { return PanoramaTexture; }

	//! Values and flag kept for the editor.
	irr::s32 PanoramaValues[4];
	bool PanoramaFlag;

	//! Grabs the new texture (may be 0) and drops the old one.
	void setPanoramaTexture(irr::video::ITexture* texture);

private:
	//! Takes the panorama mesh node and the hotspots from the node tree just read.
	void collectNodes();

	irr::scene::ISceneNode* PanoramaMeshNode;
	irr::core::array<irr::scene::ISceneNode*> Hotspots;
	irr::video::ITexture* PanoramaTexture;
};

} // namespace prismora

#endif
