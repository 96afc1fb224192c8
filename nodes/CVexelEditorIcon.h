#ifndef PRISMORA_C_VEXEL_EDITOR_ICON_H
#define PRISMORA_C_VEXEL_EDITOR_ICON_H

#include <irrlicht.h>

namespace prismora
{

//! The camera-facing icon the editor shows for a node that has no shape of its own (camera, light,
//! sound): its texture, loaded once, and the quad it is drawn on.
class CVexelEditorIcon
{
public:
	//! fileName: the icon's file in the editor's "IRR_Editor_Defaulttextures" folder.
	explicit CVexelEditorIcon(const irr::c8* fileName);
	~CVexelEditorIcon();
	CVexelEditorIcon(const CVexelEditorIcon&) = delete;
	CVexelEditorIcon& operator=(const CVexelEditorIcon&) = delete;

	//! Loads the texture (callers do so in editor mode); tried once only, so a missing icon is not looked
	//! for every frame.
	void load(irr::scene::ISceneManager* sceneManager);
	//! The texture (held), 0 before loading, outside editor mode or when it could not be loaded.
	irr::video::ITexture* getTexture() const { return Texture; }
	//! Draws the texture on a quad of that size centred at position, facing the active camera; nothing
	//! without a texture or an active camera.
	void draw(irr::scene::ISceneManager* sceneManager, const irr::core::vector3df& position,
		const irr::core::dimension2df& size);

private:
	irr::core::stringc FileName;
	irr::video::ITexture* Texture;
	bool LoadTried;
	irr::video::SMaterial Material;
	irr::video::S3DVertex Vertices[4];
	irr::u16 Indices[6];
};

} // namespace prismora

#endif
