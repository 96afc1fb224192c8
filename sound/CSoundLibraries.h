#ifndef PRISMORA_C_SOUND_LIBRARIES_H
#define PRISMORA_C_SOUND_LIBRARIES_H

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

namespace prismora
{

//! What the decoder calls in libsndfile.
struct SSndfileFunctions
{
	decltype(&sf_open_virtual) OpenVirtual;
	decltype(&sf_readf_float) ReadFloatFrames;
	decltype(&sf_close) Close;
};

//! What the decoder calls in libopenmpt.
struct SOpenmptFunctions
{
	decltype(&openmpt_module_create_from_memory2) CreateFromMemory;
	decltype(&openmpt_module_destroy) Destroy;
	decltype(&openmpt_module_set_repeat_count) SetRepeatCount;
	decltype(&openmpt_module_get_duration_seconds) GetDurationSeconds;
	decltype(&openmpt_module_read_interleaved_float_stereo) ReadFloatStereo;
	decltype(&openmpt_log_func_silent) LogSilent;
};

//! The decoding libraries, loaded the first time a sound is decoded (see CSharedLibrary).
/** Both libraries together bring ten shared libraries with them, which a document without sounds never
needs. Thread-safe; each library is tried once. */
class CSoundLibraries
{
public:
	//! libsndfile's functions, or 0 when it cannot be loaded.
	static const SSndfileFunctions* getSndfile();
	//! libopenmpt's functions, or 0 when it cannot be loaded.
	static const SOpenmptFunctions* getOpenmpt();
	//! The libraries' sonames, for what must carry them (a portable game).
	static const char* getSndfileFileName();
	static const char* getOpenmptFileName();
};

} // namespace prismora

#endif
