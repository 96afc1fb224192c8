/*
 * Simulates a particle system with a hand-driven clock and checks emission, movement, effects, the
 * bounding box and the camera-facing quads. A test builds a system from settings, calls update()
 * once at START to record the clock, then updates at chosen times and reads the particle list or
 * the mesh buffer. Emission depends on the time gathered between updates, so the exact
 * milliseconds matter throughout. Random values come from a seeded generator, which lets one test
 * recompute every particle with a twin.
 */
#include "ParticleSystemFixture.h"

#include <cmath>
#include <vector>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

//! Emission, effects, movement and the quads.
class ParticleSystemSimulationTest : public ParticleSystemFixture
{
};

// Once more than one interval has gathered, the count is time / interval rounded to nearest, and
// the gathered time is used up. So 149 ms gives 1, 150 ms gives 2, and 250 ms gives 2.5 + 0.5 = 3.
// After 101 ms the odd millisecond is not carried over, so another 100 ms is still not enough.
TEST_F(ParticleSystemSimulationTest, EmissionCountFollowsTheGatheredTime)
{
	struct Case
	{
		std::vector<u32> Steps;
		size_t Expected;
	};
	// Rate 10: one particle every 100 ms, due only once more than an interval has gathered.
	const Case cases[] = {
		{ { 50 }, 0 },
		{ { 100 }, 0 },
		{ { 101 }, 1 },
		{ { 149 }, 1 },
		{ { 150 }, 2 },
		{ { 250 }, 3 },
		{ { 60, 40 }, 0 },
		{ { 60, 41 }, 1 },
		{ { 101, 100 }, 1 },
		{ { 101, 101 }, 2 },
	};
	for (const Case& c : cases)
	{
		// A new system for each case, because time gathered in one case would count towards the
		// next.
		CVexelParticleSystemSceneNode* node = addSystem(steady(10));
		// The first update emits nothing and only sets the point from which the steps are
		// measured.
		node->update(START);
		EXPECT_EQ(node->getLastTime(), START);
		u32 now = START;
		for (u32 step : c.Steps)
		{
			now += step;
			node->update(now);
		}
		EXPECT_EQ(node->getParticles().size(), c.Expected) << c.Steps.size() << " steps, first " << c.Steps[0];
	}
}

TEST_F(ParticleSystemSimulationTest, RateZeroEmitsNothingAndGathersNothing)
{
	CVexelParticleSystemSceneNode* node = addSystem(steady(0));
	node->update(START);
	node->update(START + 10000);
	EXPECT_TRUE(node->getParticles().empty());
	EXPECT_EQ(node->getEmitTimer(), 0u);

	// Raising the rate later gives the usual count, not a burst for the silent time.
	writeProperties(node, [](io::IAttributes* a) {
		a->setAttribute("MinParticlesPerSecond", 10);
		a->setAttribute("MaxParticlesPerSecond", 10);
	});
	// Only 101 ms after the previous update, so one particle is due. Had the silent ten seconds
	// been gathered, about a hundred would be.
	node->update(START + 10101);
	EXPECT_EQ(node->getParticles().size(), 1u);
}

TEST_F(ParticleSystemSimulationTest, EmissionStopsAtMaxParticles)
{
	// One second at this rate would give 1000 particles, and with a life of 100000 ms none dies
	// during the test, so the limit of 5 alone decides the count.
	CVexelParticleSystemSceneNode* node = addSystem(steady(1000, 100000, 5));
	node->update(START);
	node->update(START + 1000);
	EXPECT_EQ(node->getParticles().size(), 5u);
	node->update(START + 2000);
	EXPECT_EQ(node->getParticles().size(), 5u);
}

TEST_F(ParticleSystemSimulationTest, FirstFrameOnlyRecordsAndInvisibleSystemsWait)
{
	CVexelParticleSystemSceneNode* node = addSystem(steady(1000));
	node->update(START + 5000);
	EXPECT_TRUE(node->getParticles().empty());
	node->setVisible(false);
	// A hidden system still records the time. Without that, showing it again would release a burst
	// for the whole hidden period.
	node->update(START + 6000);
	EXPECT_TRUE(node->getParticles().empty());
	EXPECT_EQ(node->getLastTime(), START + 6000u);
	node->setVisible(true);
	// 10 ms at 1000 per second is 10 particles; counting from before the system was hidden would
	// give over a thousand.
	node->update(START + 6010);
	EXPECT_EQ(node->getParticles().size(), 10u) << "only the time since the last frame counts";

	// A clock set back is no step at all.
	node->update(START);
	EXPECT_EQ(node->getParticles().size(), 10u);
	EXPECT_EQ(node->getLastTime(), START);
}

TEST_F(ParticleSystemSimulationTest, ParticlesMoveAndDie)
{
	// A life of 100 ms and a speed of 0.03 units per millisecond, so the end time and height can
	// be worked out by hand.
	Settings s = steady(10, 100);
	s.Direction.set(0, 0.03f, 0);
	CVexelParticleSystemSceneNode* node = addSystem(s, core::vector3df(0, 0, 0));
	node->update(START);
	node->update(START + 101);
	ASSERT_EQ(node->getParticles().size(), 1u);
	// Refers into the node's list, so it is read only before the next update, which may move or
	// remove entries.
	const Particle& p = node->getParticles()[0];
	EXPECT_EQ(p.StartTime, START + 101);
	EXPECT_EQ(p.EndTime, START + 201);
	// Made at the start of the step, then moved with the whole step.
	EXPECT_NEAR(p.Pos.Y, 0.03f * 101, 0.0001f);
	// This step is exactly 100 ms, not more than an interval, so nothing new is due; the particle
	// is at its end time and must still be there.
	node->update(START + 201);
	ASSERT_GE(node->getParticles().size(), 1u);
	EXPECT_EQ(node->getParticles().back().StartTime, START + 101) << "alive at its end time";
	EXPECT_NEAR(node->getParticles().back().Pos.Y, 0.03f * 201, 0.0001f);
	// The step that removes the old particle also brings the gathered time to 101 ms and emits
	// another. The list is therefore searched by start time and not expected to be empty.
	node->update(START + 202);
	for (const Particle& q : node->getParticles())
		EXPECT_NE(q.StartTime, START + 101) << "gone after its end time";
}

// The list runs newest first, so index 0 is the latest birth and back() the oldest.
TEST_F(ParticleSystemSimulationTest, NewParticlesGoToTheFront)
{
	CVexelParticleSystemSceneNode* node = addSystem(steady(10));
	node->update(START);
	node->update(START + 101);
	node->update(START + 202);
	ASSERT_EQ(node->getParticles().size(), 2u);
	EXPECT_EQ(node->getParticles()[0].StartTime, START + 202);
	EXPECT_EQ(node->getParticles()[1].StartTime, START + 101);
}

// Recomputes each particle from a twin generator with the same seed. The order of the draws is
// part of the result: rate, X and Z position, three angles, life, colour, size. Moving or adding
// one draw changes every value after it.
TEST_F(ParticleSystemSimulationTest, EmissionDrawsRandomValuesInTheFormulasOrder)
{
	Settings s;
	s.MinParticlesPerSecond = 10;
	s.MaxParticlesPerSecond = 20; // one value for the rate
	s.Direction.set(0, 1, 0);
	s.MaxAngleDegrees = 30;
	s.EmittArea.set(10, 0, 4); // no value for the flat Y extent
	s.MinLifeTime = 1000;
	s.MaxLifeTime = 1200;
	s.MinStartColor = video::SColor(0xFF000000);
	s.MaxStartColor = video::SColor(0x80FFFFFF);
	s.MinStartSize = core::dimension2df(2, 4);
	s.MaxStartSize = core::dimension2df(6, 8);
	CParkMillerRandom* random = new CParkMillerRandom(4321);
	CParkMillerRandom twin(4321);
	CVexelParticleSystemSceneNode* node = addSystem(s, core::vector3df(5, 0, 0), random);
	// The node holds its own reference, which is why the generator can still be asked for a value
	// at the end.
	random->drop();
	node->update(START);
	// 250 ms at 10 to 19 per second: two or more particles in one step.
	node->update(START + 250);

	const s32 rate = 10 + static_cast<s32>(twin.nextBelow(10));
	// Rounds to the nearest count: at 10 per second 250 ms gives 3, at 19 per second 4.75 becomes
	// 5.
	const size_t amount = static_cast<size_t>(250.0 / (1000.0 / rate) + 0.5);
	ASSERT_EQ(node->getParticles().size(), amount);
	std::vector<Particle> expected;
	for (size_t n = 0; n < amount; ++n)
	{
		Particle p;
		core::vector3df local(0, 0, 0);
		// The remainder below 10, less 5, spreads X over -5 to just under 5. Y has no extent and
		// must not use up a value.
		local.X = static_cast<f32>(fmod(static_cast<f64>(twin.next()), 10.0) - 5.0);
		local.Z = static_cast<f32>(fmod(static_cast<f64>(twin.next()), 4.0) - 2.0);
		p.Vector.set(0, 1, 0);
		// Each angle is a whole number from -30 to 29 degrees, and the three rotations build on
		// each other, so their order counts too.
		p.Vector.rotateXYBy(static_cast<s32>(twin.nextBelow(60)) - 30);
		p.Vector.rotateYZBy(static_cast<s32>(twin.nextBelow(60)) - 30);
		p.Vector.rotateXZBy(static_cast<s32>(twin.nextBelow(60)) - 30);
		p.EndTime = START + 250 + 1000 + twin.nextBelow(200);
		// The weight belongs to the minimum: 0 gives the Max colour and, with the size below, the
		// Max size. A size weight of 0.25 gives 6 * 0.75 + 2 * 0.25 = 5 wide.
		const f32 colorWeight = twin.nextBelow(100) / 100.0f;
		p.Color = video::SColor(0xFF000000).getInterpolated(video::SColor(0x80FFFFFF), colorWeight);
		const f32 sizeWeight = twin.nextBelow(100) / 100.0f;
		p.Size = core::dimension2df(6 * (1 - sizeWeight) + 2 * sizeWeight, 8 * (1 - sizeWeight) + 4 * sizeWeight);
		// Node position plus the offset in the area, then moved by the full 250 ms step, as for
		// any particle made in that step.
		p.Pos = local + core::vector3df(5, 0, 0) + p.Vector * 250.0f;
		expected.push_back(p);
	}
	for (size_t n = 0; n < amount; ++n)
	{
		// The last one made is first.
		const Particle& got = node->getParticles()[amount - 1 - n];
		const Particle& want = expected[n];
		EXPECT_TRUE(got.Pos.equals(want.Pos, 0.001f)) << n;
		EXPECT_TRUE(got.Vector.equals(want.Vector, 0.00001f)) << n;
		EXPECT_TRUE(got.StartVector.equals(want.Vector, 0.00001f)) << n;
		EXPECT_EQ(got.EndTime, want.EndTime) << n;
		EXPECT_EQ(got.StartTime, START + 250) << n;
		EXPECT_EQ(got.Color, want.Color) << n;
		EXPECT_EQ(got.StartColor, want.Color) << n;
		EXPECT_TRUE(sameSize(got.Size, want.Size)) << n;
		EXPECT_TRUE(sameSize(got.StartSize, want.Size)) << n;
	}
	// The two generators agree here only if the node drew exactly as many values as the twin.
	EXPECT_EQ(random->next(), twin.next()) << "no value drawn beyond the formulas";
}

TEST_F(ParticleSystemSimulationTest, SameSeedSameParticles)
{
	Settings s;
	s.MaxAngleDegrees = 20;
	s.EmittArea.set(3, 3, 3);
	s.MinStartColor = video::SColor(0xFF0000FF);
	// Plays 40 frames of 33 ms with the given seed and returns copies of the particles, since
	// removing the node destroys its list.
	auto run = [&](s32 seed) {
		CParkMillerRandom* random = new CParkMillerRandom(seed);
		CVexelParticleSystemSceneNode* node = addSystem(s, core::vector3df(0, 0, 0), random);
		random->drop();
		for (u32 frame = 0; frame < 40; ++frame)
			node->update(START + 33 * frame);
		std::vector<Particle> particles(node->getParticles().begin(), node->getParticles().end());
		node->remove();
		return particles;
	};
	const std::vector<Particle> a = run(17);
	const std::vector<Particle> b = run(17);
	const std::vector<Particle> c = run(18);
	ASSERT_FALSE(a.empty());
	ASSERT_EQ(a.size(), b.size());
	// The rate is drawn at random too, so another seed may already show in the number of
	// particles.
	bool differs = a.size() != c.size();
	for (size_t i = 0; i < a.size(); ++i)
	{
		EXPECT_EQ(a[i].Pos, b[i].Pos) << i;
		EXPECT_EQ(a[i].Vector, b[i].Vector) << i;
		EXPECT_EQ(a[i].EndTime, b[i].EndTime) << i;
		EXPECT_EQ(a[i].Color, b[i].Color) << i;
		if (i < c.size())
			differs = differs || a[i].Pos != c[i].Pos;
	}
	EXPECT_TRUE(differs) << "another seed, other particles";
}

// The generator belongs to the scene manager: systems under one manager draw from the same
// sequence, and a second manager gets its own.
TEST_F(ParticleSystemSimulationTest, SystemsOfOneSceneShareTheScenesGenerator)
{
	CVexelParticleSystemSceneNode* first = addSystem(Settings());
	CVexelParticleSystemSceneNode* second = addSystem(Settings());
	EXPECT_EQ(first->getRandom(), second->getRandom());
	EXPECT_EQ(first->getRandom(), CParkMillerRandom::findSceneRandom(Manager));

	scene::ISceneManager* other = Manager->createNewSceneManager(false);
	CVexelParticleSystemSceneNode* elsewhere = new CVexelParticleSystemSceneNode(other->getRootSceneNode(), other, -1);
	EXPECT_EQ(elsewhere->getRandom(), CParkMillerRandom::findSceneRandom(other));
	EXPECT_NE(elsewhere->getRandom(), first->getRandom());
	// The other manager's root still holds the node; it goes when that manager is dropped on the
	// next line.
	elsewhere->drop();
	other->drop();

	// Without a scene manager a system still has a generator of its own.
	CVexelParticleSystemSceneNode* loose = new CVexelParticleSystemSceneNode(0, 0, -1);
	ASSERT_TRUE(loose->getRandom());
	// With no parent this is the only reference, so the drop destroys the node.
	loose->drop();
}

TEST_F(ParticleSystemSimulationTest, GravityBendsTheVelocity)
{
	struct Case
	{
		s32 AffectingTime;
		u32 Elapsed;
		core::vector3df Scale;
		core::vector3df Expected;
	};
	// Start velocity (0, 0.03, 0) × scale; force (0.01, −0.03, 0.02) × the scale's diagonal.
	const Case cases[] = {
		{ 1000, 0, core::vector3df(1, 1, 1), core::vector3df(0, 0.03f, 0) },
		{ 1000, 500, core::vector3df(1, 1, 1), core::vector3df(0.005f, 0, 0.01f) },
		{ 1000, 1000, core::vector3df(1, 1, 1), core::vector3df(0.01f, -0.03f, 0.02f) },
		{ 1000, 3000, core::vector3df(1, 1, 1), core::vector3df(0.01f, -0.03f, 0.02f) },
		// No affecting time: the full force at once.
		{ 0, 0, core::vector3df(1, 1, 1), core::vector3df(0.01f, -0.03f, 0.02f) },
		{ -50, 10, core::vector3df(1, 1, 1), core::vector3df(0.01f, -0.03f, 0.02f) },
		{ 1000, 1000, core::vector3df(2, 3, 4), core::vector3df(0.02f, -0.09f, 0.08f) },
		{ 1000, 500, core::vector3df(2, 3, 4), core::vector3df(0.01f, 0, 0.04f) },
	};
	for (const Case& c : cases)
	{
		Settings s;
		// Long enough for the 3000 ms case to end with the particle still alive.
		s.MinLifeTime = s.MaxLifeTime = 100000;
		s.Gravity = true;
		s.GravityAffectingTime = c.AffectingTime;
		s.GravityForce.set(0.01f, -0.03f, 0.02f);
		CVexelParticleSystemSceneNode* node = systemWithOneParticle(s, c.Scale);
		if (node->getParticles().empty())
			continue;
		// The particle is born at START + 101, so Elapsed is its age at this update.
		node->update(START + 101 + c.Elapsed);
		const core::vector3df& v = node->getParticles()[0].Vector;
		EXPECT_TRUE(v.equals(c.Expected, 0.00001f))
			<< c.AffectingTime << " " << c.Elapsed << ": " << v.X << " " << v.Y << " " << v.Z;
		node->remove();
	}
}

TEST_F(ParticleSystemSimulationTest, ScaleAndFadeFollowTheLife)
{
	struct Case
	{
		u32 Elapsed;
		f32 Scale;
		core::dimension2df Size;
		u32 Alpha;
	};
	// Life 2000, start size 5 × 5 (× scale), grows by (10, 20) × scale; fades to transparent in the
	// last 1000 ms.
	const Case cases[] = {
		{ 0, 1, core::dimension2df(5, 5), 255 },
		{ 500, 1, core::dimension2df(7.5f, 10), 255 },
		{ 1000, 1, core::dimension2df(10, 15), 255 },
		{ 1500, 1, core::dimension2df(12.5f, 20), 128 },
		{ 2000, 1, core::dimension2df(15, 25), 0 },
		{ 1000, 2, core::dimension2df(20, 30), 255 },
	};
	for (const Case& c : cases)
	{
		Settings s;
		s.MinLifeTime = s.MaxLifeTime = 2000;
		s.ChangeScale = true;
		s.ScaleToX = 10;
		s.ScaleToY = 20;
		s.FadeOut = true;
		s.FadeTime = 1000;
		s.FadeTargetColor = video::SColor(0x00000000);
		CVexelParticleSystemSceneNode* node = systemWithOneParticle(s, core::vector3df(c.Scale, c.Scale, c.Scale));
		if (node->getParticles().empty())
			continue;
		node->update(START + 101 + c.Elapsed);
		ASSERT_EQ(node->getParticles().size(), 1u) << c.Elapsed;
		const Particle& p = node->getParticles()[0];
		EXPECT_TRUE(sameSize(p.Size, c.Size)) << c.Elapsed << ": " << p.Size.Width << " × " << p.Size.Height;
		EXPECT_EQ(p.Color.getAlpha(), c.Alpha) << c.Elapsed;
		// The fade runs from white to a target of all zeros, so red falls in step with alpha.
		EXPECT_EQ(p.Color.getRed(), c.Alpha) << c.Elapsed;
		node->remove();
	}
}

TEST_F(ParticleSystemSimulationTest, EffectsSurviveDegenerateSettings)
{
	// A fade time of 0 never fades; a one-millisecond life scales without dividing by zero.
	Settings s;
	s.MinLifeTime = s.MaxLifeTime = 1;
	s.FadeOut = true;
	s.FadeTime = 0;
	s.ChangeScale = true;
	CVexelParticleSystemSceneNode* node = systemWithOneParticle(s);
	ASSERT_EQ(node->getParticles().size(), 1u);
	// One millisecond is the whole life here: the size has its full growth, 5 + 10 = 15, and the
	// particle is still alive at its end time.
	node->update(START + 102);
	ASSERT_EQ(node->getParticles().size(), 1u);
	const Particle& p = node->getParticles()[0];
	EXPECT_EQ(p.Color, video::SColor(0xFFFFFFFF));
	EXPECT_TRUE(sameSize(p.Size, core::dimension2df(15, 15)));
}

TEST_F(ParticleSystemSimulationTest, BoxIsInNodeSpace)
{
	Settings s = steady(10);
	s.MaxStartSize = s.MinStartSize = core::dimension2df(5, 5);
	CVexelParticleSystemSceneNode* node = addSystem(s, core::vector3df(10, 0, 0));
	node->update(START);
	node->update(START + 101);
	ASSERT_EQ(node->getParticles().size(), 1u);
	// Particle positions are in world space: the node's X of 10, and 0.03 * 101 = 3.03 up.
	EXPECT_TRUE(node->getParticles()[0].Pos.equals(core::vector3df(10, 3.03f, 0), 0.0001f));
	const core::aabbox3df& box = node->getBoundingBox();
	// In node space the X of 10 is gone. The box also takes in the node's origin, so Y runs from
	// -2.5 to 3.03 + 2.5 = 5.53, half a particle size added on each side.
	EXPECT_TRUE(box.MinEdge.equals(core::vector3df(-2.5f, -2.5f, -2.5f), 0.0001f));
	EXPECT_TRUE(box.MaxEdge.equals(core::vector3df(2.5f, 5.53f, 2.5f), 0.0001f));

	// A flattened node has no inverse: the box collapses instead of becoming garbage.
	node->setScale(core::vector3df(0, 0, 0));
	// setScale() changes only the relative transformation; the absolute one, which the update
	// works with, has to be refreshed by hand outside a scene frame.
	node->updateAbsolutePosition();
	node->update(START + 150);
	EXPECT_EQ(node->getBoundingBox().MinEdge, core::vector3df(0, 0, 0));
	EXPECT_EQ(node->getBoundingBox().MaxEdge, core::vector3df(0, 0, 0));
}

TEST_F(ParticleSystemSimulationTest, QuadsFaceTheCamera)
{
	Settings s = steady(10);
	s.MinStartSize = s.MaxStartSize = core::dimension2df(4, 2);
	s.MinStartColor = s.MaxStartColor = video::SColor(0xFF336699);
	CVexelParticleSystemSceneNode* node = addSystem(s);
	node->update(START);
	node->update(START + 101);
	ASSERT_EQ(node->getParticles().size(), 1u);
	// Copied, so the corners below are measured from the position at the time of drawing.
	const core::vector3df at = node->getParticles()[0].Pos;

	addCamera(core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	Device->getVideoDriver()->beginScene();
	node->render();
	Device->getVideoDriver()->endScene();
	const scene::SMeshBuffer* buffer = node->getBuffer();
	// At least, not exactly: the buffer may hold room for more quads than there are live
	// particles.
	ASSERT_GE(buffer->Vertices.size(), 4u);
	ASSERT_GE(buffer->Indices.size(), 6u);
	// Half of the 4 x 2 size each way. Seen from the camera on negative Z, the corners run lower
	// right, upper right, upper left, lower left.
	const core::vector3df offsets[4] = { core::vector3df(2, -1, 0), core::vector3df(2, 1, 0),
		core::vector3df(-2, 1, 0), core::vector3df(-2, -1, 0) };
	const core::vector2df coordinates[4] = { core::vector2df(0, 0), core::vector2df(0, 1), core::vector2df(1, 1),
		core::vector2df(1, 0) };
	for (u32 i = 0; i < 4; ++i)
	{
		const video::S3DVertex& v = buffer->Vertices[i];
		EXPECT_TRUE(v.Pos.equals(at + offsets[i], 0.0001f)) << i;
		EXPECT_EQ(v.TCoords, coordinates[i]) << i;
		EXPECT_EQ(v.Color, video::SColor(0xFF336699)) << i;
		EXPECT_TRUE(v.Normal.equals(core::vector3df(0, 0, -1), 0.0001f)) << i;
	}
	// Two triangles sharing the corners 0 and 2; every further quad uses the same pattern with 4
	// added.
	const u16 indices[6] = { 0, 2, 1, 0, 3, 2 };
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(buffer->Indices[i], indices[i]) << i;
}

TEST_F(ParticleSystemSimulationTest, FullSystemKeepsSixteenBitIndices)
{
	// 20 seconds at this rate would give 20000 particles, and the setting allows 50000, yet the
	// system stops at 16250. That keeps the vertices at 65000, within reach of 16-bit indices.
	CVexelParticleSystemSceneNode* node = addSystem(steady(1000, 100000, 50000));
	node->setAutomaticCulling(scene::EAC_OFF);
	addCamera(core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	node->update(START);
	node->update(START + 20000);
	ASSERT_EQ(node->getParticles().size(), 16250u);
	Device->getVideoDriver()->beginScene();
	node->render();
	Device->getVideoDriver()->endScene();
	EXPECT_EQ(Device->getVideoDriver()->getPrimitiveCountDrawn(), 32500u);
	const scene::SMeshBuffer* buffer = node->getBuffer();
	ASSERT_EQ(buffer->Indices.size(), 16250u * 6);
	// The last quad starts at vertex 64996, so its highest index is 64999.
	EXPECT_EQ(buffer->Indices[16249 * 6 + 4], 16249 * 4 + 3);
	EXPECT_EQ(buffer->Indices[16249 * 6 + 5], 16249 * 4 + 2);
}

// A system filling up frame by frame grows its buffer by doubling, not to the exact count every frame
// (which made the fill quadratic), and a refill reuses what it has.
TEST_F(ParticleSystemSimulationTest, FillingGrowsTheBufferGeometricallyAndRefillsReuseIt)
{
	CVexelParticleSystemSceneNode* node = addSystem(steady(1000, 100000));
	node->setAutomaticCulling(scene::EAC_OFF);
	addCamera(core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	video::IVideoDriver* driver = Device->getVideoDriver();
	u32 now = START;
	node->update(now);
	std::vector<u32> sizes;
	// Runs frames of 16 ms, about 16 particles each, until the system is full, noting each new
	// vertex capacity. An ASSERT in here leaves only the lambda, not the test.
	auto fill = [&]() {
		while (node->getParticles().size() < 16250u)
		{
			now += 16;
			node->update(now);
			driver->beginScene();
			node->render();
			driver->endScene();
			ASSERT_EQ(driver->getPrimitiveCountDrawn(), 2 * node->getParticles().size());
			const u32 allocated = node->getBuffer()->Vertices.allocated_size();
			if (sizes.empty() || sizes.back() != allocated)
				sizes.push_back(allocated);
		}
	};
	fill();
	ASSERT_GE(sizes.size(), 2u);
	EXPECT_LE(sizes.size(), 12u) << "about 1,000 frames of growth";
	// The last step is left out because the upper limit may cut it short of a doubling.
	for (u32 i = 1; i + 1 < sizes.size(); ++i)
		EXPECT_GE(sizes[i], 2 * sizes[i - 1]) << i;
	EXPECT_LE(sizes.back(), 65536u);
	const u32 grown = static_cast<u32>(sizes.size());
	// The clock runs on and the buffer is kept; only the particles go, so the second fill must not
	// add a new capacity to the list.
	node->clearParticles();
	fill();
	EXPECT_EQ(grown, sizes.size()) << "the refill allocated again";
}

// Normals are kept between frames: the quads must still face a camera that turned, new quads included.
TEST_F(ParticleSystemSimulationTest, QuadNormalsFollowTheCamera)
{
	CVexelParticleSystemSceneNode* node = addSystem(steady(100));
	node->setAutomaticCulling(scene::EAC_OFF);
	video::IVideoDriver* driver = Device->getVideoDriver();
	node->update(START);
	// Covers a still camera with new quads, a turned camera with new quads, and, in the last row,
	// a turned camera with none: 10 ms is exactly one interval, so nothing is due and every normal
	// there belongs to an older quad.
	const struct
	{
		core::vector3df Camera;
		u32 Time;
		core::vector3df Normal;
	} cases[] = {
		{ core::vector3df(0, 0, -100), START + 50, core::vector3df(0, 0, -1) },
		{ core::vector3df(0, 0, -100), START + 100, core::vector3df(0, 0, -1) },
		{ core::vector3df(100, 0, 0), START + 150, core::vector3df(1, 0, 0) },
		{ core::vector3df(100, 0, 0), START + 400, core::vector3df(1, 0, 0) },
		{ core::vector3df(0, 0, -100), START + 410, core::vector3df(0, 0, -1) },
	};
	for (const auto& c : cases)
	{
		addCamera(c.Camera, core::vector3df(0, 0, 0));
		node->update(c.Time);
		driver->beginScene();
		node->render();
		driver->endScene();
		const u32 vertices = static_cast<u32>(node->getParticles().size()) * 4;
		ASSERT_GT(vertices, 0u);
		// Checks all live quads, because old ones could keep a stale normal while new ones could
		// have none yet.
		for (u32 i = 0; i < vertices; ++i)
			ASSERT_TRUE(node->getBuffer()->Vertices[i].Normal.equals(c.Normal, 0.0001f))
				<< "time " << c.Time << ", vertex " << i << " of " << vertices;
	}
}

TEST_F(ParticleSystemSimulationTest, SceneFramesUpdateAndDraw)
{
	ITimer* timer = Device->getTimer();
	// From here the time changes only through setTime(), so the frames see exactly the chosen
	// milliseconds.
	timer->stop();
	CVexelParticleSystemSceneNode* node = addSystem(steady(10));
	node->setAutomaticCulling(scene::EAC_OFF);
	addCamera(core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	timer->setTime(START);
	EXPECT_EQ(drawFrame(), 0u) << "nothing lives yet: not registered";
	// Each particle draws two triangles, so the frame counts below are 2 for one particle and 4
	// for two. The frame at 150 adds none; at 202 another 101 ms have gathered.
	timer->setTime(START + 101);
	EXPECT_EQ(drawFrame(), 2u);
	timer->setTime(START + 150);
	EXPECT_EQ(drawFrame(), 2u);
	timer->setTime(START + 202);
	EXPECT_EQ(drawFrame(), 4u);
	EXPECT_EQ(node->getLastTime(), START + 202);
	node->setVisible(false);
	timer->setTime(START + 500);
	EXPECT_EQ(drawFrame(), 0u);
	// Balances the stop() above, since Irrlicht counts stops and starts.
	timer->start();
}

} // namespace
