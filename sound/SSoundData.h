#ifndef PRISMORA_S_SOUND_DATA_H
#define PRISMORA_S_SOUND_DATA_H

#include <irrlicht.h>
#include <vector>

namespace prismora
{

//! A whole sound decoded to interleaved 16-bit PCM, ready for an AL buffer.
struct SSoundData
{
	//! Interleaved samples, Channels per frame.
	std::vector<irr::s16> Samples;
	//! 1 or 2.
	irr::u32 Channels = 0;
	//! Frames per second.
	irr::u32 SampleRate = 0;
	//! Channels of the file before any downmix (a stereo file decoded to mono says 2).
	irr::u32 SourceChannels = 0;

	//! Number of frames (samples per channel).
	irr::u32 getFrameCount() const
	{
		return Channels ? static_cast<irr::u32>(Samples.size() / Channels) : 0;
	}

	//! Length in seconds.
	irr::f64 getDuration() const
	{
		return SampleRate ? static_cast<irr::f64>(getFrameCount()) / SampleRate : 0.0;
	}
};

} // namespace prismora

#endif
