// Preloaded into a player (LD_PRELOAD) to make it meet a machine out of threads: every thread started
// through the C++ library (std::thread: the script watchdog, the store's writer, the sound mixer) fails
// with EAGAIN, as std::thread does when the system's thread limit is reached. Other threads start.
// The C++ library's own starting function is replaced rather than pthread_create: under AddressSanitizer
// pthread_create is the sanitizer's, which hands the thread a routine of its own, so a pthread_create
// here could no longer tell the C++ library's threads from the others.
#include <cerrno>
#include <system_error>
#include <thread>

void std::thread::_M_start_thread(_State_ptr, void (*)())
{
	throw std::system_error(EAGAIN, std::generic_category(), "thread start refused for the test");
}
