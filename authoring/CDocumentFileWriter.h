#ifndef PRISMORA_C_DOCUMENT_FILE_WRITER_H
#define PRISMORA_C_DOCUMENT_FILE_WRITER_H

#include "document/CVexelDocument.h"

#include <string>
#include <vector>

namespace prismora
{

//! Writes documents to disk so that a failure never leaves a partial file: the bytes go to a temporary
//! file beside the target, which is renamed over it only once complete.
class CDocumentFileWriter
{
public:
	//! Saves document with the embedded files to path. False with a message naming the file otherwise;
	//! an earlier file at path is then untouched.
	static bool write(const CVexelDocument* document, const std::vector<SVexelEmbeddedFile>& embeddedFiles,
		const std::string& path, std::string& error);
	//! Writes bytes to path the same way.
	static bool writeBytes(const std::vector<irr::u8>& bytes, const std::string& path, std::string& error);
};

} // namespace prismora

#endif
