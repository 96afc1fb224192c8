#ifndef PRISMORA_C_AL_SOUND_H
#define PRISMORA_C_AL_SOUND_H

#include "sound/ISoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace prismora
{

//! A sound playing on one OpenAL source.
/** The engine holds a reference while the sound can still be heard; whoever asked for a handle holds another.
Once the sound is stopped, has ended, or the engine is gone, the source is given back and the handle only
answers isFinished() with true. */
class CALSound : public ISound
{
public:
	//! Takes over an AL source of the given context, already set up with its buffer.
	CALSound(ALCcontext* context, ALuint source, bool positional);
	~CALSound() override;

	void setPosition(const irr::core::vector3df& position) override;
	void setVolume(irr::f32 volume) override;
	void setMinDistance(irr::f32 distance) override;
	void setMaxDistance(irr::f32 distance) override;
	void unpause() override;
	bool isFinished() const override;
	void stop() override;

	//! Whether the engine may forget the sound: it ended, or it never started and nobody else can start it.
	bool canForget() const;
	//! Stops the sound and deletes its source; the handle stays valid but inert.
	void detach();

private:
	ALint getState() const;
	void makeContextCurrent() const;

	ALCcontext* Context;
	ALuint Source;
	bool Positional;
};

} // namespace prismora

#endif
