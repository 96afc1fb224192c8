#ifndef PRISMORA_C_PM_VARIABLE_PERSISTENCE_H
#define PRISMORA_C_PM_VARIABLE_PERSISTENCE_H

#include <irrlicht.h>

#include <string>

namespace prismora
{

class CUserStore;
class IPMVariable;

//! Keeps variables in the per-user store: one text value per variable name under one store key.
/** Only the text form is kept; a loaded variable is a string variable. A load is answered within the
call: the store waits a bounded time for another player's lock, and a load that fails then is over (it is
never applied later, over what the scene did meanwhile). So that the value it could not read is not
replaced by one that never saw it, that scene's stores of the name are refused until a load of it
succeeds. Stores never wait: the store writes them on its own thread. Every failure is reported to the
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
	//! Drops the logger.
	~CPMVariablePersistence();
	CPMVariablePersistence(const CPMVariablePersistence&) = delete;
	CPMVariablePersistence& operator=(const CPMVariablePersistence&) = delete;

	//! Where failures are reported (grabbed; the old one dropped); 0 reports to standard error.
	void setLogger(irr::ILogger* logger);
	//! The scene whose actions load and store from now on. Only compared, never used: a failed load is
	//! remembered for the scene it failed in. 0 (the start) is a scene like any other.
	void setScene(const void* scene);

	//! Hands the variable's text form to the store, which writes it under its name (true). Refused, with
	//! false and one report, while a load of that name has failed in the current scene and none has
	//! succeeded since: storing then would replace the saved value with one that never saw it. 0 does
	//! nothing and gives false.
	bool storeVariable(IPMVariable* variable);
	//! Makes the variable a string variable holding the stored text (cut at LOAD_LIMIT bytes, never
	//! inside a UTF-8 character). A value that was never stored leaves the variable unchanged and gives
	//! false. A store that cannot be read within CUserStore::LOAD_WAIT_MS leaves the variable unchanged
	//! for good, gives false and is reported; stores of the name are refused in this scene from then on.
	//! A load that reads the store (found or not) lifts those refusals in every scene.
	bool loadVariable(IPMVariable* variable);
	//! storeVariable or loadVariable, as the StoreLoadVariable action and the control interface ask.
	void storeOrLoadVariable(IPMVariable* variable, bool load);

	//! Once a frame: reports when the store's writes start or stop failing.
	void update();
	//! At the end: waits up to waitMs for the store to write what is queued. Reports what is not
	//! written by then (it is lost when the store goes); true when nothing is left.
	bool finish(irr::u32 waitMs);

private:
	struct SFailedLoad
	{
		irr::core::stringc Name;
		const void* Scene;
		//! Whether a refused store was reported already (once per failed load).
		bool RefusalReported;
	};

	//! The position in FailedLoads of the name's entry for scene, or -1.
	irr::s32 findFailedLoad(const irr::c8* name, const void* scene) const;
	//! Gives the variable the stored text, cut as loadVariable says.
	static void applyStoredText(IPMVariable* variable, std::string& text);
	//! One warning line to the logger, or standard error without one.
	void report(const irr::core::stringc& line) const;
	//! Reports when the store's writer starts or stops failing.
	void reportWriteState();

	CUserStore& Store;
	irr::ILogger* Logger;
	const void* Scene;
	//! Loads that failed, by name and scene, until a load of the name succeeds.
	irr::core::array<SFailedLoad> FailedLoads;
	//! Whether the last reportWriteState saw the writer failing.
	bool WriteFailing;
};

} // namespace prismora

#endif
