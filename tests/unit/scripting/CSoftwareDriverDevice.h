#ifndef PRISMORA_TEST_C_SOFTWARE_DRIVER_DEVICE_H
#define PRISMORA_TEST_C_SOFTWARE_DRIVER_DEVICE_H

#include <irrlicht.h>

namespace irr
{
namespace video
{
class IImagePresenter;
// Exported by the library though not in its public headers: the software rasterizer without a window.
IVideoDriver* createBurningVideoDriver(const SIrrlichtCreationParameters& params, io::IFileSystem* io,
	IImagePresenter* presenter);
} // namespace video
namespace scene
{
// Exported the same way: a scene manager of a driver of one's own.
ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	gui::ICursorControl* cursorControl, gui::IGUIEnvironment* environment);
} // namespace scene
} // namespace irr

namespace prismora
{
namespace test
{

//! A null device whose video driver is the software rasterizer, so 2D drawing leaves real pixels to
//! read back with createScreenShot, without a display. Never call endScene: there is nothing to present to.
class CSoftwareDriverDevice : public irr::IrrlichtDevice
{
public:
	//! Grabs the device; the driver gets the device's file system and the size.
	CSoftwareDriverDevice(irr::IrrlichtDevice* device, const irr::core::dimension2du& size) : Device(device), Driver(0)
	{
		// Balanced by the drop in the destructor; the caller keeps its own reference and may drop
		// it while this object lives.
		Device->grab();
		irr::SIrrlichtCreationParameters parameters;
		parameters.DriverType = irr::video::EDT_BURNINGSVIDEO;
		parameters.WindowSize = size;
		// The result is 0 when the library was built without this driver, so a test should check
		// getVideoDriver before it draws.
		Driver = irr::video::createBurningVideoDriver(parameters, Device->getFileSystem(), 0);
	}
	~CSoftwareDriverDevice() override
	{
		// The driver goes first, while the device whose file system it was given is still held.
		if (Driver)
			Driver->drop();
		Device->drop();
	}
	// A copy would hold the same two pointers without a grab of its own, and both destructors
	// would then drop them.
	CSoftwareDriverDevice(const CSoftwareDriverDevice&) = delete;
	CSoftwareDriverDevice& operator=(const CSoftwareDriverDevice&) = delete;

	//! The colour at a pixel of the back buffer.
	irr::video::SColor pixel(irr::s32 x, irr::s32 y)
	{
		// Needs a driver. The screenshot is a new image owned by the caller, so it is dropped
		// below, after the colour has been copied out. Each call takes a whole screenshot to read
		// one pixel, which adds up in a loop over many pixels.
		irr::video::IImage* shot = Driver->createScreenShot();
		// Without a screenshot the result is fully transparent black, which looks the same as a
		// pixel that really holds 0.
		const irr::video::SColor colour = shot ? shot->getPixel(x, y) : irr::video::SColor(0);
		if (shot)
			shot->drop();
		return colour;
	}

	//! A scene manager that draws with the software rasterizer. The caller drops it.
	irr::scene::ISceneManager* createSceneManager()
	{
		return irr::scene::createSceneManager(Driver, Device->getFileSystem(), Device->getCursorControl(),
			Device->getGUIEnvironment());
	}

	bool run() override { return Device->run(); }
	void yield() override { Device->yield(); }
	void sleep(irr::u32 timeMs, bool pauseTimer) override { Device->sleep(timeMs, pauseTimer); }
	// The one getter that does not forward. The scene manager and GUI environment below belong to
	// the wrapped device and keep the driver they were created with, so what they draw themselves
	// does not reach this back buffer.
	irr::video::IVideoDriver* getVideoDriver() override { return Driver; }
	irr::io::IFileSystem* getFileSystem() override { return Device->getFileSystem(); }
	irr::gui::IGUIEnvironment* getGUIEnvironment() override { return Device->getGUIEnvironment(); }
	irr::scene::ISceneManager* getSceneManager() override { return Device->getSceneManager(); }
	irr::gui::ICursorControl* getCursorControl() override { return Device->getCursorControl(); }
	irr::ILogger* getLogger() override { return Device->getLogger(); }
	irr::video::IVideoModeList* getVideoModeList() override { return Device->getVideoModeList(); }
	irr::IOSOperator* getOSOperator() override { return Device->getOSOperator(); }
	irr::ITimer* getTimer() override { return Device->getTimer(); }
	irr::IRandomizer* getRandomizer() const override { return Device->getRandomizer(); }
	void setRandomizer(irr::IRandomizer* r) override { Device->setRandomizer(r); }
	irr::IRandomizer* createDefaultRandomizer() const override { return Device->createDefaultRandomizer(); }
	void setWindowCaption(const wchar_t* text) override { Device->setWindowCaption(text); }
	bool isWindowActive() const override { return Device->isWindowActive(); }
	bool isWindowFocused() const override { return Device->isWindowFocused(); }
	bool isWindowMinimized() const override { return Device->isWindowMinimized(); }
	bool isFullscreen() const override { return Device->isFullscreen(); }
	irr::video::ECOLOR_FORMAT getColorFormat() const override { return Device->getColorFormat(); }
	void closeDevice() override { Device->closeDevice(); }
	const irr::c8* getVersion() const override { return Device->getVersion(); }
	void setEventReceiver(irr::IEventReceiver* receiver) override { Device->setEventReceiver(receiver); }
	irr::IEventReceiver* getEventReceiver() override { return Device->getEventReceiver(); }
	bool postEventFromUser(const irr::SEvent& event) override { return Device->postEventFromUser(event); }
	void setInputReceivingSceneManager(irr::scene::ISceneManager* sceneManager) override
	{
		Device->setInputReceivingSceneManager(sceneManager);
	}
	void setResizable(bool resize) override { Device->setResizable(resize); }
	void minimizeWindow() override { Device->minimizeWindow(); }
	void maximizeWindow() override { Device->maximizeWindow(); }
	void restoreWindow() override { Device->restoreWindow(); }
	bool activateJoysticks(irr::core::array<irr::SJoystickInfo>& joystickInfo) override
	{
		return Device->activateJoysticks(joystickInfo);
	}
	bool setGammaRamp(irr::f32 red, irr::f32 green, irr::f32 blue, irr::f32 brightness, irr::f32 contrast) override
	{
		return Device->setGammaRamp(red, green, blue, brightness, contrast);
	}
	bool getGammaRamp(irr::f32& red, irr::f32& green, irr::f32& blue, irr::f32& brightness, irr::f32& contrast) override
	{
		return Device->getGammaRamp(red, green, blue, brightness, contrast);
	}
	void clearSystemMessages() override { Device->clearSystemMessages(); }
	irr::E_DEVICE_TYPE getType() const override { return Device->getType(); }

private:
	// Grabbed for the lifetime of this object.
	irr::IrrlichtDevice* Device;
	// Created and owned here; may be 0.
	irr::video::IVideoDriver* Driver;
};

} // namespace test
} // namespace prismora

#endif
