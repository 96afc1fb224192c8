#ifndef PRISMORA_C_SOUND_DECODER_H
#define PRISMORA_C_SOUND_DECODER_H

#include "sound/SSoundData.h"

#include <cstddef>

namespace prismora
{

//! Decodes whole sounds from memory: everything libsndfile reads (WAV, Ogg Vorbis, FLAC, MP3, ...) and
//! tracker modules through libopenmpt (.mod, .xm, .it, .s3m, ...).
/** Sounds are decoded completely; there is no streaming yet, so long sounds are cut at a maximum length
to keep memory bounded (ten minutes of stereo is about 100 MB). Never throws. */
class CSoundDecoder
{
public:
	//! Sounds longer than maxSeconds are cut there.
	explicit CSoundDecoder(irr::f32 maxSeconds = 600.f);

	//! Whether decode() is expected to accept the bytes. Reads only headers (a module is parsed, not rendered).
	bool canDecode(const void* data, std::size_t size) const;

	//! Decodes the bytes into one or two channels.
	/** \param mono Mixes all channels down to one (positional sounds need mono). Otherwise mono stays mono
	and anything with more channels keeps its first two.
	\return false, leaving out empty, when the bytes are not a sound or contain no samples. */
	bool decode(const void* data, std::size_t size, bool mono, SSoundData& out) const;

	//! Rate tracker modules are rendered at.
	static constexpr irr::u32 ModuleSampleRate = 44100;

private:
	bool decodeSampled(const void* data, std::size_t size, bool mono, SSoundData& out) const;
	bool decodeModule(const void* data, std::size_t size, bool mono, SSoundData& out) const;

	irr::f32 MaxSeconds;
};

} // namespace prismora

#endif
