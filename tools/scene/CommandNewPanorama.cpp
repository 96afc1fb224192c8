// prismora-scene new-panorama: a document whose start scene is a panorama of six images.
#include "authoring/CDocumentFileWriter.h"
#include "authoring/CPanoramaBuilder.h"
#include "authoring/CSceneJsonDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace prismora
{

// Builds a panorama scene from six image files and saves it as a JSON part or as a document that
// starts with it. The position of an image on the command line decides its face, so the list is
// filled in order and later indexed by face number. Once the device exists, each way out has to
// drop it.
int runNewPanorama(int argc, char** argv)
{
	const char* usage = "new-panorama FRONT RIGHT BACK LEFT TOP BOTTOM -o OUTPUT.vxl|PART.json";
	// The index is the face number: the third image given is images[2], the BACK face.
	std::vector<std::string> images;
	std::string output;
	for (int i = 0; i < argc; ++i)
	{
		const std::string arg = argv[i];
		// A seventh image fails the size test below and is reported as unexpected, so after the
		// loop the count can be too low but not too high.
		if (arg == "-o" && i + 1 < argc)
			output = argv[++i];
		else if (!arg.empty() && arg[0] != '-' && images.size() < EPF_COUNT)
			images.push_back(arg);
		else
		{
			CSceneToolFiles::printUsageError("new-panorama", CSceneToolFiles::describeUnexpected(argc, argv, i), usage);
			return SCENE_TOOL_INVALID;
		}
	}
	if (images.size() != EPF_COUNT || output.empty())
	{
		CSceneToolFiles::printUsageError("new-panorama", images.size() != EPF_COUNT
			? "six images are needed, " + std::to_string(images.size()) + " given"
			: std::string("missing -o OUTPUT.vxl|PART.json: where to write the document or part"), usage);
		return SCENE_TOOL_INVALID;
	}
	if (!CSceneToolFiles::checkOutputName("new-panorama", output))
		return SCENE_TOOL_INVALID;
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene new-panorama: cannot start Irrlicht\n");
		return SCENE_TOOL_UNREADABLE;
	}
	// All six are looked up before anything is built, which lets the message name the face whose
	// file is missing.
	for (u32 face = 0; face < EPF_COUNT; ++face)
		if (!device->getFileSystem()->existFile(images[face].c_str()))
		{
			fprintf(stderr, "prismora-scene new-panorama: %s image %s: no such file\n",
				CPanoramaBuilder::getFaceName(static_cast<E_PANORAMA_FACE>(face)), images[face].c_str());
			device->drop();
			return SCENE_TOOL_UNREADABLE;
		}
	std::vector<SVexelEmbeddedFile> embedded;
	core::stringc error;
	CVexelPanoramaScene* scene = CPanoramaBuilder::createPanoramaScene(device, images, embedded, error);
	// With no scene made, the device is all there is to release.
	if (!scene)
	{
		fprintf(stderr, "prismora-scene new-panorama: %s\n", error.c_str());
		device->drop();
		return SCENE_TOOL_INVALID;
	}
	scene->setName("Panorama");
	// ARGB again: opaque black.
	setBackgroundColor(scene->getSceneManager(), video::SColor(0xFF000000));
	if (CSceneToolFiles::isJsonPath(output))
	{
		CSceneJsonContext context(device, CSceneToolFiles::folderOf(output));
		const SceneJson part = CSceneJsonDocument::sceneToPart(scene, context, embedded);
		// The scene can go as soon as the part exists; writing takes just the part and the
		// context.
		scene->drop();
		std::string writeError;
		const bool written = CSceneToolFiles::writeJson(part, context, output, writeError);
		if (!written)
			fprintf(stderr, "prismora-scene new-panorama: %s\n", writeError.c_str());
		device->drop();
		return written ? SCENE_TOOL_OK : SCENE_TOOL_UNREADABLE;
	}
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = "Panorama";
	document->addScene(scene);
	// From here the document's reference keeps the scene alive, until the document is dropped
	// after writing.
	scene->drop();
	document->setStartSceneIndex(0);
	std::string writeError;
	// The result is stored so that the document and device are released before the exit code is
	// returned.
	const bool written = CDocumentFileWriter::write(document, embedded, output, writeError);
	if (!written)
		fprintf(stderr, "prismora-scene new-panorama: %s\n", writeError.c_str());
	document->drop();
	device->drop();
	return written ? SCENE_TOOL_OK : SCENE_TOOL_UNREADABLE;
}

} // namespace prismora
