#ifndef PRISMORA_SCRIPT_HOST_NATIVES_H
#define PRISMORA_SCRIPT_HOST_NATIVES_H

#include "engine/IScriptEngine.h"

namespace prismora
{

class CScriptArguments;

// Natives of the scene-node table that reach the host system rather than the scene: textures, sound,
// files, the working directory and the command processor.

irr::s32 scriptLoadTexture(IScriptEngine* engine);
irr::s32 scriptPlaySound(IScriptEngine* engine);
irr::s32 scriptSetWorkingDirectory(IScriptEngine* engine);
irr::s32 scriptWriteFileContent(IScriptEngine* engine);
irr::s32 scriptReadFileContent(IScriptEngine* engine);
irr::s32 scriptSystem(IScriptEngine* engine);

//! False, after logging what with the path as hint, when the path names something on disk that is not
//! a regular file: opening a FIFO or a device for reading could block the player or have side effects.
/** A path that names nothing on disk passes: the caches and archives behind it are the caller's. */
bool isReadablePath(const CScriptArguments& args, const irr::c8* path, const irr::c8* what);

} // namespace prismora

#endif
