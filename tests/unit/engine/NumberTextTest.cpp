/*
 * Holds number formatting and parsing to what printf and strtod give under the C locale, also
 * while a CCommaLocale object is alive. The formatting test compares against recorded printf text
 * before and during that locale; the parsing test runs wholly under it. Both first assert that
 * getError is empty, so that they do not go on without the locale.
 */
#include "CCommaLocale.h"
#include "engine/CNumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{
std::string printed(f64 value, u32 decimals)
{
	// DBL_MAX with 6 decimals takes 309 digits, the point and 6 more, 316 characters, which fits.
	char text[512];
	snprintf(text, sizeof(text), "%.*f", static_cast<int>(decimals), value);
	return text;
}
} // namespace

// The same text as printf's "%.*f" under the C locale, also while the thread's locale has a decimal comma.
TEST(NumberText, FormatsAsPrintfDoesUnderTheCLocale)
{
	const struct
	{
		f64 Value;
		u32 Decimals;
	} cases[] = {
		{ 2.5, 6 },
		{ -2.7f, 6 },
		{ 0.0, 6 },
		{ -0.0, 6 },
		{ 3.0000001f, 6 },
		{ 0.1, 20 },
		{ 1.0 / 3.0, CNumberText::MAX_DECIMALS },
		{ 1e-7, 6 },
		{ 0.5, 0 },
		{ 1.5, 0 },
		{ -4.0, 0 },
		{ 123456789.125, 4 },
		{ 1e10f, 0 },
		{ FLT_MAX, 6 },
		{ -FLT_MAX, 6 },
		{ DBL_MAX, 6 },
		{ std::numeric_limits<f64>::infinity(), 6 },
		{ -std::numeric_limits<f64>::infinity(), 4 },
	};
	// Recorded before the comma locale is set up: printed() follows the locale and could give a
	// comma afterwards.
	std::string expected[sizeof(cases) / sizeof(cases[0])];
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
	{
		expected[i] = printed(cases[i].Value, cases[i].Decimals);
		EXPECT_STREQ(CNumberText::formatFixed(cases[i].Value, cases[i].Decimals).c_str(), expected[i].c_str());
	}
	EXPECT_STREQ(CNumberText::formatFixed(2.5, 6).c_str(), "2.500000");

	test::CCommaLocale comma;
	ASSERT_EQ(comma.getError(), "");
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
		EXPECT_STREQ(CNumberText::formatFixed(cases[i].Value, cases[i].Decimals).c_str(), expected[i].c_str())
			<< "printf now gives " << printed(cases[i].Value, cases[i].Decimals);
	// More decimals than the most are the most.
	EXPECT_STREQ(CNumberText::formatFixed(1.0 / 3.0, 1000).c_str(),
		CNumberText::formatFixed(1.0 / 3.0, CNumberText::MAX_DECIMALS).c_str());
	EXPECT_STREQ(CNumberText::formatFixed(std::nan(""), 6).c_str(), "nan");
}

// strtod's rules with '.' as the point, also while the thread's locale has a decimal comma.
TEST(NumberText, ParsesAsStrtodDoesUnderTheCLocale)
{
	test::CCommaLocale comma;
	ASSERT_EQ(comma.getError(), "");
	const struct
	{
		const char* Text;
		f64 Value;
		// Characters consumed, leading spaces included: "  -1.5e2x" uses 2 + 6 = 8, and "2,5"
		// stops at the comma after 1. Text without a number uses 0, so end stays at its start.
		size_t Used;
	} cases[] = {
		{ "2.5", 2.5, 3 },
		{ "  -1.5e2x", -150.0, 8 },
		{ "+3.25;", 3.25, 5 },
		{ ".5", 0.5, 2 },
		{ "2,5", 2.0, 1 },
		{ "0x10", 16.0, 4 },
		{ "1e999", HUGE_VAL, 5 },
		{ "-1e999", -HUGE_VAL, 6 },
		{ "abc", 0.0, 0 },
		{ "", 0.0, 0 },
		{ "-", 0.0, 0 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		const c8* end = 0;
		EXPECT_EQ(CNumberText::parse(c.Text, &end), c.Value);
		EXPECT_EQ(static_cast<size_t>(end - c.Text), c.Used);
	}
	// Starting from a pointer that is not null shows that null text makes parse write end.
	const c8* end = reinterpret_cast<const c8*>(1);
	EXPECT_EQ(CNumberText::parse(0, &end), 0.0);
	EXPECT_EQ(end, nullptr);
	EXPECT_EQ(CNumberText::parse("7.75", 0), 7.75);
}
