// The smallest stock Irrlicht program that draws a frame: a null device, one cube in front of a camera,
// one frame drawn, then exit. The player's start-up is measured against this, process start to exit.
// Usage: stock_first_frame
#include <irrlicht.h>

using namespace irr;

int main()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.WindowSize = core::dimension2d<u32>(640, 480);
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	scene::ISceneManager* sceneManager = device->getSceneManager();
	sceneManager->addCubeSceneNode(10.0f, 0, -1, core::vector3df(0, 0, 30));
	sceneManager->addCameraSceneNode();
	video::IVideoDriver* driver = device->getVideoDriver();
	int drawn = 0;
	if (device->run())
	{
		driver->beginScene(true, true, video::SColor(255, 16, 24, 40));
		sceneManager->drawAll();
		device->getGUIEnvironment()->drawAll();
		driver->endScene();
		++drawn;
	}
	device->drop();
	return drawn == 1 ? 0 : 1;
}
