// Writes the small demo document played by the README's first command; the options make the
// variants the end-to-end tests play.
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;
using namespace prismora;

int main(int argc, char** argv)
{
	const char* usage = "usage: prismora-make-demo OUTPUT [--title TEXT] [--background 0xAARRGGBB] "
						"[--no-start-scene] [--show-fps]\n";
	std::string target, title = "Prismora Demo";
	u32 background = 0xFF336699;
	bool startScene = true, showFps = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "--title" && i + 1 < argc)
			title = argv[++i];
		else if (arg == "--background" && i + 1 < argc)
			background = static_cast<u32>(strtoul(argv[++i], 0, 0));
		else if (arg == "--no-start-scene")
			startScene = false;
		else if (arg == "--show-fps")
			showFps = true;
		else if (target.empty() && arg[0] != '-')
			target = arg;
		else
		{
			fputs(usage, stderr);
			return 2;
		}
	}
	if (target.empty())
	{
		fputs(usage, stderr);
		return 2;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = title.c_str();
	if (showFps)
		document->getSettings().Flags |= SDocumentSettings::FLAG_SHOW_FPS;
	document->getSettings().LoadingScreenText = "Loading $PROGRESS$...";
	document->getSettings().LoadingScreenColor = video::SColor(0xFF202040);
	scene::ISceneManager* sceneManager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(sceneManager);
	sceneManager->drop();
	scene->setName("Start");
	setBackgroundColor(scene->getSceneManager(), video::SColor(background));
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(startScene ? 0 : -1);

	CMemoryWriteFile* file = new CMemoryWriteFile();
	bool good = document->save(file);
	document->drop();
	const std::string temporary = target + ".tmp";
	FILE* out = fopen(temporary.c_str(), "wb");
	good = good && out && fwrite(file->getData().data(), 1, file->getData().size(), out) == file->getData().size();
	if (out)
		good = fclose(out) == 0 && good;
	file->drop();
	device->drop();
	if (!good || rename(temporary.c_str(), target.c_str()) != 0)
	{
		remove(temporary.c_str());
		fprintf(stderr, "prismora-make-demo: cannot write %s\n", target.c_str());
		return 1;
	}
	return 0;
}
