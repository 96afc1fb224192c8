/*
 * Serializes a document into a memory buffer and only then moves the bytes to disk, so a document
 * that fails to save never reaches writeBytes.
 */
#include "authoring/CDocumentFileWriter.h"

#include "document/CMemoryWriteFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace prismora
{

bool CDocumentFileWriter::write(const CVexelDocument* document, const std::vector<SVexelEmbeddedFile>& embeddedFiles,
	const std::string& path, std::string& error)
{
	CMemoryWriteFile* file = new CMemoryWriteFile(path.c_str());
	const bool saved = document && document->save(file, embeddedFiles);
	bool good = saved && writeBytes(file->getData(), path, error);
	file->drop();
	if (!saved)
		error = path + ": the document could not be written";
	return good;
}

bool CDocumentFileWriter::writeBytes(const std::vector<irr::u8>& bytes, const std::string& path, std::string& error)
{
	// Lying in the target's directory keeps the temporary file on the same file system, which
	// rename needs. mkstemp overwrites the six X in place, hence the writable, zero-terminated
	// copy below.
	std::string temporary = path + ".XXXXXX";
	std::vector<char> name(temporary.begin(), temporary.end());
	name.push_back(0);
	const int descriptor = mkstemp(name.data());
	if (descriptor < 0)
	{
		error = path + ": cannot create a file there: " + strerror(errno);
		return false;
	}
	temporary = name.data();
	size_t done = 0;
	while (done < bytes.size())
	{
		// One call may take fewer bytes than asked, so the next one continues at done.
		const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += static_cast<size_t>(n);
	}
	// Kept now because fchmod and close can change errno before the message is built.
	const int writeErrno = errno;
	// mkstemp makes the file readable by its owner only; a document is an ordinary file.
	fchmod(descriptor, 0644);
	const bool closed = close(descriptor) == 0;
	if (done != bytes.size() || !closed)
	{
		error = path + ": cannot write: " + strerror(done != bytes.size() ? writeErrno : errno);
		unlink(temporary.c_str());
		return false;
	}
	if (rename(temporary.c_str(), path.c_str()) != 0)
	{
		error = path + ": cannot write: " + strerror(errno);
		unlink(temporary.c_str());
		return false;
	}
	return true;
}

} // namespace prismora
