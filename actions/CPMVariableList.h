#ifndef PRISMORA_C_PM_VARIABLE_LIST_H
#define PRISMORA_C_PM_VARIABLE_LIST_H

#include <irrlicht.h>

namespace prismora
{

class IPMVariable;

//! The player's variables: an ordered list, one reference each, names unique under
//! CVexelVariable::namesEqual. It outlives scene switches; the current scene is passed per call.
class CPMVariableList
{
public:
	CPMVariableList() {}
	CPMVariableList(const CPMVariableList&) = delete;
	CPMVariableList& operator=(const CPMVariableList&) = delete;
	//! Drops every variable.
	~CPMVariableList();

	//! The variable for a name, with one reference for the caller, or 0.
	/** Order: a null name gives 0; a special name ("#node.property") whose node is in currentScene gives
	a new transient variable filled from the node, not listed; else the listed variable of that name;
	else, with createIfMissing, a new integer 0 appended to the list; else 0.
	Special names come before the list so that an ordinary variable created while the node was absent
	does not hide the character once its scene is current. currentScene may be 0 (no scene shown). */
	IPMVariable* getVariable(const irr::c8* name, bool createIfMissing, irr::scene::ISceneManager* currentScene);
	//! A changed variable: a special name whose node is in currentScene is written back into the node's
	//! behaviors; any other variable needs nothing. 0 is ignored.
	void setVariable(const IPMVariable* variable, irr::scene::ISceneManager* currentScene) const;

	//! The listed variable of that name (not grabbed), or 0; special names are not resolved.
	IPMVariable* findVariable(const irr::c8* name) const;
	irr::u32 getVariableCount() const { return Variables.size(); }
	//! Not grabbed; 0 past the end.
	IPMVariable* getVariableAt(irr::u32 index) const { return index < Variables.size() ? Variables[index] : 0; }
	//! Drops every variable.
	void clear();

private:
	irr::core::array<IPMVariable*> Variables;
};

} // namespace prismora

#endif
