#ifndef PRISMORA_C_OUTPUT_FILE_H
#define PRISMORA_C_OUTPUT_FILE_H

#include <irrlicht.h>

#include <cstdio>

namespace prismora
{

//! Opens a file the player writes as it runs (its log, its trace) without ever waiting for it.
/** A regular file is created when missing; a device such as /dev/stderr and a FIFO that another process
reads are written like a file. Opening a FIFO nobody reads fails at once instead of waiting for a reader. */
class COutputFile
{
public:
	enum E_OPEN_FAILURE
	{
		EOPF_NONE,
		//! path is a FIFO that no process has open for reading.
		EOPF_NO_READER,
		//! Any other reason, given as text.
		EOPF_OTHER
	};

	//! The open stream (line-buffered, writes wait for a slow reader like any pipe's), or 0.
	/** \param append appends to a regular file, else truncates it.
	\param failure why it failed, with the reason's text in reason. The caller fcloses the stream. */
	static FILE* open(const irr::c8* path, bool append, E_OPEN_FAILURE& failure, irr::core::stringc& reason);
};

} // namespace prismora

#endif
