#ifndef PRISMORA_TEST_C_RECORDING_LOGGER_H
#define PRISMORA_TEST_C_RECORDING_LOGGER_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! Keeps every line logged to it.
class CRecordingLogger : public irr::ILogger
{
public:
	irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_INFORMATION; }
	void setLogLevel(irr::ELOG_LEVEL) override {}
	void log(const irr::c8* text, irr::ELOG_LEVEL) override { Lines.push_back(text); }
	void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL) override { Lines.push_back(text); }
	void log(const irr::c8* text, const wchar_t*, irr::ELOG_LEVEL) override { Lines.push_back(text); }
	void log(const wchar_t*, const wchar_t*, irr::ELOG_LEVEL) override { Lines.push_back("(wide)"); }
	void log(const wchar_t*, irr::ELOG_LEVEL) override { Lines.push_back("(wide)"); }

	std::vector<std::string> Lines;
};

} // namespace test
} // namespace prismora

#endif
