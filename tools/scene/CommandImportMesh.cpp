// prismora-scene import-mesh: a document with one 3D scene showing an imported model.
#include "authoring/CDocumentFileWriter.h"
#include "authoring/CModelImporter.h"
#include "authoring/CSceneFraming.h"
#include "authoring/CSceneJsonDocument.h"
#include "document/CVexel3DScene.h"
#include "engine/CSceneManagerExtension.h"
#include "platform/CFileKind.h"
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace irr;

namespace prismora
{

// Imports a model into a scene manager of its own, then saves it in one of two forms picked by the
// output name. A JSON path gets the model's node alone as a part; any other accepted name gets a
// full document with the scene framed. Arguments are checked in full before a device exists, and
// the embedded files gathered by the importer go along to whichever writer runs.
const char* const IMPORT_MESH_USAGE =
	"import-mesh MODEL -o OUTPUT.vxl|PART.json [--range NAME:FIRST-LAST ...] [--texture IMAGE]\n"
	"                                [--time-limit SECONDS]\n"
	"  --range    a named animation range of a skinned model; the first is the one it plays\n"
	"  --texture  an image for the materials the model gives none (its file names the texture)\n"
	"  --time-limit  the longest the model's loader may take (default 60 s); a damaged model can\n"
	"             keep it reading forever\n"
	"  OUTPUT.vxl is a document showing the model, framed and lit; PART.json the model's node alone,\n"
	"  its files beside it, for a scene to include ({\"include\": \"PART.json\"} in its nodes)";

int runImportMesh(int argc, char** argv)
{
	std::string model, output;
	SModelImportOptions options;
	for (int i = 0; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "-o" && i + 1 < argc)
			output = argv[++i];
		else if (arg == "--range" && i + 1 < argc)
		{
			// Ranges are kept in the order given, which matters because the first one is what the
			// model plays. A range that does not parse ends the command at once.
			SVexelAnimationRange range;
			std::string error;
			if (!CModelImporter::parseRange(argv[++i], range, error))
			{
				fprintf(stderr, "prismora-scene import-mesh: %s\n", error.c_str());
				return SCENE_TOOL_INVALID;
			}
			options.Ranges.push_back(range);
		}
		else if (arg == "--texture" && i + 1 < argc)
			options.Texture = argv[++i];
		else if (arg == "--time-limit" && i + 1 < argc)
		{
			char* end = 0;
			const double seconds = strtod(argv[++i], &end);
			// Text after the number, as in "10s", leaves end short of the terminator and is
			// refused. Writing the range test as a negation also refuses NaN, which fails both
			// comparisons; an empty argument gives 0 and fails the first.
			if (!end || *end || !(seconds > 0 && seconds <= 3600))
			{
				fprintf(stderr, "prismora-scene import-mesh: --time-limit needs seconds from 0 to 3600, got \"%s\"\n", argv[i]);
				return SCENE_TOOL_INVALID;
			}
			// Adding 0.5 before the cast rounds to the nearest millisecond: 1.5 gives 1500.5, cut
			// to 1500, and 0.0126 gives 13.1, cut to 13.
			options.TimeLimitMs = static_cast<unsigned>(seconds * 1000 + 0.5);
		}
		else if (model.empty() && !arg.empty() && arg[0] != '-')
			model = arg;
		else
		{
			CSceneToolFiles::printUsageError("import-mesh", CSceneToolFiles::describeUnexpected(argc, argv, i), IMPORT_MESH_USAGE);
			return SCENE_TOOL_INVALID;
		}
	}
	if (model.empty() || output.empty())
	{
		CSceneToolFiles::printUsageError("import-mesh", model.empty() ? "no model given"
			: "missing -o OUTPUT.vxl|PART.json: where to write the document or part", IMPORT_MESH_USAGE);
		return SCENE_TOOL_INVALID;
	}
	// Checked before the import, so a bad name does not cost a long model load.
	if (!CSceneToolFiles::checkOutputName("import-mesh", output))
		return SCENE_TOOL_INVALID;
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene import-mesh: cannot start Irrlicht\n");
		return SCENE_TOOL_UNREADABLE;
	}
	const CFileKind::E_FILE_KIND kind = CFileKind::getKind(model.c_str());
	// A kind of EFK_NONE does not stop the import by itself: existFile decides then, since
	// Irrlicht's file system can also find names inside mounted archives.
	if (!device->getFileSystem()->existFile(model.c_str()) || (kind != CFileKind::EFK_REGULAR && kind != CFileKind::EFK_NONE))
	{
		fprintf(stderr, "prismora-scene import-mesh: %s: %s\n", model.c_str(),
			kind == CFileKind::EFK_NONE ? "no such file" : (std::string("not a regular file but ") + CFileKind::describe(kind)).c_str());
		device->drop();
		return SCENE_TOOL_UNREADABLE;
	}

	// False asks for an empty manager instead of a copy of the device's scene, so the import holds
	// nothing but the model.
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	// Gives up the creation reference. The manager is still used below, so the scene has to stay
	// alive until that work is done.
	manager->drop();
	CModelImporter* importer = new CModelImporter(device);
	importer->setOptions(options);
	std::vector<SVexelEmbeddedFile> embedded;
	core::stringc importError;
	const bool imported = importer->importModel(model.c_str(), manager->getRootSceneNode(), embedded, importError);
	// Warnings come before the result is looked at, so a failed import shows them too.
	for (const std::string& warning : importer->getWarnings())
		fprintf(stderr, "prismora-scene import-mesh: warning: %s\n", warning.c_str());
	int result = SCENE_TOOL_OK;
	if (!imported)
	{
		fprintf(stderr, "prismora-scene import-mesh: %s\n", importError.c_str());
		result = SCENE_TOOL_INVALID;
	}
	else
	{
		scene::ISceneNode* node = importer->getImportedNode();
		scene->setName(node->getName());
		// The value is ARGB: alpha 255, red 32, green 48, blue 64, an opaque dark blue.
		setBackgroundColor(manager, video::SColor(0xFF203040));
		if (CSceneToolFiles::isJsonPath(output))
		{
			// A part of the model's node alone, to include in a scene of one's own.
			CSceneJsonContext context(device, CSceneToolFiles::folderOf(output));
			// The node belongs to the scene's manager, so the part is made before the scene is
			// dropped. This branch returns early and therefore repeats the releases found at the
			// end.
			const SceneJson part = CSceneJsonDocument::nodeToPart(node, embedded, context);
			std::string writeError;
			if (!CSceneToolFiles::writeJson(part, context, output, writeError))
			{
				fprintf(stderr, "prismora-scene import-mesh: %s\n", writeError.c_str());
				result = SCENE_TOOL_UNREADABLE;
			}
			importer->drop();
			scene->drop();
			device->drop();
			return result;
		}
		// Framing is left to the document form; a part returns before this.
		CSceneFraming::frame(scene);
		CVexelDocument* document = new CVexelDocument(device, 0);
		document->getSettings().Title = node->getName();
		document->addScene(scene);
		// The document has just this one scene, so its index is 0.
		document->setStartSceneIndex(0);
		std::string writeError;
		if (!CDocumentFileWriter::write(document, embedded, output, writeError))
		{
			fprintf(stderr, "prismora-scene import-mesh: %s\n", writeError.c_str());
			result = SCENE_TOOL_UNREADABLE;
		}
		document->drop();
	}
	// Failed imports and documents share these releases; the device goes last because the importer
	// and scene were made from it.
	importer->drop();
	scene->drop();
	device->drop();
	return result;
}

} // namespace prismora
