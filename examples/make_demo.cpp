// Writes the small demo document played by the README's first command.
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"

#include <cstdio>
#include <string>

using namespace irr;
using namespace prismora;

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		fprintf(stderr, "usage: prismora-make-demo OUTPUT\n");
		return 2;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = "Prismora Demo";
	document->getSettings().LoadingScreenText = "Loading $PROGRESS$...";
	document->getSettings().LoadingScreenColor = video::SColor(0xFF202040);
	scene::ISceneManager* sceneManager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(sceneManager);
	sceneManager->drop();
	scene->setName("Start");
	setBackgroundColor(scene->getSceneManager(), video::SColor(0xFF336699));
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);

	CMemoryWriteFile* file = new CMemoryWriteFile();
	bool good = document->save(file);
	document->drop();
	const std::string target = argv[1];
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
