#include "actions/CPMVariablePersistence.h"

#include "actions/CVexelVariable.h"
#include "actions/IPMVariable.h"
#include "platform/CUserStore.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

const c8* const CPMVariablePersistence::STORE_KEY = "Software\\Norvale\\PrismoraApp";

CPMVariablePersistence::CPMVariablePersistence(CUserStore& store)
	: Store(store), Logger(0), Scene(0), WriteFailing(false)
{
}

CPMVariablePersistence::~CPMVariablePersistence()
{
	if (Logger)
		Logger->drop();
}

void CPMVariablePersistence::setLogger(ILogger* logger)
{
	if (logger)
		logger->grab();
	if (Logger)
		Logger->drop();
	Logger = logger;
}

void CPMVariablePersistence::setScene(const void* scene)
{
	Scene = scene;
}

void CPMVariablePersistence::report(const core::stringc& line) const
{
	if (Logger)
		Logger->log(line.c_str(), ELL_WARNING);
	else
		fprintf(stderr, "%s\n", line.c_str());
}

void CPMVariablePersistence::reportWriteState()
{
	const std::string error = Store.getWriteError();
	const bool failing = !error.empty();
	if (failing && !WriteFailing)
		report(core::stringc("Warning: stored variables wait to be written (") + error.c_str()
			+ "); trying again");
	else if (!failing && WriteFailing)
		report("Stored variables that waited are written");
	WriteFailing = failing;
}

s32 CPMVariablePersistence::findFailedLoad(const c8* name, const void* scene) const
{
	for (u32 i = 0; i < FailedLoads.size(); ++i)
		if (FailedLoads[i].Scene == scene && CVexelVariable::namesEqual(FailedLoads[i].Name.c_str(), name))
			return static_cast<s32>(i);
	return -1;
}

bool CPMVariablePersistence::storeVariable(IPMVariable* variable)
{
	if (!variable)
		return false;
	const s32 failed = findFailedLoad(variable->getName(), Scene);
	if (failed >= 0)
	{
		if (!FailedLoads[failed].RefusalReported)
			report(core::stringc("Warning: variable '") + variable->getName()
				+ "' is not stored: its stored value could not be loaded in this scene");
		FailedLoads[failed].RefusalReported = true;
		return false;
	}
	Store.setValue(STORE_KEY, variable->getName(), variable->getValueAsString());
	return true;
}

void CPMVariablePersistence::applyStoredText(IPMVariable* variable, std::string& text)
{
	if (text.size() > LOAD_LIMIT)
	{
		size_t cut = LOAD_LIMIT;
		// text[cut] is the first byte left out; a continuation byte there means a character was split.
		while (cut > LOAD_LIMIT - 3 && (static_cast<u8>(text[cut]) & 0xC0) == 0x80)
			--cut;
		if ((static_cast<u8>(text[cut]) & 0xC0) == 0x80)
			cut = LOAD_LIMIT;
		text.resize(cut);
	}
	// Text ends at its first zero byte, as a registry string value does.
	variable->setValueAsString(text.c_str());
}

bool CPMVariablePersistence::loadVariable(IPMVariable* variable)
{
	if (!variable)
		return false;
	std::string text;
	// One byte more than the limit tells whether the value was cut, and where a character was split.
	const CUserStore::E_RESULT result = Store.getValue(STORE_KEY, variable->getName(), text, LOAD_LIMIT + 1);
	if (result == CUserStore::RESULT_FAILED)
	{
		// Said once while the name's loads keep failing in this scene.
		if (findFailedLoad(variable->getName(), Scene) < 0)
		{
			report(core::stringc("Warning: could not load stored variable '") + variable->getName() + "' ("
				+ Store.getReadError().c_str() + "); it keeps its value, and this scene does not store it "
				+ "until a load of it succeeds");
			SFailedLoad entry = { variable->getName(), Scene, false };
			FailedLoads.push_back(entry);
		}
		return false;
	}
	// The variable now holds what the store has (or the store has nothing to lose): every scene may
	// store it again.
	for (u32 i = FailedLoads.size(); i-- > 0;)
		if (CVexelVariable::namesEqual(FailedLoads[i].Name.c_str(), variable->getName()))
			FailedLoads.erase(i);
	if (result != CUserStore::RESULT_DONE)
		return false;
	applyStoredText(variable, text);
	return true;
}

void CPMVariablePersistence::storeOrLoadVariable(IPMVariable* variable, bool load)
{
	if (load)
		loadVariable(variable);
	else
		storeVariable(variable);
}

void CPMVariablePersistence::update()
{
	reportWriteState();
}

bool CPMVariablePersistence::finish(u32 waitMs)
{
	// In slices, so a wait for another player's lock is reported at exit as it is during play.
	const u32 slice = 100;
	for (u32 waited = 0; waited < waitMs; waited += slice)
	{
		const bool written = Store.flush(core::min_(slice, waitMs - waited));
		reportWriteState();
		if (written)
			return true;
	}
	if (Store.flush(0))
		return true;
	const std::string error = Store.getWriteError();
	report(core::stringc("Warning: ") + core::stringc(static_cast<u32>(Store.getWaitingCount()))
		+ " stored variables could not be written (" + (error.empty() ? "still being written" : error.c_str())
		+ ")");
	return false;
}

} // namespace prismora
