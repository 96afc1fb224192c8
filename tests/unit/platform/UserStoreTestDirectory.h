#ifndef PRISMORA_TEST_USER_STORE_TEST_DIRECTORY_H
#define PRISMORA_TEST_USER_STORE_TEST_DIRECTORY_H

#include "platform/CUserStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace prismora
{
namespace test
{

//! A fresh XDG_DATA_HOME for one test: a temporary folder, removed with the old value put back. A store
//! folder named in the environment is set aside meanwhile, so tests never touch a real store.
class CUserStoreTestDirectory
{
public:
	CUserStoreTestDirectory()
	{
		const char* old = getenv("XDG_DATA_HOME");
		HadOld = old != 0;
		if (old)
			Old = old;
		const char* chosen = getenv(CUserStore::FOLDER_VARIABLE);
		HadChosen = chosen != 0;
		if (chosen)
			Chosen = chosen;
		unsetenv(CUserStore::FOLDER_VARIABLE);
		std::string pattern = (std::filesystem::temp_directory_path() / "prismora-store-XXXXXX").string();
		if (mkdtemp(&pattern[0]))
			Root = pattern;
		setenv("XDG_DATA_HOME", Root.c_str(), 1);
	}
	~CUserStoreTestDirectory()
	{
		std::error_code ignored;
		if (!Root.empty())
			std::filesystem::remove_all(Root, ignored);
		if (HadOld)
			setenv("XDG_DATA_HOME", Old.c_str(), 1);
		else
			unsetenv("XDG_DATA_HOME");
		if (HadChosen)
			setenv(CUserStore::FOLDER_VARIABLE, Chosen.c_str(), 1);
	}
	CUserStoreTestDirectory(const CUserStoreTestDirectory&) = delete;
	CUserStoreTestDirectory& operator=(const CUserStoreTestDirectory&) = delete;

	//! The temporary XDG_DATA_HOME; empty when it could not be made.
	const std::string& getRoot() const { return Root; }

private:
	std::string Root;
	std::string Old;
	bool HadOld;
	std::string Chosen;
	bool HadChosen;
};

} // namespace test
} // namespace prismora

#endif
