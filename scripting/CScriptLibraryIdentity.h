#ifndef PRISMORA_C_SCRIPT_LIBRARY_IDENTITY_H
#define PRISMORA_C_SCRIPT_LIBRARY_IDENTITY_H

#include <js/BuildId.h>

namespace prismora
{

//! What tells one build of the script library from another, for data the library encodes.
/** Encoded self-hosted code is only valid for the very library that wrote it; the build carries such data
(written by the library it was linked with), so the identity is the loaded library's own GNU build id. */
class CScriptLibraryIdentity
{
public:
	//! The build-id callback the library asks before encoding or decoding; never fails.
	/** The library's version and its GNU build id; without a build-id note, the version alone. */
	static bool appendBuildId(JS::BuildIdCharVector* id);
	//! Whether the loaded library has a GNU build id (only then can data written at build time be trusted).
	static bool hasBuildId();
};

} // namespace prismora

#endif
