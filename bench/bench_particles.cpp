// Particle benchmarks: one system holding the most particles it can (16,250), its per-frame update
// (emission, effects, movement, box) and its quad building; and a fountain of ours against Irrlicht's own
// particle system, full and from empty, in whole frames. Null driver: this measures our CPU work per
// frame, not drawing.
#include "engine/CParkMillerRandom.h"
#include "engine/CSceneManagerExtension.h"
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

//! A scene of one fountain of about 16,000 live particles (1,000 born a second, each living 16.25 s,
//! fade-out, gravity and scale), seen by one camera, one frame at a time (drawScene for ours, drawAll for
//! stock); every frame advances the virtual clock 16 ms. Ours and Irrlicht's own particle system with the
//! same emitter and affectors.
class CFountainScene
{
public:
	CFountainScene(bool ours) : Device(createDevice()), Ours(ours)
	{
		Device->getTimer()->stop();
		Device->getTimer()->setTime(Now);
		scene::ISceneManager* manager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(manager);
		Extension->setTimer(Device->getTimer());
		manager->addCameraSceneNode(0, core::vector3df(0, 50, -300), core::vector3df(0, 50, 0));
		const video::SColor minColor(0xFFFF8000);
		const video::SColor maxColor(0xFFFFFF00);
		if (ours)
		{
			CVexelParticleSystemSceneNode::SSettings settings;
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
			Random = new CParkMillerRandom(1);
			OurSystem = new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager, -1,
				core::vector3df(0, 0, 0), Random);
			OurSystem->setSettings(settings);
			OurSystem->drop();
		}
		else
		{
			StockSystem = manager->addParticleSystemSceneNode(false);
			scene::IParticleEmitter* emitter = StockSystem->createBoxEmitter(
				core::aabbox3df(-25, 0, -25, 25, 0, 25), core::vector3df(0, 0.03f, 0), 1000, 1000, minColor, maxColor,
				LIFE, LIFE, 20, core::dimension2df(2, 2), core::dimension2df(6, 6));
			StockSystem->setEmitter(emitter);
			emitter->drop();
			scene::IParticleAffector* affectors[] = {
				StockSystem->createFadeOutParticleAffector(video::SColor(0), 1000),
				StockSystem->createGravityAffector(core::vector3df(0, -0.03f, 0), 1000),
				StockSystem->createScaleParticleAffector(core::dimension2df(10, 10)) };
			for (scene::IParticleAffector* affector : affectors)
			{
				StockSystem->addAffector(affector);
				affector->drop();
			}
		}
	}
	~CFountainScene()
	{
		Device->drop();
		if (Random)
			Random->drop();
	}
	void frame()
	{
		Now += FRAME_MS;
		Device->getTimer()->setTime(Now);
		video::IVideoDriver* driver = Device->getVideoDriver();
		driver->beginScene(true, true, video::SColor(0xFF000000));
		if (Ours)
			Extension->drawScene();
		else
			Device->getSceneManager()->drawAll();
		driver->endScene();
	}
	//! Live particles, read back from what the last frame drew (two triangles a particle).
	u32 drawnParticles() const { return Device->getVideoDriver()->getPrimitiveCountDrawn() / 2; }

	static const s32 LIFE = 16250;
	//! Frames from empty to about 16,000 live particles.
	static const u32 FILL_FRAMES = 1000;

private:
	IrrlichtDevice* Device;
	bool Ours;
	u32 Now = 16;
	CSceneManagerExtension* Extension = 0;
	CParkMillerRandom* Random = 0;
	CVexelParticleSystemSceneNode* OurSystem = 0;
	scene::IParticleSystemSceneNode* StockSystem = 0;
};

//! One frame of the full fountain, after 20 s of filling.
void particlesSteady(benchmark::State& state, bool ours)
{
	CFountainScene scene(ours);
	for (u32 frame = 0; frame < 20000 / FRAME_MS; ++frame)
		scene.frame();
	for (auto _ : state)
		scene.frame();
	state.counters["particles"] = scene.drawnParticles();
}
void BM_ParticlesSteady_Prismora(benchmark::State& state) { particlesSteady(state, true); }
void BM_ParticlesSteady_StockIrrlicht(benchmark::State& state) { particlesSteady(state, false); }
BENCHMARK(BM_ParticlesSteady_Prismora)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesSteady_StockIrrlicht)->Unit(benchmark::kMicrosecond);

//! The 1,000 frames from an empty fountain to about 16,000 live particles.
void particlesFill(benchmark::State& state, bool ours)
{
	u32 particles = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		CFountainScene* scene = new CFountainScene(ours);
		state.ResumeTiming();
		for (u32 frame = 0; frame < CFountainScene::FILL_FRAMES; ++frame)
			scene->frame();
		state.PauseTiming();
		particles = scene->drawnParticles();
		delete scene;
		state.ResumeTiming();
	}
	state.counters["particles"] = particles;
}
void BM_ParticlesFill_Prismora(benchmark::State& state) { particlesFill(state, true); }
void BM_ParticlesFill_StockIrrlicht(benchmark::State& state) { particlesFill(state, false); }
BENCHMARK(BM_ParticlesFill_Prismora)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParticlesFill_StockIrrlicht)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
