/*
 * Fills the decoder's function tables at run time by looking up symbols by name in two shared
 * libraries. Each getter does this in the initialiser of a static local, so its first call does
 * the work and later ones return the stored pointer, even when that is 0.
 */
#include "sound/CSoundLibraries.h"

#include "platform/CSharedLibrary.h"

namespace prismora
{

const SSndfileFunctions* CSoundLibraries::getSndfile()
{
	static const SSndfileFunctions* const functions = [] {
		// Static because the returned pointer leads into this table after the lambda has ended.
		static SSndfileFunctions loaded;
		static CSharedLibrary library(getSndfileFileName(), "sounds other than tracker modules will not play");
		// The chain stops at the first symbol not found, and the caller then gets 0 instead of a
		// partly filled table.
		const bool found = library.find("sf_open_virtual", loaded.OpenVirtual)
			&& library.find("sf_readf_float", loaded.ReadFloatFrames) && library.find("sf_close", loaded.Close);
		library.reportFailure();
		return found ? &loaded : static_cast<const SSndfileFunctions*>(0);
	}();
	return functions;
}

const SOpenmptFunctions* CSoundLibraries::getOpenmpt()
{
	static const SOpenmptFunctions* const functions = [] {
		static SOpenmptFunctions loaded;
		static CSharedLibrary library(getOpenmptFileName(), "tracker modules will not play");
		const bool found = library.find("openmpt_module_create_from_memory2", loaded.CreateFromMemory)
			&& library.find("openmpt_module_destroy", loaded.Destroy)
			&& library.find("openmpt_module_set_repeat_count", loaded.SetRepeatCount)
			&& library.find("openmpt_module_get_duration_seconds", loaded.GetDurationSeconds)
			&& library.find("openmpt_module_read_interleaved_float_stereo", loaded.ReadFloatStereo)
			&& library.find("openmpt_log_func_silent", loaded.LogSilent);
		library.reportFailure();
		return found ? &loaded : static_cast<const SOpenmptFunctions*>(0);
	}();
	return functions;
}

const char* CSoundLibraries::getSndfileFileName()
{
	return "libsndfile.so.1";
}

const char* CSoundLibraries::getOpenmptFileName()
{
	return "libopenmpt.so.0";
}

} // namespace prismora
