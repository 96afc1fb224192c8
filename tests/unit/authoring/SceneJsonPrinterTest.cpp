/*
 * Pins down the text CSceneJsonPrinter::print produces, by exact comparison for small values and
 * by parsing the output back for large ones. The exact cases fix layout, number digits and the
 * final newline; the bulk cases check line width and that floats survive the trip through text.
 * The tests share no state and can run in any order.
 */
#include "authoring/CSceneJsonPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace prismora;

namespace
{

TEST(SceneJsonPrinterTest, PrintsShortArraysInlineAndFloatsInTheirFewestDigits)
{
	// Float literals are widened to double first, so 0.8f arrives as about 0.800000012 and must
	// still print as 0.8. Keys come out sorted because nlohmann::json keeps objects in a sorted
	// map, hence "a" before "b".
	const struct
	{
		nlohmann::json Value;
		const char* Text;
	} cases[] = {
		{ nlohmann::json::array({ 0.0, -1.0, 40.0 }), "[0.0, -1.0, 40.0]" },
		{ nlohmann::json(static_cast<double>(0.8f)), "0.8" },
		{ nlohmann::json(static_cast<double>(1e-7f)), "1e-07" },
		{ nlohmann::json(static_cast<double>(0.000012f)), "0.000012" },
		{ nlohmann::json(static_cast<double>(-2.5e20f)), "-2.5e+20" },
		{ nlohmann::json(static_cast<double>(123456.79f)), "123456.79" },
		{ nlohmann::json(static_cast<double>(16777216.0f)), "16777216.0" },
		{ nlohmann::json(0.1), "0.1" }, // a double no float equals keeps its own digits
		{ nlohmann::json(0.30000000000000004), "0.30000000000000004" },
		{ nlohmann::json(3), "3" },
		{ nlohmann::json("a \"quoted\"\nline"), "\"a \\\"quoted\\\"\\nline\"" },
		{ nlohmann::json::object(), "{}" },
		{ nlohmann::json::array(), "[]" },
		{ nlohmann::json{ { "b", 1 }, { "a", nlohmann::json::array({ true, nullptr }) } },
			"{\n\t\"a\": [true, null],\n\t\"b\": 1\n}" },
		{ nlohmann::json::array({ nlohmann::json{ { "x", 1 } } }), "[\n\t{\n\t\t\"x\": 1\n\t}\n]" },
		{ nlohmann::json(std::vector<int>(17, 1)), "[\n\t1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n]" },
	};
	for (const auto& c : cases)
		EXPECT_EQ(std::string(c.Text) + "\n", CSceneJsonPrinter::print(c.Value)) << c.Value.dump();
}

TEST(SceneJsonPrinterTest, CountsTextsThatAreNotUtf8)
{
	const struct
	{
		const char* Text;
		bool Utf8;
	} cases[] = {
		{ "plain", true }, { "caf\xC3\xA9", true }, { "\xE2\x82\xAC and \xF0\x9F\x98\x80", true },
		{ "caf\xE9", false },         // Latin-1
		{ "\xC3", false },             // cut short
		{ "\xC0\xAF", false },         // overlong
		{ "\xED\xA0\x80", false },     // a surrogate
		{ "\xF4\x90\x80\x80", false }, // past U+10FFFF
	};
	for (const auto& c : cases)
	{
		// Starts at a value no case expects, so a print that never writes the count fails both
		// kinds of case.
		unsigned replaced = 99;
		const std::string text = CSceneJsonPrinter::print(nlohmann::json{ { "name", c.Text } }, &replaced);
		// The count is per string, not per bad byte: the three-byte surrogate still counts as 1.
		EXPECT_EQ(c.Utf8 ? 0u : 1u, replaced) << c.Text;
		EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << text;
	}
	unsigned replaced = 0;
	CSceneJsonPrinter::print(nlohmann::json{ { "caf\xE9", nlohmann::json::array({ "\xFF", "ok" }) } }, &replaced);
	EXPECT_EQ(2u, replaced); // a key and an element
}

TEST(SceneJsonPrinterTest, LongPlainListsArePackedIntoShortLines)
{
	nlohmann::json vertices = nlohmann::json::array();
	for (int i = 0; i < 500; ++i)
		vertices.push_back(i % 3 ? nlohmann::json(static_cast<double>(i * 0.25f)) : nlohmann::json(i));
	const nlohmann::json value = { { "vertices", vertices } };
	const std::string text = CSceneJsonPrinter::print(value);
	size_t lines = 0;
	for (size_t start = 0; start < text.size();)
	{
		const size_t end = text.find('\n', start);
		// Two tabs of indentation, for a list inside the top object, plus at most 100 bytes of
		// numbers.
		EXPECT_LE(end - start, 2u + 100u) << text.substr(start, end - start);
		start = end + 1;
		++lines;
	}
	EXPECT_LT(lines, 60u); // packed, not one number a line
	EXPECT_EQ(value, nlohmann::json::parse(text));
}

TEST(SceneJsonPrinterTest, EveryFloatReadsBackAsTheSameFloat)
{
	std::mt19937 random(7);
	std::uniform_int_distribution<uint32_t> bits;
	nlohmann::json values = nlohmann::json::array();
	std::vector<float> floats;
	while (floats.size() < 20000)
	{
		const uint32_t word = bits(random);
		float f;
		// Random bit patterns spread over all exponents and both signs, subnormals included, which
		// random values from a range would hardly reach.
		memcpy(&f, &word, sizeof(f));
		// JSON has no number form for infinities and NaN.
		if (!std::isfinite(f))
			continue;
		floats.push_back(f);
		values.push_back(static_cast<double>(f));
	}
	const nlohmann::json read = nlohmann::json::parse(CSceneJsonPrinter::print(values));
	ASSERT_EQ(floats.size(), read.size());
	for (size_t i = 0; i < floats.size(); ++i)
	{
		// Whole values need their ".0" or exponent, or they would parse as integers.
		ASSERT_TRUE(read[i].is_number_float()) << read[i];
		// Compared as floats: the shortest digits parse to a slightly different double, which
		// narrows to the same float.
		EXPECT_EQ(floats[i], static_cast<float>(read[i].get<double>())) << read[i];
	}
	// And printing what was read prints the same text: JSON to binary to JSON stays unchanged.
	const std::string first = CSceneJsonPrinter::print(values), second = CSceneJsonPrinter::print(read);
	EXPECT_TRUE(first == second) << "the second print differs";
}

} // namespace
