#ifndef PRISMORA_C_VEXEL_PARTICLE_SYSTEM_SCENE_NODE_H
#define PRISMORA_C_VEXEL_PARTICLE_SYSTEM_SCENE_NODE_H

#include "nodes/CVexelNodeFactory.h"
#include "nodes/CVexelParticleList.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class CParkMillerRandom;

//! A particle system with a box emitter and fade-out, gravity and scale effects ("fptc").
/** Configured by fixed fields. Updated once per frame when it registers, with the frame time the
scene manager passed to OnAnimate; drawn as camera-facing quads built each frame. Random values come
from a Park–Miller generator: by default the one the nodes of the scene manager share, so a scene
replayed with the same frame times gives the same particles. */
class CVexelParticleSystemSceneNode : public irr::scene::ISceneNode, public IVexelSerializationSupport
{
public:
	//! Largest MaxParticles: four vertices per particle keep quad indices within 16 bits.
	static constexpr irr::s32 MAX_PARTICLES_LIMIT = 16250;
	static constexpr irr::s32 MAX_LIFE_TIME_LIMIT = 100000;
	static constexpr irr::s32 MAX_RATE_LIMIT = 1000;

	//! Everything that configures the system; times in milliseconds, velocities in units per millisecond.
	struct SSettings
	{
		SSettings();
		//! Brings the fields into the ranges the system works in (see the source for the order).
		void clamp();

		irr::core::vector3df Direction;
		irr::s32 MaxAngleDegrees;
		irr::core::vector3df EmittArea;
		irr::s32 MinLifeTime;
		irr::s32 MaxLifeTime;
		irr::s32 MaxParticles;
		irr::s32 MinParticlesPerSecond;
		irr::s32 MaxParticlesPerSecond;
		irr::video::SColor MinStartColor;
		irr::video::SColor MaxStartColor;
		irr::core::dimension2df MinStartSize;
		irr::core::dimension2df MaxStartSize;
		bool FadeOut;
		irr::s32 FadeTime;
		irr::video::SColor FadeTargetColor;
		bool Gravity;
		irr::s32 GravityAffectingTime;
		irr::core::vector3df GravityForce;
		bool ChangeScale;
		irr::f32 ScaleToX;
		irr::f32 ScaleToY;
	};

	typedef SVexelParticle SParticle;

	//! random: the generator to draw from (grabbed); 0 takes the scene manager's shared one.
	CVexelParticleSystemSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0), CParkMillerRandom* random = 0);
	~CVexelParticleSystemSceneNode() override;

	//! Creation row of the node factory: header position, the scene's generator.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	const SSettings& getSettings() const { return Settings; }
	//! Takes the settings, clamped.
	void setSettings(const SSettings& settings);

	//! One step of the simulation at time now: emission, effects, movement, removal and the box.
	/** The first call only records the time. Invisible systems keep their time but do nothing. */
	void update(irr::u32 now);
	//! Living particles, the newest first.
	const CVexelParticleList& getParticles() const { return Particles; }
	//! Removes every living particle.
	void clearParticles() { Particles.clear(); }
	irr::u32 getLastTime() const { return LastTime; }
	irr::u32 getEmitTimer() const { return EmitTimer; }

	CParkMillerRandom* getRandom() const { return Random; }
	//! Draws from another generator (grabbed); 0 keeps the current one.
	void setRandom(CParkMillerRandom* random);

	//! The dynamic buffer the quads are built in; its material is the node's.
	const irr::scene::SMeshBuffer* getBuffer() const { return Buffer; }

	// ISceneNode
	//! Remembers the frame time for the update at registration.
	void OnAnimate(irr::u32 timeMs) override;
	//! Updates, then registers while any particle lives.
	void OnRegisterSceneNode() override;
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	irr::u32 getMaterialCount() const override { return 1; }
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	//! The same set in player and full mode.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

private:
	void emit(irr::u32 now, irr::u32 dt);
	//! Effects, movement, removal of the dead and the box.
	void stepParticles(irr::u32 now, irr::u32 dt);
	//! Room for quads in the buffer, grown geometrically and kept.
	void ensureBufferSize(irr::u32 quads);

	SSettings Settings;
	CVexelParticleList Particles;
	irr::scene::SMeshBuffer* Buffer;
	CParkMillerRandom* Random;
	//! What getMaterial hands out past the end.
	irr::video::SMaterial Scratch;
	irr::u32 FrameTime;
	irr::u32 LastTime;
	irr::u32 EmitTimer;
	//! The normal the buffer's first NormalQuads quads carry: rewritten only when the camera turns.
	irr::core::vector3df QuadNormal;
	irr::u32 NormalQuads;
};

} // namespace prismora

#endif
