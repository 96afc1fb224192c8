/*
 * Moves one named variable between the running player and its stored value, through the control
 * interface that the services singleton supplies. Execution quietly ends without services, an
 * interface or a name; otherwise it fetches the variable, passes it on with the direction held in
 * Load, and releases it. The name and direction are also kept in two forms, named attributes and a
 * binary record, and each reader has to match its writer.
 */
#include "actions/CPMActionStoreLoadVariable.h"

#include "actions/CPMActionLiterals.h"
#include "actions/IPMVariable.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

using namespace irr;

namespace prismora
{

const c8* const CPMActionStoreLoadVariable::ModeNames[] = { "Load Variable", "Save Variable", 0 };

IPMAction* CPMActionStoreLoadVariable::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionStoreLoadVariable();
}

s32 CPMActionStoreLoadVariable::getType() const
{
	return PM_ACTION_STORE_LOAD_VARIABLE;
}

core::stringc CPMActionStoreLoadVariable::describeTarget(scene::ISceneManager* sceneManager) const
{
	return describeNamed("variable", VariableName);
}

void CPMActionStoreLoadVariable::execute(scene::ISceneNode*, scene::ISceneManager*)
{
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	if (!control || VariableName.size() == 0)
		return;
	// Saving a variable that was never made would store a meaningless 0; loading makes it.
	IPMVariable* v = control->getVariable(VariableName.c_str(), Load);
	if (!v)
	{
		reportResult(ITraceSink::ETR_NO_SUCH_VARIABLE);
		return;
	}
	control->storeOrLoadVariable(v, Load);
	// Releases the reference that came with getVariable, after the last use of v.
	v->drop();
}

void CPMActionStoreLoadVariable::serializeAttributes(
	io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("VariableName", VariableName.c_str());
	out->addEnum("Mode", ModeNames[Load ? 0 : 1], ModeNames);
}

void CPMActionStoreLoadVariable::deserializeAttributes(
	io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// A missing attribute leaves its member as it was, so a partial set of attributes changes only
	// what it names.
	if (in->existsAttribute("VariableName"))
		VariableName = in->getAttributeAsString("VariableName");
	// Only index 0 counts as loading, so the order of ModeNames decides the direction.
	if (in->existsAttribute("Mode"))
		Load = CPMActionLiterals::find(in->getAttributeAsEnumeration("Mode"), ModeNames, Load ? 0 : 1) == 0;
}

void CPMActionStoreLoadVariable::writeData(CVexelSerializer* writer) const
{
	// This integer carries no member; it holds a place that readData skips.
	writer->writeInt(0);
	writer->writeString(VariableName);
	writer->writeBool(Load);
}

void CPMActionStoreLoadVariable::readData(CVexelDeserializer* reader)
{
	// Discarded, but it must be read so that the name and the flag come from their right
	// positions.
	reader->readInt();
	reader->readString(VariableName);
	Load = reader->readBool();
}

} // namespace prismora
