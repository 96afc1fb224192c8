#include "actions/CPMVariablePersistence.h"

#include "actions/IPMVariable.h"
#include "platform/CUserStore.h"

#include <string>

using namespace irr;

namespace prismora
{

const c8* const CPMVariablePersistence::STORE_KEY = "Software\\Norvale\\PrismoraApp";

bool CPMVariablePersistence::storeVariable(CUserStore& store, IPMVariable* variable)
{
	if (!variable)
		return false;
	return store.setValue(STORE_KEY, variable->getName(), variable->getValueAsString());
}

bool CPMVariablePersistence::loadVariable(const CUserStore& store, IPMVariable* variable)
{
	if (!variable)
		return false;
	std::string text;
	// One byte more than the limit tells whether the value was cut, and where a character was split.
	if (!store.getValue(STORE_KEY, variable->getName(), text, LOAD_LIMIT + 1))
		return false;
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
	return true;
}

void CPMVariablePersistence::storeOrLoadVariable(CUserStore& store, IPMVariable* variable, bool load)
{
	if (load)
		loadVariable(store, variable);
	else
		storeVariable(store, variable);
}

} // namespace prismora
