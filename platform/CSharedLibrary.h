#ifndef PRISMORA_C_SHARED_LIBRARY_H
#define PRISMORA_C_SHARED_LIBRARY_H

#include <string>

namespace prismora
{

//! A shared library opened when first wanted instead of at process start.
/** Libraries that only some documents need (sound decoding, the store) are not linked: each one the
dynamic loader maps at start-up costs every run, needed or not. The library stays loaded for the rest of the
process. A library that cannot be opened is reported once on standard error, with what goes without it. */
class CSharedLibrary
{
public:
	//! Opens fileName (a soname) with its functions; what fails is in getError().
	CSharedLibrary(const char* fileName, const char* missing);
	~CSharedLibrary() = default;
	CSharedLibrary(const CSharedLibrary&) = delete;
	CSharedLibrary& operator=(const CSharedLibrary&) = delete;

	//! Sets slot to the function of that name; false (and the library counts as failed) when it is absent.
	template <typename F>
	bool find(const char* name, F& slot)
	{
		slot = reinterpret_cast<F>(findSymbol(name));
		return slot != nullptr;
	}
	//! Whether the library and every function asked for so far were found.
	bool isReady() const { return Handle && Error.empty(); }
	//! Reports a failure on standard error; call once, when all functions were asked for.
	void reportFailure() const;

private:
	void* findSymbol(const char* name);

	void* Handle;
	std::string FileName;
	//! What does not work without the library, for the report.
	std::string Missing;
	std::string Error;
};

} // namespace prismora

#endif
