#ifndef PRISMORA_C_PANORAMA_BUILDER_H
#define PRISMORA_C_PANORAMA_BUILDER_H

#include "document/CVexelDocument.h"
#include "document/CVexelPanoramaScene.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! Makes panorama scenes from six images.
class CPanoramaBuilder
{
public:
	//! A new panorama scene (the content of CVexelPanoramaScene::initNewScene) in a new scene manager
	//! made from the device's, whose faces show the images, given in E_PANORAMA_FACE order (front, right,
	//! back, left, top, bottom). The images are embedded under their file names (appended to
	//! embeddedFiles). The caller drops the scene. 0 with a message naming the image when one cannot be
	//! read; embeddedFiles is then unchanged.
	static CVexelPanoramaScene* createPanoramaScene(irr::IrrlichtDevice* device, const std::vector<std::string>& images,
		std::vector<SVexelEmbeddedFile>& embeddedFiles, irr::core::stringc& error);

	//! "front", "right", ... for messages.
	static const char* getFaceName(E_PANORAMA_FACE face);
};

} // namespace prismora

#endif
