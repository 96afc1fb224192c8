/*
 * Hands out variables by name, preferring a node property of the current scene over the list. The
 * list keeps one reference per entry until clear, and each variable returned by getVariable
 * carries another that the caller must drop.
 */
#include "actions/CPMVariableList.h"

#include "actions/CPMNodeVariables.h"
#include "actions/CVexelVariable.h"

using namespace irr;

namespace prismora
{

CPMVariableList::~CPMVariableList()
{
	clear();
}

IPMVariable* CPMVariableList::getVariable(const c8* name, bool createIfMissing, scene::ISceneManager* currentScene)
{
	if (!name)
		return 0;
	IPMVariable* transient = CPMNodeVariables::createTransientVariable(name, currentScene);
	if (transient)
		return transient;
	IPMVariable* listed = findVariable(name);
	if (listed)
	{
		listed->grab();
		return listed;
	}
	if (!createIfMissing)
		return 0;
	CVexelVariable* created = new CVexelVariable(name);
	// The new variable needs two references: one stays with the list, the other goes to the
	// caller.
	created->grab();
	Variables.push_back(created);
	return created;
}

void CPMVariableList::setVariable(const IPMVariable* variable, scene::ISceneManager* currentScene) const
{
	// The result is ignored because an ordinary variable has no node to update.
	CPMNodeVariables::writeBack(variable, currentScene);
}

IPMVariable* CPMVariableList::findVariable(const c8* name) const
{
	if (!name)
		return 0;
	for (u32 i = 0; i < Variables.size(); ++i)
		if (CVexelVariable::namesEqual(Variables[i]->getName(), name))
			return Variables[i];
	return 0;
}

void CPMVariableList::clear()
{
	for (u32 i = 0; i < Variables.size(); ++i)
		Variables[i]->drop();
	Variables.clear();
}

} // namespace prismora
