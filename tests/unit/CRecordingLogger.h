/*
 * Turns each logged message into one narrow string, joining text and hint as "text: hint", and
 * keeps the strings in arrival order so a test can search them by substring afterwards.
 */
#ifndef PRISMORA_TEST_C_RECORDING_LOGGER_H
#define PRISMORA_TEST_C_RECORDING_LOGGER_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! A logger that keeps what it is given, for checking what the player reports.
class CRecordingLogger : public irr::ILogger
{
public:
	irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_INFORMATION; }
	// The level is neither stored nor used to filter, so messages below a requested level are
	// recorded too.
	void setLogLevel(irr::ELOG_LEVEL) override {}
	void log(const irr::c8* text, irr::ELOG_LEVEL) override { Lines.push_back(text); }
	void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL) override
	{
		Lines.push_back(std::string(text) + ": " + hint);
	}
	void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL) override
	{
		Lines.push_back(std::string(text) + ": " + irr::core::stringc(hint).c_str());
	}
	void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL) override
	{
		Lines.push_back(std::string(irr::core::stringc(text).c_str()) + ": " + irr::core::stringc(hint).c_str());
	}
	void log(const wchar_t* text, irr::ELOG_LEVEL) override { Lines.push_back(irr::core::stringc(text).c_str()); }

	//! How many lines contain part.
	size_t count(const std::string& part) const
	{
		// A line counts once however often it holds part, and an empty part matches every line.
		size_t n = 0;
		for (const std::string& line : Lines)
			n += line.find(part) != std::string::npos ? 1 : 0;
		return n;
	}

	std::vector<std::string> Lines;
};

} // namespace test
} // namespace prismora

#endif
