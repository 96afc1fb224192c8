// Preloaded into a player (LD_PRELOAD) to make it meet a machine out of threads: every thread started
// through the C++ library (std::thread: the script watchdog, the store's writer, the sound mixer) fails
// with EAGAIN, as pthread_create does when the system's thread limit is reached. Other threads start.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
	void* argument)
{
	Dl_info info;
	if (dladdr(reinterpret_cast<void*>(routine), &info) && info.dli_fname && strstr(info.dli_fname, "libstdc++"))
		return EAGAIN;
	using create_t = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
	static const create_t real = reinterpret_cast<create_t>(dlsym(RTLD_NEXT, "pthread_create"));
	return real(thread, attributes, routine, argument);
}
