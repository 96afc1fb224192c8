#ifndef PRISMORA_TEST_SCRIPT_TEST_SUPPORT_H
#define PRISMORA_TEST_SCRIPT_TEST_SUPPORT_H

#include "scripting/CSpidermonkeyScriptEngine.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! Collects every line the device logs.
class CLogCapture : public irr::IEventReceiver
{
public:
	bool OnEvent(const irr::SEvent& event) override
	{
		if (event.EventType != irr::EET_LOG_TEXT_EVENT)
			return false;
		Lines.push_back(event.LogEvent.Text);
		return true;
	}
	//! Whether a logged line equals the text.
	bool has(const std::string& line) const
	{
		for (const std::string& l : Lines)
			if (l == line)
				return true;
		return false;
	}
	std::vector<std::string> Lines;
};

//! A null device with a log capture and a script engine with the engine's natives, and a native
//! "check" that records the text of its first argument, so snippets can report what they saw.
class ScriptFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		irr::SIrrlichtCreationParameters parameters;
		parameters.DriverType = irr::video::EDT_NULL;
		parameters.EventReceiver = &Log;
		parameters.LoggingLevel = irr::ELL_INFORMATION;
		Device = irr::createDeviceEx(parameters);
		ASSERT_TRUE(Device);
		Engine = new CSpidermonkeyScriptEngine(Device, 0, true, false);
		ASSERT_TRUE(Engine->isReady());
		ASSERT_TRUE(Engine->registerFunction(&ScriptFixture::checkNative, "check"));
		current() = this;
		Log.Lines.clear();
	}
	void TearDown() override
	{
		current() = 0;
		if (Engine)
			Engine->drop();
		if (Device)
			Device->drop();
	}

	//! Runs the snippet and returns what it passed to check() (the last call), or "(no check)".
	std::string run(const std::string& snippet)
	{
		Checked = "(no check)";
		Engine->executeCode(snippet.c_str());
		return Checked;
	}
	//! String(expression) as the script sees it.
	std::string value(const std::string& expression) { return run("check(String(" + expression + "));"); }

	static ScriptFixture*& current()
	{
		static ScriptFixture* fixture = 0;
		return fixture;
	}
	static irr::s32 checkNative(IScriptEngine* engine)
	{
		irr::io::IAttributes* arguments = engine->getCallArguments();
		if (current())
			current()->Checked = arguments && arguments->getAttributeCount()
				? arguments->getAttributeAsString(0).c_str() : "";
		if (arguments)
			arguments->drop();
		return 0;
	}

	CLogCapture Log;
	irr::IrrlichtDevice* Device = 0;
	CSpidermonkeyScriptEngine* Engine = 0;
	std::string Checked;
};

} // namespace test
} // namespace prismora

#endif
