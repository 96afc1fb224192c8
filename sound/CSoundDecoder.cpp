#include "sound/CSoundDecoder.h"

#include "sound/CSoundLibraries.h"

#include <cmath>
#include <cstring>

namespace prismora
{

namespace
{

//! Frames read or rendered per step.
constexpr std::size_t ChunkFrames = 4096;
//! Sample rates above this are taken for a broken header.
constexpr int MaxSampleRate = 768000;
//! Headers may claim any length; beyond this many samples the buffer grows as data really arrives.
constexpr std::size_t MaxReservedSamples = std::size_t(1) << 24;

std::size_t reservation(std::size_t frames, std::size_t maxFrames, irr::u32 channels)
{
	const std::size_t samples = (frames < maxFrames ? frames : maxFrames) * channels;
	return samples < MaxReservedSamples ? samples : MaxReservedSamples;
}

//! Read position over caller-owned bytes, for libsndfile's virtual I/O.
struct SMemoryReader
{
	const unsigned char* Data;
	sf_count_t Size;
	sf_count_t Position;
};

sf_count_t memoryLength(void* user)
{
	return static_cast<SMemoryReader*>(user)->Size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
	SMemoryReader* reader = static_cast<SMemoryReader*>(user);
	sf_count_t base = 0;
	if (whence == SEEK_CUR)
		base = reader->Position;
	else if (whence == SEEK_END)
		base = reader->Size;
	else if (whence != SEEK_SET)
		return -1;
	const sf_count_t target = base + offset;
	if (target < 0 || target > reader->Size)
		return -1;
	reader->Position = target;
	return target;
}

sf_count_t memoryRead(void* buffer, sf_count_t count, void* user)
{
	SMemoryReader* reader = static_cast<SMemoryReader*>(user);
	if (count <= 0)
		return 0;
	const sf_count_t available = reader->Size - reader->Position;
	const sf_count_t n = count < available ? count : available;
	if (n <= 0)
		return 0;
	std::memcpy(buffer, reader->Data + reader->Position, static_cast<std::size_t>(n));
	reader->Position += n;
	return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
	return 0;
}

sf_count_t memoryTell(void* user)
{
	return static_cast<SMemoryReader*>(user)->Position;
}

SF_VIRTUAL_IO memoryIo()
{
	SF_VIRTUAL_IO io;
	io.get_filelen = memoryLength;
	io.seek = memorySeek;
	io.read = memoryRead;
	io.write = memoryWrite;
	io.tell = memoryTell;
	return io;
}

irr::s16 toPcm16(float v)
{
	if (std::isnan(v))
		return 0;
	if (v > 1.f)
		v = 1.f;
	else if (v < -1.f)
		v = -1.f;
	return static_cast<irr::s16>(std::lrint(v * 32767.f));
}

//! Appends frames of interleaved float samples, keeping or mixing channels as out.Channels says.
void appendFrames(const float* in, std::size_t frames, irr::u32 inChannels, SSoundData& out)
{
	for (std::size_t f = 0; f < frames; ++f)
	{
		const float* frame = in + f * inChannels;
		if (out.Channels == 1)
		{
			float sum = 0.f;
			for (irr::u32 c = 0; c < inChannels; ++c)
				sum += frame[c];
			out.Samples.push_back(toPcm16(sum / static_cast<float>(inChannels)));
		}
		else
		{
			out.Samples.push_back(toPcm16(frame[0]));
			out.Samples.push_back(toPcm16(frame[1]));
		}
	}
}

} // namespace

CSoundDecoder::CSoundDecoder(irr::f32 maxSeconds)
	: MaxSeconds(maxSeconds > 0.f ? maxSeconds : 0.f)
{
}

bool CSoundDecoder::canDecode(const void* data, std::size_t size) const
{
	if (!data || size == 0)
		return false;
	if (const SSndfileFunctions* sndfile = CSoundLibraries::getSndfile())
	{
		SMemoryReader reader{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
		SF_VIRTUAL_IO io = memoryIo();
		SF_INFO info;
		std::memset(&info, 0, sizeof(info));
		if (SNDFILE* file = sndfile->OpenVirtual(&io, SFM_READ, &info, &reader))
		{
			sndfile->Close(file);
			return info.channels > 0 && info.samplerate > 0 && info.samplerate <= MaxSampleRate
				&& info.frames > 0;
		}
	}
	const SOpenmptFunctions* openmpt = CSoundLibraries::getOpenmpt();
	if (!openmpt)
		return false;
	// Working out the song length walks every pattern; not needed to know the file is valid.
	const openmpt_module_initial_ctl ctls[] = {{"load.skip_subsongs_init", "1"}, {nullptr, nullptr}};
	openmpt_module* module = openmpt->CreateFromMemory(data, size, openmpt->LogSilent, nullptr, nullptr, nullptr,
		nullptr, nullptr, ctls);
	if (!module)
		return false;
	openmpt->Destroy(module);
	return true;
}

bool CSoundDecoder::decode(const void* data, std::size_t size, bool mono, SSoundData& out) const
{
	out = SSoundData();
	if (!data || size == 0)
		return false;
	try
	{
		if (decodeSampled(data, size, mono, out) || decodeModule(data, size, mono, out))
			return true;
	}
	catch (...)
	{
		// Out of memory for a huge sound, or a library failure: the sound is not playable.
	}
	out = SSoundData();
	return false;
}

bool CSoundDecoder::decodeSampled(const void* data, std::size_t size, bool mono, SSoundData& out) const
{
	const SSndfileFunctions* sndfile = CSoundLibraries::getSndfile();
	if (!sndfile)
		return false;
	SMemoryReader reader{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
	SF_VIRTUAL_IO io = memoryIo();
	SF_INFO info;
	std::memset(&info, 0, sizeof(info));
	SNDFILE* file = sndfile->OpenVirtual(&io, SFM_READ, &info, &reader);
	if (!file)
		return false;
	if (info.channels <= 0 || info.samplerate <= 0 || info.samplerate > MaxSampleRate)
	{
		sndfile->Close(file);
		return false;
	}

	const irr::u32 inChannels = static_cast<irr::u32>(info.channels);
	out.SourceChannels = inChannels;
	out.Channels = (mono || inChannels == 1) ? 1 : 2;
	out.SampleRate = static_cast<irr::u32>(info.samplerate);
	const std::size_t maxFrames = static_cast<std::size_t>(MaxSeconds * static_cast<float>(info.samplerate));
	// Frame counts are estimates for MP3, so they only size the first allocation.
	if (info.frames > 0)
		out.Samples.reserve(reservation(static_cast<std::size_t>(info.frames), maxFrames, out.Channels));

	// Read as float whatever the file holds: reading float PCM as shorts gives zeros.
	std::vector<float> chunk(ChunkFrames * inChannels);
	std::size_t frames = 0;
	while (frames < maxFrames)
	{
		const std::size_t want = maxFrames - frames < ChunkFrames ? maxFrames - frames : ChunkFrames;
		const sf_count_t got = sndfile->ReadFloatFrames(file, chunk.data(), static_cast<sf_count_t>(want));
		if (got <= 0)
			break;
		appendFrames(chunk.data(), static_cast<std::size_t>(got), inChannels, out);
		frames += static_cast<std::size_t>(got);
	}
	sndfile->Close(file);
	return frames > 0;
}

bool CSoundDecoder::decodeModule(const void* data, std::size_t size, bool mono, SSoundData& out) const
{
	out = SSoundData();
	const SOpenmptFunctions* openmpt = CSoundLibraries::getOpenmpt();
	if (!openmpt)
		return false;
	// Render the song once and end exactly where it ends (by default libopenmpt adds a 100 ms fade-out,
	// which would put a dip into every looped module).
	const openmpt_module_initial_ctl ctls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
	openmpt_module* module = openmpt->CreateFromMemory(data, size, openmpt->LogSilent, nullptr, nullptr, nullptr,
		nullptr, nullptr, ctls);
	if (!module)
		return false;
	// Destroyed on every way out, also when a buffer cannot grow.
	struct SModuleHolder
	{
		const SOpenmptFunctions* Functions;
		openmpt_module* Module;
		~SModuleHolder() { Functions->Destroy(Module); }
	} holder{openmpt, module};
	openmpt->SetRepeatCount(module, 0);

	out.SourceChannels = 2;
	out.Channels = mono ? 1 : 2;
	out.SampleRate = ModuleSampleRate;
	const std::size_t maxFrames = static_cast<std::size_t>(MaxSeconds * static_cast<float>(ModuleSampleRate));
	const double duration = openmpt->GetDurationSeconds(module);
	if (duration > 0.0 && duration < MaxSeconds)
		out.Samples.reserve(reservation(static_cast<std::size_t>(duration * ModuleSampleRate) + ChunkFrames,
			maxFrames, out.Channels));

	std::vector<float> chunk(ChunkFrames * 2);
	std::size_t frames = 0;
	while (frames < maxFrames)
	{
		const std::size_t want = maxFrames - frames < ChunkFrames ? maxFrames - frames : ChunkFrames;
		const std::size_t got = openmpt->ReadFloatStereo(module, static_cast<int32_t>(ModuleSampleRate), want,
			chunk.data());
		if (got == 0)
			break;
		appendFrames(chunk.data(), got, 2, out);
		frames += got;
	}
	return frames > 0;
}

} // namespace prismora
