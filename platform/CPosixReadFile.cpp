/*
 * Reads regular files through stdio behind Irrlicht's read file interface. open checks the kind by
 * name, opens without blocking, checks the descriptor again and then builds the object, which owns
 * the stream until its destructor. read and seek track Pos against the Size taken at opening, and
 * readAll combines open with a single read.
 */
#include "platform/CPosixReadFile.h"

#include "platform/CFileKind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

namespace
{
CPosixReadFile* refuse(core::stringc* reason, const core::stringc& why)
{
	if (reason)
		*reason = why;
	return 0;
}

core::stringc notRegular(CFileKind::E_FILE_KIND kind)
{
	return core::stringc(CFileKind::describe(kind)) + ", not a regular file";
}
} // namespace

CPosixReadFile* CPosixReadFile::open(const io::path& fileName, core::stringc* reason)
{
	// Looked at before opening: opening a device can have effects of its own.
	const CFileKind::E_FILE_KIND named = CFileKind::getKind(fileName.c_str());
	// EFK_NONE passes so that the open below fails and errno supplies the reason.
	if (named != CFileKind::EFK_REGULAR && named != CFileKind::EFK_EMPTY && named != CFileKind::EFK_NONE)
		return refuse(reason, notRegular(named));
	// Without O_NONBLOCK, a FIFO put in the file's place since the check would block the open until a writer came.
	const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (descriptor < 0)
		return refuse(reason, strerror(errno));
	struct stat info;
	// The name may lead to another file by now, so the opened file itself is checked; its size is
	// used later.
	if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
	{
		const core::stringc why = notRegular(CFileKind::getKindOfDescriptor(descriptor));
		::close(descriptor);
		return refuse(reason, why);
	}
	// Blocking mode is restored before the stream is made. Once fdopen succeeds, the stream owns
	// the descriptor.
	const int flags = fcntl(descriptor, F_GETFL);
	FILE* file = flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(descriptor, "rb") : 0;
	if (!file)
	{
		// The text is taken before close, which may change errno.
		const core::stringc why = strerror(errno);
		::close(descriptor);
		return refuse(reason, why);
	}
	return new CPosixReadFile(file, fileName, static_cast<long>(info.st_size));
}

CPosixReadFile::CPosixReadFile(FILE* file, const io::path& name, long size)
	: File(file), Name(name), Size(size), Pos(0)
{
}

CPosixReadFile::~CPosixReadFile()
{
	fclose(File);
}

s32 CPosixReadFile::read(void* buffer, u32 sizeToRead)
{
	// Never past the size stat() gave: a file that grows, or a pseudo-file that reports 0 and streams, ends there.
	const long left = Pos < Size ? Size - Pos : 0;
	// With Size 100 and Pos 90, a request for 64 bytes reads 10; at the end it returns 0.
	const size_t wanted = static_cast<size_t>(core::min_<long>(static_cast<long>(sizeToRead), left));
	const size_t got = wanted ? fread(buffer, 1, wanted, File) : 0;
	Pos += static_cast<long>(got);
	return static_cast<s32>(got);
}

bool CPosixReadFile::seek(long finalPos, bool relativeMovement)
{
	// Seeking exactly to Size is allowed. A refused seek leaves Pos as it was.
	const long target = relativeMovement ? Pos + finalPos : finalPos;
	if (target < 0 || target > Size || fseek(File, target, SEEK_SET) != 0)
		return false;
	Pos = target;
	return true;
}

bool CPosixReadFile::readAll(const std::string& path, std::vector<irr::u8>& out, std::string& error)
{
	irr::core::stringc reason;
	CPosixReadFile* file = open(path.c_str(), &reason);
	if (!file)
	{
		error = "cannot read " + path + ": " + reason.c_str();
		return false;
	}
	out.resize(static_cast<size_t>(file->getSize()));
	const irr::s32 got = out.empty() ? 0 : file->read(out.data(), static_cast<irr::u32>(out.size()));
	file->drop();
	// A short read, as when the file shrank after opening, counts as failure. out has been resized
	// by then, so its content is valid only on true.
	if (got < 0 || static_cast<size_t>(got) != out.size())
	{
		error = "cannot read " + path;
		return false;
	}
	return true;
}

} // namespace prismora
