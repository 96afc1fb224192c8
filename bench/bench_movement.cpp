// Movement benchmarks: the per-frame cost (animation and drawing) of 1,000 nodes that each spin and fly a
// circle with our behaviors, against 1,000 stock Irrlicht nodes with Irrlicht's own rotation and fly-circle
// animators, in the same run. Null driver: this measures our CPU work.
#include "behaviors/CVexelAnimatorFlyCircle.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <benchmark/benchmark.h>

using namespace irr;
using namespace prismora;

namespace
{

const u32 NODE_COUNT = 1000;
const u32 FRAME_MS = 16;

IrrlichtDevice* createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

core::vector3df gridPosition(u32 i)
{
	return core::vector3df(static_cast<f32>(i % 32) * 3.0f, static_cast<f32>(i / 32) * 3.0f, 0);
}

//! 1,000 cube nodes in a 32 × 32 grid in view of one camera; every frame advances the virtual clock 16 ms.
template <typename MakeNode> void animateAndDraw(benchmark::State& state, MakeNode makeNode, bool ours)
{
	IrrlichtDevice* device = createDevice();
	ITimer* timer = device->getTimer();
	timer->stop();
	timer->setTime(1000);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	extension->setTimer(timer);
	scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh(core::vector3df(1, 1, 1));
	for (u32 i = 0; i < NODE_COUNT; ++i)
		makeNode(manager, cube, gridPosition(i), timer->getTime());
	cube->drop();
	manager->addCameraSceneNode(0, core::vector3df(48, 48, -120), core::vector3df(48, 48, 0));
	video::IVideoDriver* driver = device->getVideoDriver();

	u32 now = timer->getTime();
	for (auto _ : state)
	{
		now += FRAME_MS;
		timer->setTime(now);
		driver->beginScene(true, true, video::SColor(0xFF000000));
		if (ours)
			extension->drawScene();
		else
			manager->drawAll();
		driver->endScene();
	}
	// What the frames did, so the figure cannot come from nodes that never moved: every node is on its
	// circle (distance 1 from its grid point) and has turned.
	f64 radius = 0;
	f64 yaw = 0;
	u32 index = 0;
	const core::list<scene::ISceneNode*>& children = manager->getRootSceneNode()->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
	{
		if (index == NODE_COUNT)
			break;
		radius += (*it)->getPosition().getDistanceFrom(gridPosition(index++));
		yaw += (*it)->getRotation().Y;
	}
	state.counters["frames"] = static_cast<f64>(state.iterations());
	state.counters["mean_radius"] = radius / NODE_COUNT;
	state.counters["mean_yaw"] = yaw / NODE_COUNT;
	manager->drop();
	device->drop();
}

void BM_Frame1000MovingNodes_Prismora(benchmark::State& state)
{
	animateAndDraw(state,
		[](scene::ISceneManager* manager, scene::IMesh* mesh, const core::vector3df& position, u32 now) {
			CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, manager->getRootSceneNode(), manager, -1, position);
			CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(now, core::vector3df(0, 0.3f, 0));
			node->addAnimator(rotation);
			rotation->drop();
			CVexelAnimatorFlyCircle* circle =
				new CVexelAnimatorFlyCircle(now, position, 1.0f, 0.001f, core::vector3df(0, 1, 0));
			node->addAnimator(circle);
			circle->drop();
			node->drop();
		},
		true);
}
BENCHMARK(BM_Frame1000MovingNodes_Prismora)->Unit(benchmark::kMicrosecond);

void BM_Frame1000MovingNodes_StockIrrlicht(benchmark::State& state)
{
	animateAndDraw(state,
		[](scene::ISceneManager* manager, scene::IMesh* mesh, const core::vector3df& position, u32 now) {
			scene::ISceneNode* node = manager->addMeshSceneNode(mesh, 0, -1, position);
			scene::ISceneNodeAnimator* rotation = manager->createRotationAnimator(core::vector3df(0, 0.3f, 0));
			node->addAnimator(rotation);
			rotation->drop();
			scene::ISceneNodeAnimator* circle =
				manager->createFlyCircleAnimator(position, 1.0f, 0.001f, core::vector3df(0, 1, 0));
			node->addAnimator(circle);
			circle->drop();
		},
		false);
}
BENCHMARK(BM_Frame1000MovingNodes_StockIrrlicht)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
