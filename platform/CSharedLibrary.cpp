/*
 * Opens a library at run time and looks up its functions by name, keeping only the first failure
 * as the text to report. Once an error is recorded, isReady() stays false even if later lookups
 * succeed.
 */
#include "platform/CSharedLibrary.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>

namespace prismora
{

CSharedLibrary::CSharedLibrary(const char* fileName, const char* missing)
	: Handle(0), FileName(fileName), Missing(missing)
{
	// Never closed: function pointers from it are kept for the life of the process.
	Handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
	if (!Handle)
	{
		const char* reason = dlerror();
		Error = reason ? reason : "it could not be opened";
	}
}

void* CSharedLibrary::findSymbol(const char* name)
{
	// Error already holds the loader's reason here, so no lookup message replaces it.
	if (!Handle)
		return nullptr;
	dlerror();
	void* symbol = dlsym(Handle, name);
	if (!symbol && Error.empty())
		Error = std::string("it has no ") + name;
	return symbol;
}

void CSharedLibrary::reportFailure() const
{
	if (!isReady())
		fprintf(stderr, "%s: cannot load %s (%s): %s\n", program_invocation_short_name, FileName.c_str(),
			Error.c_str(), Missing.c_str());
}

} // namespace prismora
