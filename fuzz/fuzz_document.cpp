// libFuzzer target: any bytes as a scene document. Loading must never crash, and neither may drawing and
// animating a few frames of every scene that was read.
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "engine/CSceneManagerExtension.h"
#include "support/CFuzzDevice.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstring>

using namespace irr;
using namespace prismora;

namespace
{
IrrlichtDevice* device()
{
	return CFuzzDevice::getShared();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	IrrlichtDevice* d = device();
	c8* copy = new c8[size ? size : 1];
	if (size)
		memcpy(copy, data, size);
	io::IReadFile* file = d->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(size), "archive", true);
	CVexelDocument* document = new CVexelDocument(d, 0);
	document->load(file);
	file->drop();
	for (u32 i = 0; i < document->getSceneCount() && i < 4; ++i)
	{
		scene::ISceneManager* manager = document->getScene(static_cast<s32>(i))->getSceneManager();
		if (!manager)
			continue;
		if (!manager->getActiveCamera())
			manager->addCameraSceneNode();
		CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
		extension->setTimer(d->getTimer());
		for (u32 frame = 0; frame < 3; ++frame)
		{
			d->getTimer()->setTime(1000 + frame * 50);
			d->getVideoDriver()->beginScene(true, true, video::SColor(0));
			extension->drawScene();
			d->getVideoDriver()->endScene();
		}
	}
	document->drop();
	// Textures and meshes registered by one input must not change how the next one reads.
	d->getVideoDriver()->removeAllTextures();
	d->getSceneManager()->getMeshCache()->clear();
	return 0;
}
