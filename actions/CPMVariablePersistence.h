#ifndef PRISMORA_C_PM_VARIABLE_PERSISTENCE_H
#define PRISMORA_C_PM_VARIABLE_PERSISTENCE_H

#include <irrlicht.h>

#include <string>

namespace prismora
{

class CUserStore;
class IPMVariable;

//! Keeps variables in the per-user store: one text value per variable name under one store key.
/** Only the text form is kept; a loaded variable is a string variable. Nothing here waits for another
player's lock for longer than the store's short wait: the store writes on its own thread, and a load
that cannot be read is tried again by update() on a later frame. Every failure is reported to the
logger (standard error without one). */
class CPMVariablePersistence
{
public:
	//! The store key all variables live under (the name the Windows build uses for its registry key).
	static const irr::c8* const STORE_KEY;
	//! Most bytes a load gives a variable; longer stored values load cut, and stay whole in the store.
	static const irr::u32 LOAD_LIMIT = 4083;

	//! Works on store, which must outlive this object.
	explicit CPMVariablePersistence(CUserStore& store);
	//! Drops the variables whose loads were still to be tried again, and the logger.
	~CPMVariablePersistence();
	CPMVariablePersistence(const CPMVariablePersistence&) = delete;
	CPMVariablePersistence& operator=(const CPMVariablePersistence&) = delete;

	//! Where failures are reported (grabbed; the old one dropped); 0 reports to standard error.
	void setLogger(irr::ILogger* logger);

	//! Hands the variable's text form to the store, which writes it under its name (true). Refused, with
	//! false and a report, while a load of that name has failed and not yet succeeded: storing then would
	//! replace the saved value with one that never saw it. 0 does nothing and gives false.
	bool storeVariable(IPMVariable* variable);
	//! Makes the variable a string variable holding the stored text (cut at LOAD_LIMIT bytes, never
	//! inside a UTF-8 character). A value that was never stored leaves the variable unchanged and gives
	//! false. A store that cannot be read leaves it unchanged, gives false, is reported, and the load is
	//! tried again by update() on later frames (the variable is grabbed meanwhile).
	bool loadVariable(IPMVariable* variable);
	//! storeVariable or loadVariable, as the StoreLoadVariable action and the control interface ask.
	void storeOrLoadVariable(IPMVariable* variable, bool load);

	//! Once a frame: reports when the store's writes start or stop failing, and tries the failed loads
	//! again (each try waits no longer than the store's short wait).
	void update();
	//! At the end: waits up to waitMs for the store to write what is queued. Reports what is not
	//! written by then (it is lost when the store goes); true when nothing is left.
	bool finish(irr::u32 waitMs);

	//! Loads that failed and are tried again by update().
	irr::u32 getRetriedLoadCount() const { return RetriedLoads.size(); }

private:
	//! The position in RetriedLoads of a name, or -1.
	irr::s32 findRetriedLoad(const irr::c8* name) const;
	//! Ends the retries of the entry at index, dropping its variable.
	void forgetRetriedLoad(irr::u32 index);
	//! Gives the variable the stored text, cut as loadVariable says.
	static void applyStoredText(IPMVariable* variable, std::string& text);
	//! One warning line to the logger, or standard error without one.
	void report(const irr::core::stringc& line) const;
	//! Reports when the store's writer starts or stops failing.
	void reportWriteState();

	struct SRetriedLoad
	{
		//! One reference.
		IPMVariable* Variable;
		//! Whether a store refused for this name was reported already (once per failed load).
		bool StoreRefusalReported;
	};

	CUserStore& Store;
	irr::ILogger* Logger;
	irr::core::array<SRetriedLoad> RetriedLoads;
	//! Whether the last reportWriteState saw the writer failing.
	bool WriteFailing;
};

} // namespace prismora

#endif
