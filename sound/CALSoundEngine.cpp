#include "sound/CALSoundEngine.h"

#include "platform/CPosixReadFile.h"
#include "sound/CALSound.h"

#include <cstdlib>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace prismora
{

namespace
{

//! Sound files larger than this are not read (a decoded sound is capped anyway).
constexpr long MaxFileSize = 512L * 1024L * 1024L;

bool isFinite(const irr::core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

//! Reads a whole regular file; false, with the reason, for a missing file, a folder, a FIFO, a device, an empty
//! or oversized file or a read error. Never waits: a FIFO or device is refused without being read.
bool readFile(const std::string& path, std::vector<irr::u8>& bytes, irr::core::stringc& reason)
{
	CPosixReadFile* file = CPosixReadFile::open(path.c_str(), &reason);
	if (!file)
		return false;
	const long size = file->getSize();
	if (size <= 0 || size > MaxFileSize)
	{
		reason = size <= 0 ? "an empty file" : "larger than 512 MB";
		file->drop();
		return false;
	}
	bytes.resize(static_cast<std::size_t>(size));
	const irr::s32 got = file->read(bytes.data(), static_cast<irr::u32>(size));
	file->drop();
	bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
	if (got <= 0)
		reason = "a read error";
	return got > 0;
}

void silentAlsaError(const char*, int, const char*, int, const char*, ...)
{
}

//! Opens the default device. Without a sound card ALSA prints a dozen lines of its own while OpenAL probes
//! it; its error handler is muted for just that call, when OpenAL has loaded ALSA at all.
ALCdevice* openDefaultDevice()
{
	using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
	using SetErrorHandler = int (*)(ErrorHandler);

	// OpenAL reads its log level at its first call and prints "AL lib: (EE)" lines on stderr without a sound
	// card; the player reports a missing device itself, in its console. A level the user set stays.
	setenv("ALSOFT_LOGLEVEL", "0", 0);
	// Any ALC call makes OpenAL load its backends, so RTLD_NOLOAD below finds ALSA only if OpenAL uses it.
	alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT");
	void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
	SetErrorHandler setHandler = alsa
		? reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
	if (setHandler)
		setHandler(silentAlsaError);
	ALCdevice* device = alcOpenDevice(nullptr);
	if (setHandler)
		setHandler(nullptr);
	if (alsa)
		dlclose(alsa);
	return device;
}

} // namespace

ISoundEngine* createSoundEngine()
{
	return CALSoundEngine::create();
}

CALSoundEngine* CALSoundEngine::create()
{
	ALCdevice* device = openDefaultDevice();
	if (!device)
		return nullptr;
	ALCcontext* context = alcCreateContext(device, nullptr);
	if (!context || !alcMakeContextCurrent(context))
	{
		if (context)
			alcDestroyContext(context);
		alcCloseDevice(device);
		return nullptr;
	}
	return new CALSoundEngine(device, context);
}

CALSoundEngine::CALSoundEngine(ALCdevice* device, ALCcontext* context)
	: Device(device), Context(context), ListenerLook(0.f, 0.f, 1.f), ListenerUp(0.f, 1.f, 0.f), Logger(nullptr)
{
	// Full volume up to a sound's minimum distance, no quieter beyond its maximum distance.
	alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
	setListenerPosition(irr::core::vector3df(0.f, 0.f, 0.f), ListenerLook, irr::core::vector3df(0.f, 0.f, 0.f),
		ListenerUp);
}

CALSoundEngine::~CALSoundEngine()
{
	makeContextCurrent();
	// Handles still held elsewhere stay valid but inert once their sources are gone.
	for (CALSound* sound : Sounds)
	{
		sound->detach();
		sound->drop();
	}
	Sounds.clear();

	std::unordered_set<ALuint> buffers;
	for (const auto* cache : {&SourceBuffers, &FileBuffers})
		for (const auto& entry : *cache)
		{
			buffers.insert(entry.second.Native);
			buffers.insert(entry.second.Mono);
		}
	buffers.erase(0);
	for (ALuint buffer : buffers)
		alDeleteBuffers(1, &buffer);

	if (alcGetCurrentContext() == Context)
		alcMakeContextCurrent(nullptr);
	alcDestroyContext(Context);
	alcCloseDevice(Device);
	if (Logger)
		Logger->drop();
}

void CALSoundEngine::setLogger(irr::ILogger* logger)
{
	if (logger)
		logger->grab();
	if (Logger)
		Logger->drop();
	Logger = logger;
}

void CALSoundEngine::reportUnplayable(const std::string& file, const irr::c8* reason)
{
	if (!Logger || !ReportedFiles.insert(file).second)
		return;
	const irr::core::stringc text = irr::core::stringc("Could not play sound file ") + file.c_str() + ": " + reason;
	Logger->log(text.c_str(), irr::ELL_WARNING);
}

bool CALSoundEngine::addSoundSourceFromMemory(const irr::c8* name, const void* data, irr::u32 size)
{
	if (!name || !*name || !data || size == 0 || hasSoundSource(name))
		return false;
	if (!Decoder.canDecode(data, size))
		return false;
	const irr::u8* bytes = static_cast<const irr::u8*>(data);
	Sources.push_back(SSource{name, std::vector<irr::u8>(bytes, bytes + size)});
	SourceIndex.emplace(name, Sources.size() - 1);
	return true;
}

bool CALSoundEngine::hasSoundSource(const irr::c8* name) const
{
	return name && SourceIndex.count(name) != 0;
}

irr::u32 CALSoundEngine::getSoundSourceCount() const
{
	return static_cast<irr::u32>(Sources.size());
}

const irr::c8* CALSoundEngine::getSoundSourceName(irr::u32 index) const
{
	return index < Sources.size() ? Sources[index].Name.c_str() : nullptr;
}

ISound* CALSoundEngine::play2D(const irr::c8* nameOrFile, bool looped, bool startPaused, bool keepHandle)
{
	return playSound(nameOrFile, nullptr, looped, startPaused, keepHandle);
}

ISound* CALSoundEngine::play3D(const irr::c8* nameOrFile, const irr::core::vector3df& position, bool looped,
	bool startPaused, bool keepHandle)
{
	return playSound(nameOrFile, &position, looped, startPaused, keepHandle);
}

void CALSoundEngine::stopAllSounds()
{
	makeContextCurrent();
	for (CALSound* sound : Sounds)
	{
		sound->detach();
		sound->drop();
	}
	Sounds.clear();
}

void CALSoundEngine::setListenerPosition(const irr::core::vector3df& position,
	const irr::core::vector3df& lookDirection, const irr::core::vector3df& velocity, const irr::core::vector3df& up)
{
	makeContextCurrent();
	// OpenAL is right-handed, Irrlicht left-handed: every vector gets its Z negated.
	if (isFinite(position))
		alListener3f(AL_POSITION, position.X, position.Y, -position.Z);
	if (isFinite(velocity))
		alListener3f(AL_VELOCITY, velocity.X, velocity.Y, -velocity.Z);

	// A zero look direction keeps the last one; an up vector along the look direction is replaced by any
	// perpendicular one, since OpenAL cannot build an orientation from parallel vectors.
	if (isFinite(lookDirection) && lookDirection.getLengthSQ() > 1e-12f)
		ListenerLook = lookDirection;
	irr::core::vector3df look = ListenerLook;
	look.normalize();
	irr::core::vector3df newUp = isFinite(up) ? up : ListenerUp;
	const bool parallel = newUp.getLengthSQ() <= 1e-12f
		|| look.crossProduct(irr::core::vector3df(newUp).normalize()).getLengthSQ() < 1e-6f;
	if (parallel)
	{
		const irr::core::vector3df axis = std::fabs(look.Y) < 0.9f ? irr::core::vector3df(0.f, 1.f, 0.f)
			: irr::core::vector3df(0.f, 0.f, 1.f);
		newUp = look.crossProduct(axis).crossProduct(look);
	}
	ListenerUp = newUp;
	const ALfloat orientation[6] = {look.X, look.Y, -look.Z, ListenerUp.X, ListenerUp.Y, -ListenerUp.Z};
	alListenerfv(AL_ORIENTATION, orientation);
}

ISound* CALSoundEngine::playSound(const irr::c8* nameOrFile, const irr::core::vector3df* position, bool looped,
	bool startPaused, bool keepHandle)
{
	if (!nameOrFile || !*nameOrFile)
		return nullptr;
	makeContextCurrent();
	forgetEndedSounds();

	// Only mono buffers are placed in space by OpenAL, so positional sounds are mixed down.
	const ALuint buffer = getBuffer(nameOrFile, position != nullptr);
	if (!buffer)
		return nullptr;

	alGetError();
	ALuint source = 0;
	alGenSources(1, &source);
	if (alGetError() != AL_NO_ERROR || !source)
		return nullptr;
	alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
	alSourcei(source, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
	if (position)
	{
		alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
		if (isFinite(*position))
			alSource3f(source, AL_POSITION, position->X, position->Y, -position->Z);
	}
	else
	{
		// At the listener, whatever the listener does.
		alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
		alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
		alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
	}
	if (alGetError() != AL_NO_ERROR)
	{
		alDeleteSources(1, &source);
		return nullptr;
	}

	CALSound* sound = new CALSound(Context, source, position != nullptr);
	if (!startPaused)
		alSourcePlay(source);
	Sounds.push_back(sound);
	if (!keepHandle)
		return nullptr;
	sound->grab();
	return sound;
}

ALuint CALSoundEngine::getBuffer(const std::string& nameOrFile, bool mono)
{
	const auto source = SourceIndex.find(nameOrFile);
	const bool registered = source != SourceIndex.end();
	auto& cache = registered ? SourceBuffers : FileBuffers;
	const auto cached = cache.find(nameOrFile);
	if (cached != cache.end())
	{
		const ALuint buffer = mono ? cached->second.Mono : cached->second.Native;
		if (buffer)
			return buffer;
	}

	std::vector<irr::u8> fileBytes;
	irr::core::stringc reason;
	if (!registered && !readFile(nameOrFile, fileBytes, reason))
	{
		reportUnplayable(nameOrFile, reason.c_str());
		return 0;
	}
	const std::vector<irr::u8>& bytes = registered ? Sources[source->second].Bytes : fileBytes;
	SSoundData data;
	if (!Decoder.decode(bytes.data(), bytes.size(), mono, data))
	{
		reportUnplayable(nameOrFile, "not a sound this player decodes");
		return 0;
	}
	const ALuint buffer = uploadBuffer(data);
	if (!buffer)
		return 0;

	SBuffers& entry = cache[nameOrFile];
	if (data.SourceChannels == 1)
		entry.Native = entry.Mono = buffer;
	else if (mono)
		entry.Mono = buffer;
	else
		entry.Native = buffer;
	return buffer;
}

ALuint CALSoundEngine::uploadBuffer(const SSoundData& data) const
{
	const std::size_t bytes = data.Samples.size() * sizeof(irr::s16);
	if (bytes == 0 || bytes > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()))
		return 0;
	alGetError();
	ALuint buffer = 0;
	alGenBuffers(1, &buffer);
	if (alGetError() != AL_NO_ERROR || !buffer)
		return 0;
	alBufferData(buffer, data.Channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data.Samples.data(),
		static_cast<ALsizei>(bytes), static_cast<ALsizei>(data.SampleRate));
	if (alGetError() != AL_NO_ERROR)
	{
		alDeleteBuffers(1, &buffer);
		return 0;
	}
	return buffer;
}

void CALSoundEngine::forgetEndedSounds()
{
	std::size_t kept = 0;
	for (CALSound* sound : Sounds)
	{
		if (sound->canForget())
		{
			sound->detach();
			sound->drop();
		}
		else
			Sounds[kept++] = sound;
	}
	Sounds.resize(kept);
}

void CALSoundEngine::makeContextCurrent() const
{
	if (alcGetCurrentContext() != Context)
		alcMakeContextCurrent(Context);
}

} // namespace prismora
