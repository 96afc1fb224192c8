/*
 * Turns six image files into a panorama scene, one image per face. Each image goes through the
 * same chain: it exists, is a regular file, passes the header check, loads as a texture and is
 * embedded into a working copy of the caller's file list. The first failure ends the work with a
 * message that names the face. The scene and its manager are made after the sixth image, so the
 * failure returns have nothing to release, and the caller's list changes only in the final swap.
 */
#include "authoring/CPanoramaBuilder.h"

#include "authoring/CTextureEmbedder.h"
#include "engine/CImageHeaderCheck.h"
#include "engine/CTextureLoader.h"
#include "platform/CFileKind.h"

using namespace irr;

namespace prismora
{

// Out-of-range values give "?" instead of reading past the table, so the result can go into a
// message as it is.
const char* CPanoramaBuilder::getFaceName(E_PANORAMA_FACE face)
{
	static const char* const names[EPF_COUNT] = { "front", "right", "back", "left", "top", "bottom" };
	return face >= 0 && face < EPF_COUNT ? names[face] : "?";
}

CVexelPanoramaScene* CPanoramaBuilder::createPanoramaScene(IrrlichtDevice* device, const std::vector<std::string>& images,
	std::vector<SVexelEmbeddedFile>& embeddedFiles, core::stringc& error)
{
	if (!device || images.size() != EPF_COUNT)
	{
		error = "a panorama needs six images: front, right, back, left, top, bottom";
		return 0;
	}
	video::IVideoDriver* driver = device->getVideoDriver();
	std::vector<SVexelEmbeddedFile> files = embeddedFiles;
	CTextureEmbedder embedder(driver, files);
	video::ITexture* textures[EPF_COUNT] = {};
	for (u32 face = 0; face < EPF_COUNT; ++face)
	{
		const std::string& image = images[face];
		const std::string what = std::string(getFaceName(static_cast<E_PANORAMA_FACE>(face))) + " image " + image;
		if (!device->getFileSystem()->existFile(image.c_str()))
		{
			error = (what + ": no such file").c_str();
			return 0;
		}
		// Opening a FIFO would wait for a writer; Irrlicht's image loaders trust their headers.
		const CFileKind::E_FILE_KIND kind = CFileKind::getKind(image.c_str());
		std::vector<u8> bytes;
		// An empty reason means the image passed. It is cleared after a successful check, and a
		// check that refuses without saying why gets a general text, so the test below cannot miss
		// a refusal.
		core::stringc reason;
		if (kind != CFileKind::EFK_REGULAR)
			reason = kind == CFileKind::EFK_EMPTY ? "an empty file" : (std::string("not a regular file but ") + CFileKind::describe(kind)).c_str();
		else if (!CTextureEmbedder::readFile(image, bytes))
			reason = "cannot be read";
		else if (CImageHeaderCheck::check(bytes.data(), static_cast<u32>(bytes.size()), image.c_str(), reason))
			reason = "";
		else if (reason.size() == 0)
			reason = "refused by the image check";
		if (reason.size())
		{
			error = (what + ": not an image the player can read (" + reason.c_str() + ")").c_str();
			return 0;
		}
		// The loader logs its own failure; the message below says which face it was. It checks the bytes it
		// hands over again: the file may have changed since.
		ILogger* logger = device->getLogger();
		const ELOG_LEVEL level = logger->getLogLevel();
		logger->setLogLevel(ELL_NONE);
		textures[face] = CTextureLoader::getTexture(device, image.c_str());
		logger->setLogLevel(level);
		if (!textures[face])
		{
			error = (what + ": not an image the player can read").c_str();
			return 0;
		}
		core::stringc embedError;
		if (!embedder.embed(textures[face], image, embedError))
		{
			error = (what + ": " + embedError.c_str()).c_str();
			return 0;
		}
	}
	// false asks for a manager without the nodes of the device's own.
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexelPanoramaScene* scene = new CVexelPanoramaScene(manager);
	manager->drop();
	scene->initNewScene();
	for (u32 face = 0; face < EPF_COUNT; ++face)
		scene->setFaceTexture(static_cast<E_PANORAMA_FACE>(face), textures[face]);
	embeddedFiles.swap(files);
	return scene;
}

} // namespace prismora
