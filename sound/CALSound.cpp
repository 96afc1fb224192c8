/*
 * Controls one OpenAL source through a handle that outlives it. Source doubles as the validity
 * flag: detach() deletes the source and zeroes the field, after which setters do nothing and
 * isFinished() is true. OpenAL calls act on the current context, so each path selects Context
 * first.
 */
#include "sound/CALSound.h"

#include <cmath>

namespace prismora
{

namespace
{

bool isFinite(const irr::core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

} // namespace

CALSound::CALSound(ALCcontext* context, ALuint source, bool positional)
	: Context(context), Source(source), Positional(positional)
{
}

CALSound::~CALSound()
{
	detach();
}

void CALSound::setPosition(const irr::core::vector3df& position)
{
	// A 2D sound stays at the listener.
	if (!Source || !Positional || !isFinite(position))
		return;
	makeContextCurrent();
	// OpenAL is right-handed, Irrlicht left-handed.
	alSource3f(Source, AL_POSITION, position.X, position.Y, -position.Z);
}

void CALSound::setVolume(irr::f32 volume)
{
	if (!Source || std::isnan(volume))
		return;
	makeContextCurrent();
	// Out-of-range gains are clamped, so 1.5 or positive infinity plays at 1.
	alSourcef(Source, AL_GAIN, irr::core::clamp(volume, 0.f, 1.f));
}

void CALSound::setMinDistance(irr::f32 distance)
{
	if (!Source || !std::isfinite(distance) || distance < 0.f)
		return;
	makeContextCurrent();
	alSourcef(Source, AL_REFERENCE_DISTANCE, distance);
}

void CALSound::setMaxDistance(irr::f32 distance)
{
	// Infinity passes here, unlike in setMinDistance(); only NaN and negatives are refused.
	if (!Source || std::isnan(distance) || distance < 0.f)
		return;
	makeContextCurrent();
	alSourcef(Source, AL_MAX_DISTANCE, distance);
}

void CALSound::unpause()
{
	if (!Source)
		return;
	const ALint state = getState();
	// An ended sound is not started again.
	if (state == AL_INITIAL || state == AL_PAUSED)
		alSourcePlay(Source);
}

bool CALSound::isFinished() const
{
	return !Source || getState() == AL_STOPPED;
}

void CALSound::stop()
{
	// Stopping a source that never started is a no-op in OpenAL, so give the source back instead.
	detach();
}

bool CALSound::canForget() const
{
	if (!Source)
		return true;
	const ALint state = getState();
	// A reference count of 1 means only the engine's own reference is left, so no handle remains
	// to call unpause().
	return state == AL_STOPPED || (state == AL_INITIAL && getReferenceCount() == 1);
}

void CALSound::detach()
{
	if (!Source)
		return;
	makeContextCurrent();
	alSourceStop(Source);
	alDeleteSources(1, &Source);
	// The destructor detaches again after the engine has; zero makes that second call return
	// early.
	Source = 0;
}

ALint CALSound::getState() const
{
	makeContextCurrent();
	// A failed query leaves this preset untouched, so the sound counts as ended.
	ALint state = AL_STOPPED;
	alGetSourcei(Source, AL_SOURCE_STATE, &state);
	return state;
}

void CALSound::makeContextCurrent() const
{
	if (alcGetCurrentContext() != Context)
		alcMakeContextCurrent(Context);
}

} // namespace prismora
