// libFuzzer target: any bytes as script text for the rewriter of older-engine forms. It must end (no hang,
// no read outside the text) and keep every line break, so error lines still match the script.
#include "scripting/CScriptSourceRewriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace prismora;

namespace
{
size_t lineBreaks(const std::string& text)
{
	return static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string input(reinterpret_cast<const char*>(data), size);
	std::string output;
	CScriptSourceRewriter rewriter(input.data(), input.size());
	if (!rewriter.rewrite(output))
		return 0;
	if (lineBreaks(output) != lineBreaks(input))
		abort();
	return 0;
}
