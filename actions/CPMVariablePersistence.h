#ifndef PRISMORA_C_PM_VARIABLE_PERSISTENCE_H
#define PRISMORA_C_PM_VARIABLE_PERSISTENCE_H

#include <irrlicht.h>

namespace prismora
{

class CUserStore;
class IPMVariable;

//! Keeps variables in the per-user store: one text value per variable name under one store key.
/** Only the text form is kept; a loaded variable is a string variable. */
class CPMVariablePersistence
{
public:
	//! The store key all variables live under (the name the Windows build uses for its registry key).
	static const irr::c8* const STORE_KEY;
	//! Most bytes a load gives a variable; longer stored values load cut, and stay whole in the store.
	static const irr::u32 LOAD_LIMIT = 4083;

	//! Writes the variable's text form under its name. 0 does nothing; false when the store failed.
	static bool storeVariable(CUserStore& store, IPMVariable* variable);
	//! Makes the variable a string variable holding the stored text (cut at LOAD_LIMIT bytes, never
	//! inside a UTF-8 character). A value that was never stored, or a store that cannot be read, leaves
	//! the variable unchanged and gives false.
	static bool loadVariable(const CUserStore& store, IPMVariable* variable);
	//! storeVariable or loadVariable, as the StoreLoadVariable action and the control interface ask.
	static void storeOrLoadVariable(CUserStore& store, IPMVariable* variable, bool load);
};

} // namespace prismora

#endif
