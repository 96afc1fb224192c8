#ifndef PRISMORA_TEST_C_COMMA_LOCALE_H
#define PRISMORA_TEST_C_COMMA_LOCALE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <string>

namespace prismora
{
namespace test
{

//! While it lives, the C library's number functions of the calling thread use de_DE.UTF-8 (a decimal comma).
/** The locale is compiled with localedef into a temporary folder and found through LOCPATH, so nothing is
installed; the folder goes when the object does. Check getError() before relying on it. */
class CCommaLocale
{
public:
	CCommaLocale() : Locale(static_cast<locale_t>(0)), Previous(static_cast<locale_t>(0))
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "prismora-locale-XXXXXX").string();
		if (!mkdtemp(&pattern[0]))
		{
			Error = "no temporary folder";
			return;
		}
		Root = pattern;
		const std::string command = "localedef -i de_DE -f UTF-8 '" + Root + "/de_DE.UTF-8' >/dev/null 2>&1";
		// localedef exits 1 on warnings about the locale's own sources; what counts is that the locale loads.
		if (std::system(command.c_str()) == -1)
		{
			Error = "localedef could not be started";
			return;
		}
		const char* previousPath = getenv("LOCPATH");
		const std::string saved = previousPath ? previousPath : "";
		setenv("LOCPATH", Root.c_str(), 1);
		Locale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
		if (previousPath)
			setenv("LOCPATH", saved.c_str(), 1);
		else
			unsetenv("LOCPATH");
		if (!Locale)
		{
			Error = "de_DE.UTF-8 could not be made with localedef (are the locales package's sources installed?)";
			return;
		}
		Previous = uselocale(Locale);
		char text[16];
		snprintf(text, sizeof(text), "%.1f", 2.5);
		if (std::string(text) != "2,5")
			Error = std::string("the locale is not in effect: 2.5 printed as ") + text;
	}
	~CCommaLocale()
	{
		if (Previous)
			uselocale(Previous);
		if (Locale)
			freelocale(Locale);
		std::error_code ignored;
		if (!Root.empty())
			std::filesystem::remove_all(Root, ignored);
	}
	CCommaLocale(const CCommaLocale&) = delete;
	CCommaLocale& operator=(const CCommaLocale&) = delete;

	//! Empty when the comma locale is in effect, else why not.
	const std::string& getError() const { return Error; }

private:
	locale_t Locale;
	locale_t Previous;
	std::string Root;
	std::string Error;
};

} // namespace test
} // namespace prismora

#endif
