// Particle benchmarks: one system holding the most particles it can (16,250), its per-frame update
// (emission, effects, movement, box) and its quad building, with the null driver: this measures our CPU
// work per frame, not drawing.
#include "engine/CParkMillerRandom.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"

#include <benchmark/benchmark.h>

using namespace irr;
using namespace prismora;

namespace
{

const u32 FRAME_MS = 16;
const u32 START = 1000;
//! Long enough that no particle dies while a run refills less than once per 5,000 frames.
const s32 LIFE_MS = 100000;
const u32 REFILL_AFTER_MS = 80000;

IrrlichtDevice* createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

//! A camera, and a system under the root with every particle slot in use.
class CFullSystem
{
public:
	explicit CFullSystem(bool effects) : Device(createDevice()), Now(START)
	{
		scene::ISceneManager* manager = Device->getSceneManager();
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, -1,
			core::vector3df(0, 50, -300), core::vector3df(0, 50, 0));
		camera->drop();
		manager->setActiveCamera(camera);
		camera->OnRegisterSceneNode();

		CVexelParticleSystemSceneNode::SSettings settings;
		settings.MaxParticles = CVexelParticleSystemSceneNode::MAX_PARTICLES_LIMIT;
		settings.MinParticlesPerSecond = settings.MaxParticlesPerSecond = 1000;
		settings.MinLifeTime = LIFE_MS - 1000;
		settings.MaxLifeTime = LIFE_MS;
		settings.MaxAngleDegrees = 20;
		settings.EmittArea.set(50, 0, 50);
		settings.MinStartColor = video::SColor(0xFFFF8000);
		settings.MaxStartColor = video::SColor(0xFFFFFF00);
		settings.MinStartSize = core::dimension2df(2, 2);
		settings.MaxStartSize = core::dimension2df(6, 6);
		settings.FadeOut = effects;
		settings.Gravity = effects;
		settings.ChangeScale = effects;
		Random = new CParkMillerRandom(1);
		System = new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager, -1,
			core::vector3df(0, 0, 0), Random);
		System->drop();
		System->setSettings(settings);
		System->updateAbsolutePosition();
		System->update(Now); // the first frame only starts the clock
		refill();
	}

	~CFullSystem()
	{
		Random->drop();
		Device->drop();
	}

	//! Empties the system and fills every slot again in one step.
	void refill()
	{
		System->clearParticles();
		Now += LIFE_MS; // one large step emits up to MaxParticles at once
		System->update(Now);
		Filled = Now;
	}

	void step()
	{
		Now += FRAME_MS;
		System->update(Now);
	}

	bool needsRefill() const { return Now - Filled > REFILL_AFTER_MS; }

	IrrlichtDevice* Device;
	CParkMillerRandom* Random;
	CVexelParticleSystemSceneNode* System;
	u32 Now;
	u32 Filled;
};

void BM_ParticleUpdate16250(benchmark::State& state)
{
	CFullSystem scene(state.range(0) != 0);
	for (auto _ : state)
	{
		scene.step();
		if (scene.needsRefill())
		{
			state.PauseTiming();
			scene.refill();
			state.ResumeTiming();
		}
	}
	state.counters["particles"] = static_cast<double>(scene.System->getParticles().size());
}
BENCHMARK(BM_ParticleUpdate16250)->ArgName("effects")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParticleRender16250(benchmark::State& state)
{
	CFullSystem scene(false);
	video::IVideoDriver* driver = scene.Device->getVideoDriver();
	for (auto _ : state)
	{
		driver->beginScene(true, true, video::SColor(0xFF000000));
		scene.System->render();
		driver->endScene();
	}
	state.counters["particles"] = static_cast<double>(scene.System->getParticles().size());
	state.counters["triangles"] = static_cast<double>(driver->getPrimitiveCountDrawn());
}
BENCHMARK(BM_ParticleRender16250)->Unit(benchmark::kMicrosecond);

//! Steady state near the limit: 1,000 particles a second living 16.25 s, so every frame some die and
//! some are born (the full system above has no room to emit).
void BM_ParticleSteadyUpdate(benchmark::State& state)
{
	CFullSystem scene(true);
	CVexelParticleSystemSceneNode::SSettings settings = scene.System->getSettings();
	settings.MinLifeTime = settings.MaxLifeTime = 16250;
	scene.System->setSettings(settings);
	scene.System->clearParticles();
	for (u32 frame = 0; frame < 20000 / FRAME_MS; ++frame)
		scene.step();
	for (auto _ : state)
		scene.step();
	state.counters["particles"] = static_cast<double>(scene.System->getParticles().size());
}
BENCHMARK(BM_ParticleSteadyUpdate)->Unit(benchmark::kMicrosecond);

//! Both halves of a frame, as the scene manager runs them (update at registration, then the quads).
void BM_ParticleFrame16250(benchmark::State& state)
{
	CFullSystem scene(true);
	video::IVideoDriver* driver = scene.Device->getVideoDriver();
	for (auto _ : state)
	{
		scene.step();
		driver->beginScene(true, true, video::SColor(0xFF000000));
		scene.System->render();
		driver->endScene();
		if (scene.needsRefill())
		{
			state.PauseTiming();
			scene.refill();
			state.ResumeTiming();
		}
	}
	state.counters["particles"] = static_cast<double>(scene.System->getParticles().size());
}
BENCHMARK(BM_ParticleFrame16250)->Unit(benchmark::kMicrosecond);

//! One system in a scene of its own, ours or stock Irrlicht's with the same emitter and effects, played
//! frame by frame through drawAll on a stopped virtual clock, as a player frame runs it: the update at
//! registration, then the quads. 1,000 particles a second living 16.25 s fill it to about 16,250.
class CSteadyScene
{
public:
	static const u32 LIFE = 16250;

	explicit CSteadyScene(bool stock) : Device(createDevice()), Ours(0), Stock(0), Random(0), Now(START)
	{
		Manager = Device->getSceneManager();
		Device->getTimer()->stop();
		Device->getTimer()->setTime(Now);
		scene::ICameraSceneNode* camera =
			Manager->addCameraSceneNode(0, core::vector3df(0, 50, -300), core::vector3df(0, 50, 0));
		Manager->setActiveCamera(camera);
		const video::SColor minColor(0xFFFF8000);
		const video::SColor maxColor(0xFFFFFF00);
		const core::vector3df direction(0.0f, 0.03f, 0.0f);
		const core::vector3df gravity(0.0f, -0.03f, 0.0f);
		if (stock)
		{
			Stock = Manager->addParticleSystemSceneNode(false);
			scene::IParticleEmitter* emitter = Stock->createBoxEmitter(core::aabbox3df(-25, 0, -25, 25, 0, 25),
				direction, 1000, 1000, minColor, maxColor, LIFE, LIFE, 20, core::dimension2df(2, 2),
				core::dimension2df(6, 6));
			Stock->setEmitter(emitter);
			emitter->drop();
			scene::IParticleAffector* affector = Stock->createFadeOutParticleAffector(video::SColor(0), 1000);
			Stock->addAffector(affector);
			affector->drop();
			affector = Stock->createGravityAffector(gravity, 1000);
			Stock->addAffector(affector);
			affector->drop();
			affector = Stock->createScaleParticleAffector(core::dimension2df(10, 10));
			Stock->addAffector(affector);
			affector->drop();
			Stock->setMaterialFlag(video::EMF_LIGHTING, false);
			Stock->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
		}
		else
		{
			CVexelParticleSystemSceneNode::SSettings settings;
			settings.Direction = direction;
			settings.MaxParticles = CVexelParticleSystemSceneNode::MAX_PARTICLES_LIMIT;
			settings.MinParticlesPerSecond = settings.MaxParticlesPerSecond = 1000;
			settings.MinLifeTime = settings.MaxLifeTime = LIFE;
			settings.MaxAngleDegrees = 20;
			settings.EmittArea.set(50, 0, 50);
			settings.MinStartColor = minColor;
			settings.MaxStartColor = maxColor;
			settings.MinStartSize = core::dimension2df(2, 2);
			settings.MaxStartSize = core::dimension2df(6, 6);
			settings.FadeOut = settings.Gravity = settings.ChangeScale = true;
			settings.FadeTime = 1000;
			settings.GravityForce = gravity;
			settings.GravityAffectingTime = 1000;
			settings.ScaleToX = settings.ScaleToY = 10;
			Random = new CParkMillerRandom(1);
			Ours = new CVexelParticleSystemSceneNode(Manager->getRootSceneNode(), Manager, -1,
				core::vector3df(0, 0, 0), Random);
			Ours->drop();
			Ours->setSettings(settings);
		}
	}

	~CSteadyScene()
	{
		if (Random)
			Random->drop();
		Device->getTimer()->start();
		Device->drop();
	}

	void frame()
	{
		Now += FRAME_MS;
		Device->getTimer()->setTime(Now);
		Device->getVideoDriver()->beginScene(true, true, video::SColor(0xFF000000));
		Manager->drawAll();
		Device->getVideoDriver()->endScene();
	}

	u32 count() const
	{
		if (Ours)
			return static_cast<u32>(Ours->getParticles().size());
		// Stock's particles are not visible from outside; its buffer holds four vertices per drawn one.
		return Device->getVideoDriver()->getPrimitiveCountDrawn() / 2;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	CVexelParticleSystemSceneNode* Ours;
	scene::IParticleSystemSceneNode* Stock;
	CParkMillerRandom* Random;
	u32 Now;
};

//! One frame with about 16,250 live particles, each born and dying on time: stock:1 is Irrlicht's.
void BM_ParticleSteadyFrame(benchmark::State& state)
{
	CSteadyScene scene(state.range(0) != 0);
	for (u32 frame = 0; frame < 20000 / FRAME_MS; ++frame)
		scene.frame();
	for (auto _ : state)
		scene.frame();
	state.counters["particles"] = static_cast<double>(scene.count());
}
BENCHMARK(BM_ParticleSteadyFrame)->ArgName("stock")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

//! Filling the system from empty: the frames of one lifetime (16.25 s), after which it holds about
//! 16,250; the arrays it drew from before are released first, so each fill grows them again.
void BM_ParticleFill(benchmark::State& state)
{
	u32 filled = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		CSteadyScene* scene = new CSteadyScene(state.range(0) != 0);
		scene->frame(); // starts the clock
		state.ResumeTiming();
		for (u32 frame = 0; frame < CSteadyScene::LIFE / FRAME_MS; ++frame)
			scene->frame();
		state.PauseTiming();
		filled = scene->count();
		delete scene;
		state.ResumeTiming();
	}
	state.counters["particles"] = static_cast<double>(filled);
}
BENCHMARK(BM_ParticleFill)->ArgName("stock")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
