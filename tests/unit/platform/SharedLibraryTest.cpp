/*
 * Looks up functions in shared libraries and checks both the result and what is reported on
 * standard error, for a lookup that works, a missing library and a missing function.
 */
#include "platform/CSharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

using namespace prismora;

namespace
{

TEST(SharedLibrary, FunctionsAreFoundOrTheFailureIsSaidOnce)
{
	struct SCase
	{
		const char* What;
		const char* FileName;
		const char* Function;
		bool Ready;
		//! In the report on standard error; empty when nothing is to be reported.
		const char* Reported;
	};
	const SCase cases[] = {
		{ "present", "libm.so.6", "cos", true, "" },
		{ "a library that is not there", "libprismora-no-such-library.so.9", "cos", false,
			"cannot load libprismora-no-such-library.so.9" },
		{ "a function the library lacks", "libm.so.6", "prismoraNoSuchFunction", false,
			"(it has no prismoraNoSuchFunction): what goes without it" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.What);
		CSharedLibrary library(c.FileName, "what goes without it");
		// Stays null unless find sets it, so the call below runs only with a function; cos(0) is
		// 1.
		double (*function)(double) = 0;
		EXPECT_EQ(c.Ready, library.find(c.Function, function));
		// Readiness covers the function too: libm loads in the last case, yet the library is not
		// ready.
		EXPECT_EQ(c.Ready, library.isReady());
		if (function)
			EXPECT_DOUBLE_EQ(1.0, function(0.0));
		// Capture starts after the lookup, so only the text from reportFailure is compared.
		testing::internal::CaptureStderr();
		library.reportFailure();
		const std::string reported = testing::internal::GetCapturedStderr();
		if (*c.Reported)
			EXPECT_NE(std::string::npos, reported.find(c.Reported)) << reported;
		else
			EXPECT_EQ("", reported);
	}
}

} // namespace
