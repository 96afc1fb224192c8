/*
 * Draws a textured quad that turns to face the active camera. The constructor sets up what stays
 * the same between frames, load fetches the texture, and draw works out the corner positions again
 * from the camera on each call. Until load has obtained a texture, draw returns without touching
 * the driver.
 */
#include "nodes/CVexelEditorIcon.h"

#include "nodes/CVexelNodeAttributes.h"

using namespace irr;

namespace prismora
{

CVexelEditorIcon::CVexelEditorIcon(const c8* fileName) : FileName(fileName), Texture(0), LoadTried(false)
{
	Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	Material.Lighting = false;
	const video::SColor color(0x80FFFFFF);
	const core::vector2df textureCoordinates[4] = { core::vector2df(1, 1), core::vector2df(1, 0),
		core::vector2df(0, 0), core::vector2df(0, 1) };
	for (u32 i = 0; i < 4; ++i)
	{
		Vertices[i].Color = color;
		Vertices[i].TCoords = textureCoordinates[i];
	}
	const u16 indices[6] = { 0, 2, 1, 0, 3, 2 };
	for (u32 i = 0; i < 6; ++i)
		Indices[i] = indices[i];
}

CVexelEditorIcon::~CVexelEditorIcon()
{
	if (Texture)
		Texture->drop();
}

void CVexelEditorIcon::load(scene::ISceneManager* sceneManager)
{
	// A call made before there is a scene manager or driver does not use up the single attempt, so
	// a later call can still load.
	if (LoadTried || !sceneManager || !sceneManager->getVideoDriver())
		return;
	LoadTried = true;
	Texture = CVexelNodeAttributes::loadEditorIcon(sceneManager, FileName.c_str());
}

void CVexelEditorIcon::draw(scene::ISceneManager* sceneManager, const core::vector3df& position,
	const core::dimension2df& size)
{
	video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : 0;
	scene::ICameraSceneNode* viewer = sceneManager ? sceneManager->getActiveCamera() : 0;
	if (!Texture || !driver || !viewer)
		return;
	core::vector3df view = viewer->getTarget() - viewer->getAbsolutePosition();
	view.normalize();
	core::vector3df horizontal = viewer->getUpVector().crossProduct(view);
	if (horizontal.getLengthSQ() == 0.0f)
		horizontal.set(1.0f, 0.0f, 0.0f);
	horizontal.normalize();
	// With up (0, 1, 0) and view (0, 0, 1), horizontal is (1, 0, 0) and vertical is (0, -1, 0).
	// Vertical thus points down the screen, which is why the corners at +vertical carry texture V
	// = 1.
	core::vector3df vertical = horizontal.crossProduct(view);
	vertical.normalize();
	horizontal *= 0.5f * size.Width;
	vertical *= 0.5f * size.Height;

	Vertices[0].Pos = position + horizontal + vertical;
	Vertices[1].Pos = position + horizontal - vertical;
	Vertices[2].Pos = position - horizontal - vertical;
	Vertices[3].Pos = position - horizontal + vertical;
	for (u32 i = 0; i < 4; ++i)
		Vertices[i].Normal = -view;

	Material.setTexture(0, Texture);
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(Material);
	driver->drawIndexedTriangleList(Vertices, 4, Indices, 2);
}

} // namespace prismora
