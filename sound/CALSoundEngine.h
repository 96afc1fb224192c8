#ifndef PRISMORA_C_AL_SOUND_ENGINE_H
#define PRISMORA_C_AL_SOUND_ENGINE_H

#include "sound/CSoundDecoder.h"
#include "sound/ISoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace prismora
{

class CALSound;

//! The sound engine on OpenAL Soft, decoding with libsndfile and libopenmpt.
/** Sounds are decoded whole on their first play and their AL buffers kept per name, so a sound played many
times decodes once. The engine keeps every sound that can still be heard and forgets ended ones on each
play call and in stopAllSounds(). Main thread only. */
class CALSoundEngine : public ISoundEngine
{
public:
	//! Opens the default output device; 0 when there is none.
	static CALSoundEngine* create();
	~CALSoundEngine() override;

	bool addSoundSourceFromMemory(const irr::c8* name, const void* data, irr::u32 size) override;
	bool hasSoundSource(const irr::c8* name) const override;
	irr::u32 getSoundSourceCount() const override;
	const irr::c8* getSoundSourceName(irr::u32 index) const override;

	ISound* play2D(const irr::c8* nameOrFile, bool looped = false, bool startPaused = false,
		bool keepHandle = false) override;
	ISound* play3D(const irr::c8* nameOrFile, const irr::core::vector3df& position,
		bool looped = false, bool startPaused = false, bool keepHandle = false) override;
	void stopAllSounds() override;
	void setListenerPosition(const irr::core::vector3df& position, const irr::core::vector3df& lookDirection,
		const irr::core::vector3df& velocity, const irr::core::vector3df& up) override;
	void setLogger(irr::ILogger* logger) override;

private:
	//! Bytes registered under a name.
	struct SSource
	{
		std::string Name;
		std::vector<irr::u8> Bytes;
	};

	//! AL buffers of one sound: as decoded, and mixed down to mono for positional play.
	struct SBuffers
	{
		ALuint Native = 0;
		ALuint Mono = 0;
	};

	CALSoundEngine(ALCdevice* device, ALCcontext* context);

	ISound* playSound(const irr::c8* nameOrFile, const irr::core::vector3df* position, bool looped,
		bool startPaused, bool keepHandle);
	//! The buffer to play, decoding on first use; 0 when the name is neither a source nor a readable sound file.
	ALuint getBuffer(const std::string& nameOrFile, bool mono);
	ALuint uploadBuffer(const SSoundData& data) const;
	void forgetEndedSounds();
	//! Logs a file that cannot be played, the first time only.
	void reportUnplayable(const std::string& file, const irr::c8* reason);
	void makeContextCurrent() const;

	ALCdevice* Device;
	ALCcontext* Context;
	CSoundDecoder Decoder;
	std::vector<SSource> Sources;
	std::unordered_map<std::string, std::size_t> SourceIndex;
	// Registered names and file paths are cached apart: a source may share its name with a file.
	std::unordered_map<std::string, SBuffers> SourceBuffers;
	std::unordered_map<std::string, SBuffers> FileBuffers;
	std::vector<CALSound*> Sounds;
	irr::core::vector3df ListenerLook;
	irr::core::vector3df ListenerUp;
	irr::ILogger* Logger;
	std::unordered_set<std::string> ReportedFiles;
};

} // namespace prismora

#endif
