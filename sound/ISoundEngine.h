#ifndef PRISMORA_I_SOUND_ENGINE_H
#define PRISMORA_I_SOUND_ENGINE_H

#include <irrlicht.h>

namespace prismora
{

//! A sound being played, kept by whoever asked for a handle.
/** Dropping the last reference releases the handle; a playing sound goes on unless stopped first. */
class ISound : public virtual irr::IReferenceCounted
{
public:
	//! Moves a 3D sound to a world position (Irrlicht coordinates).
	virtual void setPosition(const irr::core::vector3df& position) = 0;
	//! Sets the volume, 0 to 1.
	virtual void setVolume(irr::f32 volume) = 0;
	//! Distance up to which a 3D sound plays at full volume.
	virtual void setMinDistance(irr::f32 distance) = 0;
	//! Distance beyond which a 3D sound gets no quieter.
	virtual void setMaxDistance(irr::f32 distance) = 0;
	//! Starts a sound that was started paused.
	virtual void unpause() = 0;
	//! True once a sound that does not loop has ended, or after stop.
	virtual bool isFinished() const = 0;
	//! Ends the sound at once.
	virtual void stop() = 0;
};

//! The 2D/3D sound engine all sound goes through. May be absent: callers check and then do nothing.
class ISoundEngine : public virtual irr::IReferenceCounted
{
public:
	//! Registers bytes under a name; the engine copies them. Later plays of that name use them.
	/** \return false if the name is taken or the bytes are not a sound the engine can decode. */
	virtual bool addSoundSourceFromMemory(const irr::c8* name, const void* data, irr::u32 size) = 0;
	//! Whether a source of that name is registered (never loads anything).
	virtual bool hasSoundSource(const irr::c8* name) const = 0;
	//! Number of registered sources.
	virtual irr::u32 getSoundSourceCount() const = 0;
	//! Name of the source at an index, in registration order; 0 past the end.
	virtual const irr::c8* getSoundSourceName(irr::u32 index) const = 0;

	//! Plays a registered source or a file without position.
	/** \return a handle (the caller drops it) when keepHandle is set and the sound could be opened, else 0. */
	virtual ISound* play2D(const irr::c8* nameOrFile, bool looped = false, bool startPaused = false,
		bool keepHandle = false) = 0;
	//! Plays a registered source or a file at a world position; same result as play2D.
	virtual ISound* play3D(const irr::c8* nameOrFile, const irr::core::vector3df& position,
		bool looped = false, bool startPaused = false, bool keepHandle = false) = 0;
	//! Ends every playing sound.
	virtual void stopAllSounds() = 0;
	//! Places the listener (Irrlicht coordinates).
	virtual void setListenerPosition(const irr::core::vector3df& position, const irr::core::vector3df& lookDirection,
		const irr::core::vector3df& velocity, const irr::core::vector3df& up) = 0;
	//! Where the engine reports sound files it could not open or decode (once per file); 0 for nowhere.
	/** The engine grabs the logger. */
	virtual void setLogger(irr::ILogger* logger) {}
};

//! Creates the engine on the default output device; 0 when no device opens (the player then runs silent).
/** The caller drops the result. */
ISoundEngine* createSoundEngine();

} // namespace prismora

#endif
