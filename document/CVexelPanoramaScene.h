#ifndef PRISMORA_C_VEXEL_PANORAMA_SCENE_H
#define PRISMORA_C_VEXEL_PANORAMA_SCENE_H

#include "document/CVexelScene.h"

namespace prismora
{

//! The faces of a new panorama scene's cube, in the order of its mesh buffers.
enum E_PANORAMA_FACE
{
	EPF_FRONT = 0, //!< +Z, ahead of a camera in its default direction
	EPF_RIGHT,     //!< +X
	EPF_BACK,      //!< -Z
	EPF_LEFT,      //!< -X
	EPF_TOP,       //!< +Y
	EPF_BOTTOM,    //!< -Y
	EPF_COUNT
};

//! A panorama scene: the viewer stands inside a textured enclosure with clickable hotspots.
class CVexelPanoramaScene : public CVexelScene
{
public:
	explicit CVexelPanoramaScene(irr::scene::ISceneManager* sceneManager);
	~CVexelPanoramaScene() override;

	irr::s32 getSceneType() const override { return 1; }
	void writeScene(CVexelSerializer* writer) const override;
	void readScene(CVexelDeserializer* reader, bool reloadOnly) override;
	//! Clears the scene and builds the enclosure of a new panorama: a mesh node at the origin owning a
	//! cube of edge 100, one buffer per face in E_PANORAMA_FACE order, seen from inside (each face's image
	//! upright and unmirrored to a viewer at the centre), unlit.
	void initNewScene() override;
	//! Shows texture (grabbed by the material; 0 clears) on a face of the panorama mesh. False without a
	//! panorama mesh node owning a buffer for that face.
	bool setFaceTexture(E_PANORAMA_FACE face, irr::video::ITexture* texture);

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
