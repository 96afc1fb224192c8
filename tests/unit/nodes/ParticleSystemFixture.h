/*
 * Lets tests build particle systems from chosen settings and drive them with explicit times
 * instead of a running clock. Nodes are added under the root with their absolute position already
 * updated, and the first update only records its time, so emission begins with the second.
 * Separate helpers write settings as a raw payload, change a node through its properties and set
 * up an active camera.
 */
#ifndef PRISMORA_PARTICLE_SYSTEM_FIXTURE_H
#define PRISMORA_PARTICLE_SYSTEM_FIXTURE_H

#include "GeometryNodeFixture.h"

#include "engine/CParkMillerRandom.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"

#include <functional>

namespace prismora
{
namespace test
{

typedef CVexelParticleSystemSceneNode::SSettings Settings;
typedef CVexelParticleSystemSceneNode::SParticle Particle;

inline bool sameSize(const irr::core::dimension2df& a, const irr::core::dimension2df& b)
{
	return irr::core::equals(a.Width, b.Width, 0.0001f) && irr::core::equals(a.Height, b.Height, 0.0001f);
}

//! The first frame only records its time; tests start there.
const irr::u32 START = 1000;

//! Writes a payload field by field from raw values, limits or not.
inline void writePayload(CVexelSerializer& w, const Settings& s)
{
	w.writeVector3(s.Direction);
	w.writeInt(s.MaxAngleDegrees);
	w.writeVector3(s.EmittArea);
	w.writeInt(s.MinLifeTime);
	w.writeInt(s.MaxLifeTime);
	w.writeInt(s.MaxParticles);
	w.writeInt(s.MinParticlesPerSecond);
	w.writeInt(s.MaxParticlesPerSecond);
	w.writeUInt(s.MinStartColor.color);
	w.writeUInt(s.MaxStartColor.color);
	w.writeFloat(s.MinStartSize.Width);
	w.writeFloat(s.MinStartSize.Height);
	w.writeFloat(s.MaxStartSize.Width);
	w.writeFloat(s.MaxStartSize.Height);
	// The affectors share one bit mask: fade 1, gravity 2, scale 4. A block follows only if its
	// bit is set, in this order, so fade with scale writes 5 and leaves the gravity fields out.
	w.writeInt((s.FadeOut ? 1 : 0) | (s.Gravity ? 2 : 0) | (s.ChangeScale ? 4 : 0));
	if (s.FadeOut)
	{
		w.writeInt(s.FadeTime);
		w.writeUInt(s.FadeTargetColor.color);
	}
	if (s.Gravity)
	{
		w.writeInt(s.GravityAffectingTime);
		w.writeVector3(s.GravityForce);
	}
	if (s.ChangeScale)
	{
		w.writeFloat(s.ScaleToX);
		w.writeFloat(s.ScaleToY);
	}
}

//! A steady system: a fixed rate and life, so no random value goes into either.
inline Settings steady(irr::s32 rate, irr::s32 life = 100000, irr::s32 maxParticles = 16250)
{
	Settings s;
	s.MinParticlesPerSecond = s.MaxParticlesPerSecond = rate;
	s.MinLifeTime = s.MaxLifeTime = life;
	s.MaxParticles = maxParticles;
	return s;
}

//! A null device with particle systems under the root, driven frame by frame.
class ParticleSystemFixture : public GeometryNodeFixture
{
protected:
	CVexelParticleSystemSceneNode* addSystem(const Settings& settings,
		const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0), CParkMillerRandom* random = 0)
	{
		CVexelParticleSystemSceneNode* node =
			new CVexelParticleSystemSceneNode(getRoot(), Manager, -1, position, random);
		node->drop();
		node->setSettings(settings);
		// No frame is drawn here, so the absolute position has to be brought up to date by hand.
		node->updateAbsolutePosition();
		return node;
	}

	//! Starts the clock, then emits exactly one particle at START + 101 (rate 10, one at most).
	CVexelParticleSystemSceneNode* systemWithOneParticle(Settings s,
		const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1))
	{
		// Rate and limit replace whatever the caller passed. Life, sizes, colours and affectors
		// stay the caller's.
		s.MinParticlesPerSecond = s.MaxParticlesPerSecond = 10;
		s.MaxParticles = 1;
		CVexelParticleSystemSceneNode* node = addSystem(s);
		node->setScale(scale);
		node->updateAbsolutePosition();
		node->update(START);
		// At 10 per second one particle is due every 100 ms, so 101 ms is just enough for the
		// first.
		node->update(START + 101);
		EXPECT_EQ(node->getParticles().size(), 1u);
		return node;
	}

	// Starts from the node's full current table, so change needs to touch only the rows under
	// test.
	void writeProperties(irr::scene::ISceneNode* node, const std::function<void(irr::io::IAttributes*)>& change)
	{
		irr::io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(attributes, 0);
		change(attributes);
		node->deserializeAttributes(attributes, 0);
		attributes->drop();
	}

	CVexelCameraSceneNode* addCamera(const irr::core::vector3df& position, const irr::core::vector3df& target)
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(getRoot(), Manager, -1, position, target);
		camera->drop();
		Manager->setActiveCamera(camera);
		// Does by hand what a drawn frame would do for the camera, with the position updated
		// before it registers.
		camera->updateAbsolutePosition();
		camera->OnRegisterSceneNode();
		return camera;
	}
};

} // namespace test
} // namespace prismora

#endif
