#include "platform/COutputFile.h"

#include "platform/CFileKind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

FILE* COutputFile::open(const c8* path, bool append, E_OPEN_FAILURE& failure, core::stringc& reason)
{
	failure = EOPF_OTHER;
	reason = "";
	// O_NONBLOCK only for the open: on a FIFO it fails with ENXIO while nobody reads instead of waiting.
	const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC),
		0666);
	if (descriptor < 0)
	{
		// ENXIO also comes from a device file without its device; only a FIFO lacks a reader.
		if (errno == ENXIO && CFileKind::getKind(path) == CFileKind::EFK_FIFO)
		{
			failure = EOPF_NO_READER;
			reason = "a FIFO that no process reads";
		}
		else
			reason = strerror(errno);
		return 0;
	}
	const int flags = fcntl(descriptor, F_GETFL);
	FILE* file = flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0
		? fdopen(descriptor, append ? "a" : "w") : 0;
	if (!file)
	{
		reason = strerror(errno);
		::close(descriptor);
		return 0;
	}
	setvbuf(file, 0, _IOLBF, 0);
	failure = EOPF_NONE;
	return file;
}

} // namespace prismora
